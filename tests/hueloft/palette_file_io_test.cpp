// Palette files and exports against the file system's traps: pipes and devices where a
// file should be, files too large to read whole, names that are no text, and the marks
// that editors put before the text.
#include "model/storage.h"
#include "workbench_fixture.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <functional>
#include <memory>

#ifndef _WIN32
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const QString NOT_A_FILE = QStringLiteral("Export failed: It is not a file but a folder, a device or a pipe.");
const QString OPENED = QStringLiteral("Opened palette. Undo returns to your previous palette.");

class PaletteFileTest : public WorkbenchTest {
protected:
    // Everything a refused operation must leave alone.
    struct Snapshot {
        Palette colors;
        size_t undo;
        Rgb rgb;
        QString name;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const { return {hueloft->colors(), hueloft->undo_stack().size(), hueloft->rgb(), hueloft->name()}; }

    void open(const QString &path)
    {
        dialogs->paths = {path};
        hueloft->import_json();
    }
};

#ifndef _WIN32
// A process that opens a pipe for reading and reads it to its end: `after_ms` later (a
// rescue for a writer that waits for a reader), or at once and without reading.
class PipeReader {
public:
    PipeReader(const QString &fifo, int after_ms)
    {
        const QByteArray name = QFile::encodeName(fifo);
        if (::pipe(stop) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(stop[1]);
            if (after_ms == 0) {
                [[maybe_unused]] const int held = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
                ::pause();
                ::_exit(0);
            }
            pollfd told{stop[0], POLLIN, 0};
            if (::poll(&told, 1, after_ms) != 0)
                ::_exit(0);
            const int fd = ::open(name.constData(), O_RDONLY);
            char bytes[4096];
            while (::read(fd, bytes, sizeof bytes) > 0) {
            }
            ::_exit(0);
        }
        ::close(stop[0]);
    }
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;
    ~PipeReader()
    {
        ::close(stop[1]);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

private:
    int stop[2] = {-1, -1};
    pid_t pid = -1;
};

bool is_fifo(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}
#endif

// A drag of data that enters the window's root and drops there, as the window system
// delivers it. True when the drop was taken.
bool drop_on(QWidget *target, const QMimeData &data)
{
    const Qt::DropActions offered = Qt::CopyAction;
    QDragEnterEvent enter(QPoint(4, 4), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent event(QPointF(4, 4), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// Swatch exchange bytes with a block of another kind, `size` bytes long, before the colors.
QByteArray ase_with_large_block(const Palette &palette, int size)
{
    const QByteArray plain = colors::ase_bytes(QStringLiteral("Large"), palette);
    QByteArray block;
    block += char(0x7F);
    block += char(0x01);
    for (int shift = 24; shift >= 0; shift -= 8)
        block += char((size >> shift) & 0xFF);
    block += QByteArray(size, '\0');
    return plain.left(12) + block + plain.mid(12);
}

}  // namespace

#ifndef _WIN32
// Saving or exporting to a pipe (with or without a reader) or a device is refused at once,
// before anything is written and without waiting for a reader; the window never freezes.
TEST_F(PaletteFileTest, exportsToAPipeOrADevice_areRefusedAtOnce)
{
    const struct {
        const char *file;
        bool reader;  // a reader holds the pipe open from the start
        std::function<void(Hueloft &)> run;
        int filter;
    } rows[] = {
        {"art.svg", false, &Hueloft::export_art, 0},
        {"art.png", false, &Hueloft::export_art, 0},
        {"art.css", true, &Hueloft::export_art, 0},
        {"palette.json", false, &Hueloft::export_json, 0},
        {"palette.gpl", true, &Hueloft::export_json, 1},
        {"palette.ase", false, &Hueloft::export_json, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = dir.filePath(QString::fromLatin1(row.file));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        PipeReader reader(path, row.reader ? 0 : 3000);
        dialogs->paths = {path};
        dialogs->chosen_filters = {row.filter};
        QElapsedTimer clock;
        clock.start();
        row.run(*hueloft);
        EXPECT_LT(clock.elapsed(), 2000) << "waited for the pipe";
        EXPECT_EQ(hueloft->status(), NOT_A_FILE);
        EXPECT_TRUE(is_fifo(path));
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir.filePath("device.css")));
    dialogs->paths = {dir.filePath("device.css")};
    hueloft->export_art();
    EXPECT_EQ(hueloft->status(), NOT_A_FILE);
}
#endif

// Palette files are read whole up to 16 MiB, however their content is laid out; a larger
// one is refused with its own sentence, and nothing changes.
TEST_F(PaletteFileTest, largePaletteFiles_areReadWholeOrRefused)
{
    const Palette three{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    // A GIMP palette whose colors come after more than a mebibyte of comments, the last
    // color straddling where a cut at one mebibyte would fall.
    QByteArray gpl = "GIMP Palette\nName: Long notes\n# " + QByteArray((1 << 20) - 40, 'x') + "\n10 20 30\n40 50 60\n";
    gpl += QByteArray((1 << 20) - gpl.size() - 4, '#') + "\n70 80 90\n";
    ASSERT_GT(gpl.size(), 1 << 20);
    write_bytes(dir.filePath("long.gpl"), gpl);
    open(dir.filePath("long.gpl"));
    EXPECT_EQ(hueloft->status(), OPENED);
    EXPECT_EQ(hueloft->name(), "Long notes");
    EXPECT_EQ(hueloft->colors(), three);

    // A valid swatch exchange file of 1.2 MB, most of it a block of another kind.
    write_bytes(dir.filePath("large.ase"), ase_with_large_block(three, 1200000));
    set_colors(*hueloft, {{1, 1, 1}});
    open(dir.filePath("large.ase"));
    EXPECT_EQ(hueloft->status(), OPENED);
    EXPECT_EQ(hueloft->colors(), three);

    // Exactly 16 MiB is read; one byte more is refused.
    QByteArray limit = "GIMP Palette\n#";
    limit += QByteArray(MAX_FILE_BYTES - limit.size() - 8, ' ') + "\n1 2 3 \n";
    ASSERT_EQ(limit.size(), MAX_FILE_BYTES);
    write_bytes(dir.filePath("limit.gpl"), limit);
    open(dir.filePath("limit.gpl"));
    EXPECT_EQ(hueloft->status(), OPENED);
    EXPECT_EQ(hueloft->colors(), (Palette{{1, 2, 3}}));

    write_bytes(dir.filePath("over.gpl"), limit + "\n");
    const Snapshot before = snapshot();
    open(dir.filePath("over.gpl"));
    EXPECT_EQ(hueloft->status(), "Could not open palette: This palette file is larger than 16 MiB.");
    EXPECT_EQ(snapshot(), before);
}

// Editors that save UTF-8 with a byte-order mark put it before "GIMP Palette": such a
// file opens as the GIMP palette it is.
TEST_F(PaletteFileTest, gimpPaletteWithAByteOrderMark_opens)
{
    write_bytes(dir.filePath("marked.gpl"), "\xef\xbb\xbfGIMP Palette\r\nName: Marked\r\n1 2 3\r\n4 5 6\r\n");
    open(dir.filePath("marked.gpl"));
    EXPECT_EQ(hueloft->status(), OPENED);
    EXPECT_EQ(hueloft->name(), "Marked");
    EXPECT_EQ(hueloft->colors(), (Palette{{1, 2, 3}, {4, 5, 6}}));
}

#ifndef _WIN32
// A dropped file whose name is not valid text: decoded, its name would be another file's
// (here a decoy that exists), so it is not opened, and the status line says why.
TEST_F(PaletteFileTest, droppedFileWhoseNameIsNoText_isNotOpened)
{
    const QByteArray raw = QFile::encodeName(dir.path()) + "/dropped-\xff.gpl";
    {
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_NE(fd, -1);
        const QByteArray real = "GIMP Palette\nName: Real\n1 2 3\n";
        ASSERT_EQ(::write(fd, real.constData(), std::size_t(real.size())), real.size());
        ::close(fd);
    }
    write_bytes(dir.filePath(QStringLiteral("dropped-\ufffd.gpl")), "GIMP Palette\nName: Decoy\n6 6 6\n");
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
    const Snapshot before = snapshot();
    EXPECT_TRUE(drop_on(root.get(), data));
    EXPECT_EQ(hueloft->status(), "Could not open palette: Its path is not valid UTF-8 text, so it cannot be used.");
    EXPECT_EQ(snapshot(), before);
    ::unlink(raw.constData());
}
#endif
