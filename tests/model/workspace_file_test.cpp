// The workspace file without a window: loading, the copy kept aside for a file that cannot
// be loaded, saves through the temporary file with a backup, another program's change, the
// debounce, and write failures through a device that fails part way.
#include "failing_writer.h"
#include "model/workspace_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using colors::Palette;
using colors::Rgb;
using model::Outcome;
using model::WorkspaceFile;

namespace {

// Status texts the tests compare exactly. A failed load that copies the file aside gets a further
// sentence naming the copy appended to LOAD_FAILED.
const QString LOAD_FAILED = QStringLiteral(
    "Saved workspace could not be loaded. Original file is preserved until you save a new workspace.");
const QString NAME_REFUSED = QStringLiteral("Use a palette name of 1–80 characters to save.");
const QString SAVE_FAILED = QStringLiteral("Workspace could not be saved. Export a JSON copy to another folder.");
const Palette PALETTE{{1, 2, 3}, {200, 100, 50}};
const Rgb CURRENT{9, 8, 7};
// Handed to every WorkspaceFile through set_clock, so the timestamp in copy names is the same on
// every run.
const QDateTime NOW(QDate(2026, 12, 14), QTime(9, 30, 15));

// Expected file bytes are built with colors::encode_workspace and native_text, so tests compare
// whole files byte for byte, line endings included.
QByteArray document(const QString &name, const Palette &palette = PALETTE, const Rgb &selected = CURRENT)
{
    return native_text(colors::encode_workspace(name, palette, selected));
}

// A file that cannot be opened reads as the marker "(missing)", which lets a missing file compare
// equal to itself before and after an operation.
QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each test gets a fresh temporary folder and one FailingWriter shared by every WorkspaceFile it
// makes, so a FullDisk or FailingFolderFlush on writer reaches the file under test.
class WorkspaceFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("workspace.json")); }

    std::unique_ptr<WorkspaceFile> make()
    {
        auto file = std::make_unique<WorkspaceFile>(path(), writer);
        file->set_clock([] { return NOW; });
        return file;
    }

    // Folders are listed as well as files, without . and .., so a folder at the workspace path
    // shows up too.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
    std::shared_ptr<FailingWriter> writer = std::make_shared<FailingWriter>();
};

TEST_F(WorkspaceFileTest, load_readsTheDocumentOrReportsWhyNot)
{
    struct Row {
        const char *what;
        std::function<void(const QString &path)> arrange;
        bool loads;
        QString status;
        QStringList files;  // in the folder afterwards
    };
    // A load that fails on readable bytes copies the file aside under the clock's timestamp, while
    // a folder in the file's place gets no copy, only LOAD_FAILED.
    const Row rows[] = {
        {"no file", [](const QString &) {}, false, {}, {}},
        {"a workspace", [](const QString &p) { write_bytes(p, document(QStringLiteral("Kept"))); }, true, {},
         {QStringLiteral("workspace.json")}},
        {"windows line endings",
         [](const QString &p) { write_bytes(p, document(QStringLiteral("Kept")).replace("\n", "\r\n")); }, true, {},
         {QStringLiteral("workspace.json")}},
        {"not a workspace", [](const QString &p) { write_bytes(p, "{\"format\": \"other\"}"); }, false,
         LOAD_FAILED + QStringLiteral(" A copy is kept as workspace.unreadable-20261214-093015.json."),
         {QStringLiteral("workspace.json"), QStringLiteral("workspace.unreadable-20261214-093015.json")}},
        {"not UTF-8", [](const QString &p) { write_bytes(p, "\xff\xfe"); }, false,
         LOAD_FAILED + QStringLiteral(" A copy is kept as workspace.unreadable-20261214-093015.json."),
         {QStringLiteral("workspace.json"), QStringLiteral("workspace.unreadable-20261214-093015.json")}},
        {"a folder", [](const QString &p) { QDir().mkdir(p); }, false, LOAD_FAILED, {QStringLiteral("workspace.json")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The folder is emptied for each row, or the copies from earlier rows would show up in
        // files().
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        row.arrange(path());
        const QByteArray before = read_bytes(path());
        auto file = make();
        const WorkspaceFile::Loaded loaded = file->load();
        EXPECT_EQ(loaded.workspace.has_value(), row.loads);
        if (loaded.workspace) {
            EXPECT_EQ(loaded.workspace->name, QStringLiteral("Kept"));
            EXPECT_EQ(loaded.workspace->palette, PALETTE);
            EXPECT_TRUE(loaded.workspace->selected == CURRENT);
        }
        EXPECT_EQ(loaded.status, row.status);
        EXPECT_EQ(files(), row.files);
        EXPECT_EQ(read_bytes(path()), before);  // loading never changes the file
        if (row.files.size() == 2) {
            // The copy set aside must match the original byte for byte.
            EXPECT_EQ(read_bytes(dir.filePath(row.files[1])), before);
        }
        // Loading alone never blocks saves when the copy could be written, and never marks
        // anything unsaved.
        EXPECT_FALSE(file->saves_blocked());
        EXPECT_FALSE(file->has_unsaved());
    }
}

// A file that cannot be loaded, and cannot be copied aside either, is never replaced.
TEST_F(WorkspaceFileTest, unreadableFileThatCannotBeCopied_blocksEverySave)
{
    // The text is longer than the sixteen bytes of room below, so copying it aside fails part way.
    const QByteArray original = "not a workspace, and longer than the room the disk has left";
    write_bytes(path(), original);
    auto file = make();
    {
        FullDisk full(*writer, 16);
        EXPECT_EQ(file->load().status, LOAD_FAILED);
    }
    EXPECT_TRUE(file->saves_blocked());
    EXPECT_EQ(files(), QStringList{QStringLiteral("workspace.json")});  // no copy half written
    // With saves blocked, save refuses with the general failure text and the original bytes stay.
    const Outcome saved = file->save(QStringLiteral("Mine"), PALETTE, CURRENT);
    EXPECT_FALSE(saved.changed);
    EXPECT_EQ(saved.status, SAVE_FAILED);
    EXPECT_EQ(read_bytes(path()), original);
    EXPECT_FALSE(file->has_unsaved());  // nothing was asked for since
}

TEST_F(WorkspaceFileTest, save_writesTrimmedThroughATemporaryFileAndKeepsTheLastVersionAsBackup)
{
    auto file = make();
    // Spaces around the name are trimmed before writing. There is no earlier file, so no backup is
    // made.
    EXPECT_TRUE(file->save(QStringLiteral("  First  "), PALETTE, CURRENT).changed);
    EXPECT_EQ(read_bytes(path()), document(QStringLiteral("First")));
    EXPECT_FALSE(QFileInfo::exists(backup_path(path())));
    const Outcome second = file->save(QStringLiteral("Second"), {{4, 5, 6}}, {4, 5, 6});
    EXPECT_TRUE(second.changed);
    // A save with nothing to report returns an empty status.
    EXPECT_EQ(second.status, QString());
    EXPECT_EQ(read_bytes(path()), document(QStringLiteral("Second"), {{4, 5, 6}}, {4, 5, 6}));
    // The first version moves to the backup path, and files() shows nothing else, so the temporary
    // file does not stay behind.
    EXPECT_EQ(read_bytes(backup_path(path())), document(QStringLiteral("First")));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("workspace.json"), QStringLiteral("workspace.previous.json")}));
}

// The library file and the recent colors go into the document when there are any, and
// come back with the load.
TEST_F(WorkspaceFileTest, libraryAndRecentColors_areSavedAndLoaded)
{
    auto file = make();
    // The library file name and recent colors are optional trailing arguments to save.
    ASSERT_TRUE(file->save(QStringLiteral("Brand"), PALETTE, CURRENT, QStringLiteral("brand.json"), {{4, 5, 6}}).changed);
    EXPECT_EQ(read_bytes(path()),
              native_text(colors::encode_workspace(QStringLiteral("Brand"), PALETTE, CURRENT, QStringLiteral("brand.json"),
                                                   {{4, 5, 6}})));
    // A second WorkspaceFile reads the file back, so the values come from disk and not from the
    // first one.
    const WorkspaceFile::Loaded loaded = make()->load();
    ASSERT_TRUE(loaded.workspace);
    EXPECT_EQ(loaded.workspace->library, QStringLiteral("brand.json"));
    EXPECT_EQ(loaded.workspace->recent, (Palette{{4, 5, 6}}));
}

TEST_F(WorkspaceFileTest, nameOutOfRange_isRefusedAndTouchesNothing)
{
    // The names are empty, whitespace only (empty once trimmed), and 81 characters, one over the
    // allowed 80.
    for (const QString &name : {QString(), QStringLiteral(" \t "), QString(81, u'n')}) {
        SCOPED_TRACE(name.toStdString());
        auto file = make();
        // The path points into a folder that does not exist yet, so files() staying empty shows no
        // folder was made before the name was refused.
        file->set_path(dir.filePath(QStringLiteral("not yet/workspace.json")));
        const Outcome saved = file->save(name, PALETTE, CURRENT);
        EXPECT_FALSE(saved.changed);
        EXPECT_EQ(saved.status, NAME_REFUSED);
        EXPECT_TRUE(files().isEmpty());
    }
}

// A device that fails after so many bytes: the disk fills up during the backup copy or the
// new document. The save fails, and the workspace file keeps its last version whole.
TEST_F(WorkspaceFileTest, failingDevice_failsTheSaveAndLeavesTheFileWhole)
{
    const QByteArray old = document(QStringLiteral("Old"), {{1, 1, 1}});
    const Palette big(128, Rgb{200, 100, 50});
    struct Row {
        qint64 room;
        bool backup_written;
    };
    // Each file written gets the full room anew. With 0 or 16 bytes the backup copy of old fails.
    // With old.size() the backup fits exactly, then the larger 128-color document fails, and 1024
    // bytes also falls short for it.
    for (const Row row : {Row{0, false}, Row{16, false}, Row{qint64(old.size()), true}, Row{1024, true}}) {
        SCOPED_TRACE(row.room);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        write_bytes(path(), old);
        auto file = make();
        ASSERT_TRUE(file->load().workspace);
        {
            FullDisk full(*writer, row.room);
            const Outcome saved = file->save(QStringLiteral("New"), big, CURRENT);
            EXPECT_FALSE(saved.changed);
            EXPECT_EQ(saved.status, SAVE_FAILED);
        }
        // The original stays whole after every failure, even once the backup was written.
        EXPECT_EQ(read_bytes(path()), old);
        EXPECT_EQ(QFileInfo::exists(backup_path(path())), row.backup_written);
        EXPECT_TRUE(file->save(QStringLiteral("New"), big, CURRENT).changed);  // room again
        EXPECT_EQ(read_bytes(path()), document(QStringLiteral("New"), big));
    }
}

TEST_F(WorkspaceFileTest, folderFlushThatFails_doesNotFailTheSave)
{
    // Here flush_folder throws, yet the save reports success and the bytes are in place.
    FailingFolderFlush failing(*writer);
    auto file = make();
    EXPECT_TRUE(file->save(QStringLiteral("Flushed or not"), PALETTE, CURRENT).changed);
    EXPECT_EQ(read_bytes(path()), document(QStringLiteral("Flushed or not")));
}

// Another program replaced the file since it was read: it keeps its version, and this
// program's saves go to a conflict copy beside it, this one and every one after.
TEST_F(WorkspaceFileTest, changedByAnotherProgram_savesGoToAConflictCopy)
{
    write_bytes(path(), document(QStringLiteral("Mine")));
    auto file = make();
    ASSERT_TRUE(file->load().workspace);
    const QByteArray theirs = document(QStringLiteral("Theirs"), {{7, 7, 7}});
    const QString replacement = dir.filePath(QStringLiteral("elsewhere"));
    // Their version arrives by writing elsewhere, removing the file and renaming over its path,
    // rather than by rewriting the same file.
    write_bytes(replacement, theirs);
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::rename(replacement, path()));

    // The first save notices the change and leaves their file untouched. It writes this version to
    // a conflict copy named with the clock's timestamp and reports the copy's name, and
    // conflict_copy keeps its path.
    const Outcome first = file->save(QStringLiteral("Mine again"), PALETTE, CURRENT);
    EXPECT_TRUE(first.changed);
    const QString copy = QStringLiteral("workspace.conflict-20261214-093015.json");
    EXPECT_EQ(first.status,
              QStringLiteral("The workspace was changed by another program. Your version is kept as %1.").arg(copy));
    EXPECT_EQ(file->conflict_copy(), dir.filePath(copy));
    EXPECT_EQ(read_bytes(path()), theirs);
    EXPECT_EQ(read_bytes(dir.filePath(copy)), document(QStringLiteral("Mine again")));

    // Later saves go straight to the same copy and report nothing.
    const Outcome second = file->save(QStringLiteral("Later"), PALETTE, CURRENT);
    EXPECT_TRUE(second.changed);
    EXPECT_EQ(second.status, QString());
    EXPECT_EQ(read_bytes(path()), theirs);
    EXPECT_EQ(read_bytes(dir.filePath(copy)), document(QStringLiteral("Later")));
}

// Twenty requests in a row give one save, SAVE_DELAY_MS after the last; a direct save
// leaves the waiting one to run at its time. A change stays unsaved until a save succeeds.
TEST_F(WorkspaceFileTest, debounce_manyRequestsOneSaveAtTheEnd)
{
    // QCoreApplication keeps references to argc and argv, so both must be locals that outlive it.
    int argc = 1;
    char name[] = "workspace_file_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);  // timers run on an event dispatcher

    auto file = make();
    int due = 0;
    QObject::connect(file.get(), &WorkspaceFile::save_due, [&due] { ++due; });
    EXPECT_FALSE(file->pending_save().isActive());
    EXPECT_TRUE(file->pending_save().isSingleShot());
    // The debounce timer is single-shot with a 500 ms interval.
    EXPECT_EQ(file->pending_save().interval(), 500);
    for (int i = 0; i < 20; ++i)
        file->save_soon();
    EXPECT_TRUE(file->pending_save().isActive());
    // Twenty requests leave one active timer with more than 400 of its 500 ms still to go, and no
    // save_due yet.
    EXPECT_GT(file->pending_save().remainingTime(), 400);
    EXPECT_EQ(due, 0);

    // A direct save leaves the waiting request in place, so the timer stays active and has_unsaved
    // stays true.
    EXPECT_TRUE(file->save(QStringLiteral("Now"), PALETTE, CURRENT).changed);
    EXPECT_TRUE(file->pending_save().isActive());  // still waiting
    EXPECT_TRUE(file->has_unsaved());

    // run_pending_save does the timer's work at once: it emits save_due, stops the timer and, once
    // done, leaves nothing unsaved. Calling it again emits again.
    file->run_pending_save();
    EXPECT_EQ(due, 1);
    EXPECT_FALSE(file->pending_save().isActive());
    EXPECT_FALSE(file->has_unsaved());
    file->run_pending_save();
    EXPECT_EQ(due, 2);  // each time its time comes

    // The request is queued and the timer stopped, so only direct saves follow. The failed save
    // keeps has_unsaved true, and the next successful one clears it.
    file->save_soon();
    file->pending_save().stop();
    {
        FullDisk full(*writer, 0);
        EXPECT_FALSE(file->save(QStringLiteral("Lost?"), PALETTE, CURRENT).changed);
    }
    EXPECT_TRUE(file->has_unsaved());
    EXPECT_TRUE(file->save(QStringLiteral("Kept"), PALETTE, CURRENT).changed);
    EXPECT_FALSE(file->has_unsaved());
}

TEST_F(WorkspaceFileTest, pathThatIsNoText_isNeverReadOrWritten)
{
    // With an empty path, load reports that the folder path is not valid UTF-8 text, and save
    // fails with the general text.
    WorkspaceFile file{QString(), writer};
    const WorkspaceFile::Loaded loaded = file.load();
    EXPECT_FALSE(loaded.workspace);
    EXPECT_EQ(loaded.status,
              QStringLiteral("The workspace cannot be saved: the path of its folder is not valid UTF-8 text."));
    EXPECT_EQ(file.save(QStringLiteral("Name"), PALETTE, CURRENT).status, SAVE_FAILED);
}

}  // namespace
