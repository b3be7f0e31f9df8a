// Palettes to and from other programs: opening GIMP palette and swatch exchange files by
// their content, saving by the chosen filter, and dropping files, texts and swatches.
#include "tests/hueloft/workbench_fixture.h"

#include "model/storage.h"
#include "hueloft/widgets/color_field.h"

#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

const QString OPENED = QStringLiteral("Opened palette. Undo returns to your previous palette.");
const QString LIMIT = QStringLiteral("Palette limit: 128 colors. Remove a swatch or start another palette.");
const QString SWATCH_MIME = QStringLiteral("application/x-hueloft-swatch");

// A small swatch exchange file: an optional group, then RGB, CMYK or Lab colors.
QByteArray ase_file(const QString &group, const std::vector<std::pair<QByteArray, std::vector<float>>> &swatches)
{
    // Writes a swatch exchange file byte by byte: the "ASEF" signature, two 16-bit version numbers
    // (1 and 0) and a 32-bit block count. After that come an optional group-start block and then
    // one color block per swatch.
    QByteArray out("ASEF");
    // Appends a 16-bit value high byte first, so every number in the file is big-endian: 0xC001
    // becomes the bytes C0 01.
    const auto u16 = [&out](uint16_t v) {
        out += char(v >> 8);
        out += char(v & 0xFF);
    };
    // A 32-bit value is written as its high half and then its low half, both through u16, which
    // keeps the big-endian order.
    const auto u32 = [&u16](uint32_t v) {
        u16(uint16_t(v >> 16));
        u16(uint16_t(v));
    };
    u16(1);
    u16(0);
    u32(0);  // the count is not read
    // A null group writes no group block. The rows that pass {} then expect the palette to take
    // its name from the file's base name.
    if (!group.isNull()) {
        u16(0xC001);
        // The block length covers the 16-bit name length plus the name in UTF-16 with a
        // terminating zero: for "Brand" that is 2 + 2 × 6 = 14 bytes.
        u32(uint32_t(2 + 2 * (group.size() + 1)));
        // The stored name length counts the terminator too, so "Brand" is stored as 6.
        u16(uint16_t(group.size() + 1));
        for (QChar c : group)
            u16(c.unicode());
        u16(0);
    }
    for (const auto &[model, values] : swatches) {
        // Each color block holds its length, a one-character name "x" with its terminator, the
        // four-byte model tag, one 32-bit float per channel and a closing 16-bit value of 2.
        u16(0x0001);
        // For an RGB swatch with three channels the length is 2 + 4 + 4 + 12 + 2 = 24 bytes. The
        // block type and length fields add 6 more bytes in the file.
        u32(uint32_t(2 + 4 + 4 + 4 * values.size() + 2));
        u16(2);
        u16(u'x');
        u16(0);
        // The model tag is copied as given, so callers pass exactly four bytes such as "RGB " or
        // "LAB ", trailing space included.
        out += model;
        // Each channel is written as the bit pattern of its float rather than as an integer, so
        // 0.5 stays 0.5 in the file.
        for (float v : values)
            u32(std::bit_cast<uint32_t>(v));
        u16(2);
    }
    return out;
}

// Renders a palette as the hex text that colors::palette_text gives, so a drop test can offer many
// colors in one string.
QString hex_text(const Palette &palette) { return colors::palette_text(palette); }

}  // namespace

// Fixture for the interchange tests. It builds on WorkbenchTest's workbench, dialogs fake and
// temporary dir, and adds helpers that write input files, reach swatch buttons and deliver drag
// events the way the window system would.
class InterchangeTest : public WorkbenchTest {
protected:
    // Everything a refused operation must leave alone.
    struct Snapshot {
        Palette colors;
        std::optional<int> selected;
        // Only the undo stack's depth is kept: a refusal that pushed an entry would change it.
        size_t undo;
        Rgb rgb;
        QString name;
        bool operator==(const Snapshot &) const = default;
    };
    // Taken before a refused open, paste or drop and compared afterwards with the defaulted ==.
    // One comparison then checks palette, selection, undo depth, current color and name together.
    Snapshot snapshot() const
    {
        return {hueloft->colors(), hueloft->selected_index(), hueloft->undo_stack().size(), hueloft->rgb(), hueloft->name()};
    }

    // Writes the bytes under the fixture's temporary directory and returns the full path, ready
    // for dialogs->paths or a file drop.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        write_bytes(path, bytes);
        return path;
    }

    QPushButton *swatch(int index) const
    {
        // Takes the index-th item of the shelf's layout as a swatch button. qobject_cast gives
        // null when that item's widget is not a QPushButton, so indexes must stay among the
        // swatches the layout holds.
        return qobject_cast<QPushButton *>(ui().palette_inner()->layout()->itemAt(index)->widget());
    }

    // A drag that enters target at pos and drops there, as the window system delivers it:
    // through the application, so that its event filters see it first. True when the
    // drop was accepted; action receives the drop action chosen.
    static bool drop(QWidget *target, const QMimeData &data, QPoint pos = {4, 4},
                     Qt::DropAction *action = nullptr)
    {
        // Both actions are offered so the test can see which one the target chooses: copy for
        // files, move for a swatch on its own shelf.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused enter means no drop is sent at all, as with a real drag, and the caller sees
        // false.
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(pos), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        // Read only after sendEvent, because the target sets the action while it handles the drop.
        if (action)
            *action = event.dropAction();
        return event.isAccepted();
    }

    void show_window()
    {
        // Shown and exposed, so the widgets get real geometry and isVisible gives real answers for
        // the insertion line and the drop cue.
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }

    // A drag that enters target at pos, without dropping; true when it was accepted.
    static bool enter(QWidget *target, const QMimeData &data, QPoint pos)
    {
        // Used where a test must look at the insertion line or the cue between entering and
        // dropping; drop() would send the enter and the drop together.
        QDragEnterEvent event(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    static void move(QWidget *target, const QMimeData &data, QPoint pos)
    {
        // Sends a move with the same actions. Nothing is returned, because the tests read its
        // effects from the shelf's scroll state.
        QDragMoveEvent event(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Points a quarter of the way in from a swatch's left and right edges.
    static QPoint left_half(const QWidget *swatch) { return {swatch->width() / 4, swatch->height() / 2}; }
    // For a swatch 120 wide and 60 high this gives (90, 30), and left_half gives (30, 30); both
    // points sit well inside their halves, away from the midline.
    static QPoint right_half(const QWidget *swatch) { return {swatch->width() * 3 / 4, swatch->height() / 2}; }

    static std::unique_ptr<QMimeData> files(const QStringList &paths)
    {
        auto data = std::make_unique<QMimeData>();
        // Every path becomes a local-file URL, kept in the given order, because the drop handling
        // tries the files in that order.
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }

    static std::unique_ptr<QMimeData> text(const QString &content)
    {
        auto data = std::make_unique<QMimeData>();
        // Plain text only, with no color data, so the target must parse the string itself.
        data->setText(content);
        return data;
    }
};

// ---- opening by content ----

TEST_F(InterchangeTest, openPalette_readsEachKindByContentWithOneUndoEntry)
{
    // 100 characters, past the 80 that a palette name may hold; the row expects the first 80 of
    // them.
    const QString long_name(100, u'n');
    struct Row {
        const char *file;
        QByteArray bytes;
        QString name;
        Palette palette;
        Rgb current;
        QString status;
    };
    // In the Brand row the RGB floats 0, 0.5 and 1 become 0, 128 and 255 (0.5 × 255 = 127.5, taken
    // as 128), CMYK 0, 0, 0, 1 becomes black and Lab with L = 1 becomes white. The status counts
    // those last two as converted. In the gray row, 0.2 × 255 = 51. Files with no group or Name
    // line take their trimmed base name.
    const Row rows[] = {
        {"warm.gpl", "GIMP Palette\nName: Warm tones\nColumns: 2\n#\n255 128   0\tOrange\n200  10  10\n", "Warm tones",
         {{255, 128, 0}, {200, 10, 10}}, {255, 128, 0}, OPENED},
        {" Old file .gpl", "GIMP Palette\r\n#\r\n1 2 3\r\n4 5 6", "Old file", {{1, 2, 3}, {4, 5, 6}}, {1, 2, 3},
         OPENED},
        {"swatches.ase", ase_file("Brand", {{"RGB ", {0, 0.5f, 1}}, {"CMYK", {0, 0, 0, 1}}, {"LAB ", {1, 0, 0}}}),
         "Brand", {{0, 128, 255}, {0, 0, 0}, {255, 255, 255}}, {0, 128, 255},
         "Opened palette (2 colors converted from CMYK or Lab). Undo returns to your previous palette."},
        {"one.ase", ase_file({}, {{"CMYK", {1, 0, 0, 0}}}), "one", {{0, 255, 255}}, {0, 255, 255},
         "Opened palette (1 color converted from CMYK or Lab). Undo returns to your previous palette."},
        {"long.ase", ase_file(long_name, {{"Gray", {0.2f}}}), QString(80, u'n'), {{51, 51, 51}}, {51, 51, 51},
         OPENED},
        {"notes.txt", "GIMP Palette\nName: Named inside\n9 9 9\n", "Named inside", {{9, 9, 9}}, {9, 9, 9}, OPENED},
        {"looks-like.gpl",
         "{\"format\": \"hueloft-v1\", \"name\": \"JSON inside\", \"colors\": [\"#010203\"], \"selected\": \"#0A0B0C\"}",
         "JSON inside", {{1, 2, 3}}, {10, 11, 12}, OPENED},
        {"looks-like.json", ase_file("Swatches inside", {{"RGB ", {1, 1, 1}}}), "Swatches inside", {{255, 255, 255}},
         {255, 255, 255}, OPENED},
        {"latin1.gpl", "GIMP Palette\nName: Caf\xe9\n1 2 3\n", "Café", {{1, 2, 3}}, {1, 2, 3}, OPENED},
        {"rgba.gpl", "GIMP Palette\nName: Glass\nChannels: RGBA\n1 2 3 128 Half\n4 5 6 255\n", "Glass",
         {{1, 2, 3}, {4, 5, 6}}, {1, 2, 3},
         "Opened palette (1 translucent color made opaque). Undo returns to your previous palette."},
        {"table.act", QByteArray(768, '\x10') + QByteArray("\x00\x03\xff\xff", 4), "table", Palette(3, Rgb{16, 16, 16}),
         {16, 16, 16}, OPENED},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        // Each row gets a new workbench with swatch 1 selected, so every open starts from the same
        // palette and must clear a selection that was there.
        make();
        set_selected_index(*hueloft, 1);
        const Snapshot before = snapshot();
        // The suffix comes from the row's file name, yet the expected results show the content
        // decides: notes.txt opens as GIMP text and looks-like.json opens as swatch bytes.
        dialogs->paths = {file(QString::fromUtf8(row.file), row.bytes)};
        hueloft->import_json();
        EXPECT_EQ(hueloft->status(), row.status);
        EXPECT_EQ(hueloft->name(), row.name);
        EXPECT_EQ(hueloft->colors(), row.palette);
        EXPECT_EQ(hueloft->rgb(), row.current);
        EXPECT_FALSE(hueloft->selected_index().has_value());
        // An open is one undo step however many colors it brings, and it starts the pending save.
        EXPECT_EQ(hueloft->undo_stack().size(), 1u);
        EXPECT_TRUE(hueloft->pending_save().isActive());

        // Undo brings back the palette, name and selection, but not the current color, which keeps
        // what the opened file set.
        hueloft->undo();
        EXPECT_EQ(hueloft->colors(), before.colors);
        EXPECT_EQ(hueloft->name(), before.name);
        EXPECT_EQ(hueloft->selected_index(), 1);
        EXPECT_EQ(hueloft->rgb(), row.current);  // undo never touches the current color
    }
}

TEST_F(InterchangeTest, openPalette_offersEveryKindFirstTogetherThenAlone)
{
    hueloft->import_json();
    ASSERT_EQ(dialogs->requests.size(), 1u);
    // Only the filters of the request are checked; what the dialog returns does not matter here.
    const auto &filters = dialogs->requests[0].filters;
    // Every readable pattern comes first under one label, then each format on its own, then
    // everything. Two labels share *.txt, and the notes.txt row above shows the content settles
    // which reader applies.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Palettes", "*.json *.gpl *.ase *.tokens.json *.soc *.kpl *.aco *.act *.swatches *.txt"},
        {"Hueloft palette", "*.json"},
        {"GIMP palette", "*.gpl"},
        {"Adobe swatch exchange", "*.ase"},
        {"Design tokens", "*.tokens.json"},
        {"LibreOffice palette", "*.soc"},
        {"Krita palette", "*.kpl"},
        {"Adobe color swatches", "*.aco"},
        {"Adobe color table", "*.act"},
        {"Procreate swatches", "*.swatches"},
        {"Hex list", "*.txt"},
        {"Paint.NET palette", "*.txt"},
        {"All files", "*"}};
    ASSERT_EQ(filters.size(), expected.size());
    for (size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(filters[i].label, expected[i].first);
        EXPECT_EQ(filters[i].pattern, expected[i].second);
    }
}

// "Hueloft palette (.json), GIMP palette (.gpl), …": every format the table reads.
QString readable_formats()
{
    QStringList readable;
    // Walks colors::palette_formats() and keeps only formats with read set, so the expected
    // refusal text follows that table as it changes.
    for (const colors::PaletteFormat &format : colors::palette_formats()) {
        if (format.read)
            readable << format.label + QStringLiteral(" (") + format.suffixes.join(QStringLiteral(", ")) + u')';
    }
    return readable.join(QStringLiteral(", "));
}

TEST_F(InterchangeTest, openPalette_refusalsChangeNothing)
{
    // One GIMP header and 129 black lines: one color past the 128 a palette holds.
    QByteArray many = "GIMP Palette\n";
    for (int i = 0; i < 129; ++i)
        many += "0 0 0\n";
    struct Row {
        const char *file;
        QByteArray bytes;
        QString status;
    };
    const Row rows[] = {
        {"bad.gpl", "GIMP Palette\nName: x\n1 2 3\n1 2 300 Red\n",
         "Could not open palette: Line 4 is not a color: “1 2 300 Red”."},
        {"many.gpl", many, "Could not open palette: This palette has 129 colors; a Hueloft palette holds at most 128."},
        {"empty.gpl", "GIMP Palette\nName: Nothing\n", "Could not open palette: This GIMP palette has no colors."},
        {"cut.ase", ase_file("G", {{"RGB ", {1, 1, 1}}}).chopped(12),
         "Could not open palette: This swatch file is damaged: a block runs past the end of its data."},
        {"empty.ase", ase_file("G", {}), "Could not open palette: This swatch file has no colors."},
        {"other.gpl", "GIMP Palette v2\n1 2 3\n",
         "Could not open palette: This is not a GIMP palette: its first line must read “GIMP Palette”."},
        {"plain.gpl", "Just some notes\n",
         "Could not open palette: This is not a palette file Hueloft can read. It reads " + readable_formats() + "."},
        {"notes.json", "Just some notes\n", "Could not open palette: Choose a valid Hueloft JSON palette."},
        {"object.gpl", "{\"colors\": 3}", "Could not open palette: Choose a Hueloft JSON palette."},
    };
    // Set once for all rows: every refusal must leave this selection, the palette and the undo
    // depth as they were.
    set_selected_index(*hueloft, 3);
    const Snapshot before = snapshot();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        dialogs->paths = {file(QString::fromUtf8(row.file), row.bytes)};
        hueloft->import_json();
        EXPECT_EQ(hueloft->status(), row.status);
        EXPECT_EQ(snapshot(), before);
        // A refused open must not schedule a save either.
        EXPECT_FALSE(hueloft->pending_save().isActive());
    }
}

// ---- saving by filter ----

// A typed suffix that names a format of the table decides the format, whatever filter is
// chosen; a name without one gets the chosen filter's suffix.
TEST_F(InterchangeTest, saveExport_theTypedSuffixOrElseTheChosenFilterDecidesFormatAndSuffix)
{
    const Palette palette = {{139, 232, 216}, {1, 2, 3}};
    set_colors(*hueloft, palette);
    // The spaces around the name are dropped in every written file, as all the expected bytes use
    // "Sea glass".
    hueloft->set_name("  Sea glass  ");
    hueloft->set_rgb(Rgb{9, 9, 9});
    // The filter numbers below follow the save dialog's list: 0 is JSON, 1 GIMP, 2 swatch
    // exchange, 15 Paint.NET.
    enum Format { Json, Gpl, Ase, Hex, PaintNet, Tokens };
    struct Row {
        const char *typed;
        int filter;
        const char *written;
        Format format;
    };
    // upper.GPL keeps its suffix and case under filter 2, so suffixes match without regard to
    // case. notes.v2 gets .gpl because v2 names no format. list.txt is a hex list under filter 0
    // but Paint.NET under 15, because both use .txt. brand.tokens.json is design tokens, not JSON.
    // A bare ".gpl" counts as a name without a suffix.
    const Row rows[] = {
        {"plain", 1, "plain.gpl", Gpl},         {"plain", 2, "plain.ase", Ase},
        {"notes.v2", 1, "notes.v2.gpl", Gpl},   {"upper.GPL", 2, "upper.GPL", Gpl},
        {"data.json", 1, "data.json", Json},    {"swatches.ase", 2, "swatches.ase", Ase},
        {"bare", 0, "bare.json", Json},         {"art.gpl", 0, "art.gpl", Gpl},
        {"list.txt", 0, "list.txt", Hex},       {"list.txt", 15, "list.txt", PaintNet},
        {"plain", 15, "plain.txt", PaintNet},   {"brand.tokens.json", 0, "brand.tokens.json", Tokens},
        {".gpl", 2, ".gpl.ase", Ase},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        // Cleared on every row so that requests[0] is this row's dialog.
        dialogs->requests.clear();
        dialogs->paths = {dir.filePath(QString::fromUtf8(row.typed))};
        dialogs->chosen_filters = {row.filter};
        hueloft->export_json();

        ASSERT_EQ(dialogs->requests.size(), 1u);
        const auto &request = dialogs->requests[0];
        EXPECT_EQ(request.title, "Save your palette");
        // The dialog opens with JSON's suffix and default name, whatever filter the row then
        // picks.
        EXPECT_EQ(request.default_extension, ".json");
        EXPECT_EQ(request.initial_name, "Hueloft Palette.json");
        // The save list holds the palette formats plus writers for code and resources, with no
        // combined entry and no "All files".
        const std::vector<std::pair<QString, QString>> filters = {
            {"Hueloft palette", "*.json"},     {"GIMP palette", "*.gpl"},       {"Adobe swatch exchange", "*.ase"},
            {"Design tokens", "*.tokens.json"}, {"LibreOffice palette", "*.soc"}, {"Krita palette", "*.kpl"},
            {"Adobe color swatches", "*.aco"}, {"Adobe color table", "*.act"},  {"Procreate swatches", "*.swatches"},
            {"SCSS variables", "*.scss"},      {"Less variables", "*.less"},    {"Tailwind CSS v4 theme", "*.css"},
            {"Android resources", "*.xml"},    {"SwiftUI", "*.swift"},          {"Hex list", "*.txt"},
            {"Paint.NET palette", "*.txt"}};
        ASSERT_EQ(request.filters.size(), filters.size());
        for (size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(request.filters[i].label, filters[i].first);
            EXPECT_EQ(request.filters[i].pattern, filters[i].second);
        }

        const QString path = dir.filePath(QString::fromUtf8(row.written));
        EXPECT_EQ(hueloft->status(), "Exported " + path);
        const colors::NamedPalette named{"Sea glass", palette, 0, Rgb{9, 9, 9}};
        // Expected bytes come from the same writers with the trimmed name. The text formats pass
        // through native_text, while GIMP and swatch exchange bytes are compared exactly as
        // written.
        const QByteArray expected =
            row.format == Gpl        ? colors::gpl_text("Sea glass", palette).toUtf8()
            : row.format == Ase      ? colors::ase_bytes("Sea glass", palette)
            : row.format == Hex      ? native_text(QString::fromUtf8(colors::palette_format(u"hex")->write(named)))
            : row.format == PaintNet ? native_text(QString::fromUtf8(colors::palette_format(u"paintnet")->write(named)))
            : row.format == Tokens   ? native_text(QString::fromUtf8(colors::tokens_bytes("Sea glass", palette)))
                                     : native_text(colors::encode_workspace("Sea glass", palette, Rgb{9, 9, 9}));
        EXPECT_EQ(read_bytes(path), expected);
    }
    // The GIMP palette's lines end in a line feed alone on every platform, without a byte-order mark.
    const QByteArray gpl = read_bytes(dir.filePath("plain.gpl"));
    // 8BE8D8 is 139, 232, 216 in hex: each GIMP color line carries its hex form after a tab.
    EXPECT_TRUE(gpl.startsWith("GIMP Palette\nName: Sea glass\nColumns: 8\n#\n139 232 216\t#8BE8D8\n"));
    EXPECT_FALSE(gpl.contains('\r'));
    // Only the suffixed file exists; nothing was written under the bare typed name.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("plain")));
}

TEST_F(InterchangeTest, saveExport_keepsTheNameCheckAndReportsFailures)
{
    // A blank name is refused before any dialog opens, so requests stays empty.
    hueloft->set_name("   ");
    dialogs->paths = {dir.filePath("x")};
    dialogs->chosen_filters = {1};
    hueloft->export_json();
    EXPECT_EQ(hueloft->status(), "Use a palette name of 1–80 characters before exporting.");
    EXPECT_TRUE(dialogs->requests.empty());

    hueloft->set_name("Fine");
    for (int filter : {1, 2}) {
        // A folder that does not exist makes the write fail for both GIMP and swatch exchange.
        // Only the status prefix is fixed; the rest is the error text.
        dialogs->paths = {dir.filePath("missing/folder/x")};
        dialogs->chosen_filters = {filter};
        hueloft->export_json();
        EXPECT_TRUE(hueloft->status().startsWith("Export failed: ")) << hueloft->status().toStdString();
    }
    dialogs->chosen_filters = {2};
    // This status must survive an export that the dialog cancels.
    hueloft->set_status("before");
    hueloft->export_json();  // cancelled
    EXPECT_EQ(hueloft->status(), "before");
}

// A format that cannot hold the palette refuses it with its own sentence, and nothing is written.
TEST_F(InterchangeTest, saveExport_aFormatThatCannotHoldThePalette_writesNothing)
{
    // 31 colors, one more than the 30 a Procreate file holds.
    Palette many;
    for (int i = 0; i < 31; ++i)
        many.push_back({i, i, 100});
    set_colors(*hueloft, many);
    // No filter is chosen here: the .swatches suffix alone selects the Procreate writer, which
    // refuses before any file is made.
    dialogs->paths = {dir.filePath("brushes.swatches")};
    hueloft->export_json();
    EXPECT_EQ(hueloft->status(), "Export failed: A Procreate palette holds at most 30 colors; this one has 31.");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("brushes.swatches")));
}

TEST_F(InterchangeTest, savedFilesOpenAgainToTheSamePalette)
{
    Palette palette;
    // 128 colors, the most a palette holds, with every channel inside 0–255: i × 2 tops out at
    // 254, and 255 − i bottoms out at 128.
    for (int i = 0; i < 128; ++i)
        palette.push_back({i * 2, 255 - i, (i * 37) % 256});
    set_colors(*hueloft, palette);
    // A name with an accent and an emoji checks that both formats carry the name through
    // unchanged.
    hueloft->set_name("Café 🎨");
    for (int filter : {1, 2}) {
        SCOPED_TRACE(filter);
        // No suffix is typed, so the filter adds .gpl or .ase, and the reopen below has to add it
        // too.
        const QString path = dir.filePath(QStringLiteral("round%1").arg(filter));
        dialogs->paths = {path};
        dialogs->chosen_filters = {filter};
        hueloft->export_json();
        // The palette and name are replaced first, so the reopen has to restore them rather than
        // just leave them in place.
        set_colors(*hueloft, {{0, 0, 0}});
        hueloft->set_name("Other");
        dialogs->paths = {path + (filter == 1 ? ".gpl" : ".ase")};
        hueloft->import_json();
        EXPECT_EQ(hueloft->status(), OPENED);
        EXPECT_EQ(hueloft->colors(), palette);
        EXPECT_EQ(hueloft->name(), "Café 🎨");
    }
}

TEST_F(InterchangeTest, aPaletteThatIsOneScale_isWrittenWithItsStepNumbers)
{
    // An 11-step scale from the tint-and-shade helper. Exported as one scale, it gets its scale
    // numbers, the last of them being 950.
    const std::array<Rgb, 11> scale = colors::tint_shade_scale({59, 130, 246});
    set_colors(*hueloft, Palette(scale.begin(), scale.end()));
    hueloft->set_name("Blue");
    hueloft->export_json();  // the first request shows the filters
    const std::vector<FileFilter> &filters = dialogs->requests.back().filters;
    // The Tailwind filter is found by its label, so the test does not depend on its place in the
    // list.
    int tailwind = -1;
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i].label.contains(QStringLiteral("Tailwind")))
            tailwind = int(i);
    ASSERT_GE(tailwind, 0);
    for (const bool whole_scale : {true, false}) {
        if (!whole_scale)
            hueloft->add_color();  // twelve colors: no longer one scale
        dialogs->paths = {dir.filePath(QStringLiteral("theme.css"))};
        dialogs->chosen_filters = {tailwind};
        hueloft->export_json();
        const QString text = QString::fromUtf8(read_bytes(dir.filePath(QStringLiteral("theme.css"))));
        EXPECT_EQ(text.contains(QStringLiteral("--color-blue-950:")), whole_scale) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("--color-blue-11:")), !whole_scale) << text.toStdString();
    }
}

// ---- dropping files ----

TEST_F(InterchangeTest, droppedFile_opensAnywhereOnTheWindow)
{
    const QString path = file("drop.gpl", "GIMP Palette\nName: Dropped\n10 20 30\n");
    // Five targets, each on a new workbench: the window itself, the shelf, the preview, the HEX
    // field and the name field. A file opens on every one of them.
    for (int kind = 0; kind < 5; ++kind) {
        make();
        QWidget *const targets[] = {root.get(), ui().palette_inner(), ui().preview(), ui().value_field("HEX"),
                                    ui().name_field()};
        QWidget *target = targets[kind];
        SCOPED_TRACE(target->metaObject()->className());
        const auto data = files({path});
        Qt::DropAction action{};
        EXPECT_TRUE(drop(target, *data, {4, 4}, &action));
        // Files are copied in, never moved, even though the drag offers both actions.
        EXPECT_EQ(action, Qt::CopyAction);
        EXPECT_EQ(hueloft->status(), OPENED);
        EXPECT_EQ(hueloft->colors(), (Palette{{10, 20, 30}}));
        EXPECT_EQ(hueloft->name(), "Dropped");
        EXPECT_EQ(hueloft->undo_stack().size(), 1u);
    }
}

TEST_F(InterchangeTest, severalDroppedFiles_theFirstThatReadsOpensAndTheStatusSaysSo)
{
    const QString bad = file("a.gpl", "GIMP Palette\nnot a color\n");
    const QString missing = dir.filePath("missing.ase");
    const QString good = file("b.ase", ase_file("B", {{"LAB ", {0, 0, 0}}}));
    const QString also_good = file("c.gpl", "GIMP Palette\n1 1 1\n");

    // Order matters here. a.gpl fails to parse, missing.ase does not exist and b.ase is the first
    // that reads. c.gpl is readable but never opened.
    auto data = files({bad, missing, good, also_good});
    EXPECT_TRUE(drop(root.get(), *data));
    EXPECT_EQ(hueloft->status(), "Opened palette from “b.ase”, the first of 4 dropped files that could be read "
                               "(1 color converted from CMYK or Lab). Undo returns to your previous palette.");
    // The name comes from b.ase's group, and Lab 0, 0, 0 gives black.
    EXPECT_EQ(hueloft->name(), "B");
    EXPECT_EQ(hueloft->colors(), (Palette{{0, 0, 0}}));
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);

    const Snapshot before = snapshot();
    data = files({bad, missing});
    // The drop is still accepted when no file reads. The status gives the file count and the
    // reason from a.gpl, and nothing changes.
    EXPECT_TRUE(drop(root.get(), *data));
    EXPECT_EQ(hueloft->status(), "Could not open any of the 2 dropped files: Line 2 is not a color: “not a color”.");
    EXPECT_EQ(snapshot(), before);

    // Addresses that are not local files are not taken.
    data = std::make_unique<QMimeData>();
    data->setUrls({QUrl("https://example.invalid/palette.gpl")});
    // A non-local URL is refused at the enter, so drop() returns false and no drop event is sent.
    EXPECT_FALSE(drop(root.get(), *data));
    EXPECT_EQ(snapshot(), before);
}

// ---- dropping text ----

TEST_F(InterchangeTest, textDroppedOnTheShelf_addsItsColorsAsPastePaletteDoes)
{
    // Two colors in CSS-style text: the starting palette's 5 swatches become 7, the last one added
    // is selected and both colors go into one undo entry.
    auto data = text("background: #112233; color: rgb(4, 5, 6)");
    EXPECT_TRUE(drop(ui().palette_inner(), *data));
    EXPECT_EQ(hueloft->status(), "Added 2 color(s). Palette has 7 swatches.");
    EXPECT_EQ(hueloft->colors().back(), (Rgb{4, 5, 6}));
    EXPECT_EQ(hueloft->selected_index(), 6);
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);

    // The shelf's empty part right of the swatches takes it too.
    data = text("#FFFFFF");
    // x = 900 is past the last swatch in the viewport, and a drop there still adds the color,
    // giving 8.
    EXPECT_TRUE(drop(ui().palette_canvas()->viewport(), *data, {900, 20}));
    EXPECT_EQ(hueloft->colors().size(), 8u);

    const Snapshot before = snapshot();
    struct Row {
        QString text;
        QString status;
    };
    // None of these may change anything. One bad channel refuses the whole text even beside a
    // valid hex, blank text has nothing to add, and 121 colors on top of 8 would make 129.
    const Row rows[] = {
        {"#ff0000 rgb(999, 0, 0)", colors::CHANNEL_MESSAGE},
        {"   ", "The clipboard has no color values."},
        {hex_text(Palette(121, Rgb{1, 1, 1})), LIMIT},
    };
    for (const Row &row : rows) {
        data = text(row.text);
        EXPECT_TRUE(drop(ui().palette_inner(), *data));
        EXPECT_EQ(hueloft->status(), row.status);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(InterchangeTest, textDroppedOnThePreviewOrAValueField_setsTheCurrentColor)
{
    for (const char *form : {"", "HEX", "RGB", "HSL"}) {
        SCOPED_TRACE(form);
        make();
        // An empty form name stands for the preview; the others pick a value field by its label.
        QWidget *target = *form ? static_cast<QWidget *>(ui().value_field(form)) : ui().preview();
        // Stopped first, so an active timer afterwards shows that the drop itself started a save.
        hueloft->pending_save().stop();
        auto data = text("  rgb(1, 2, 3) ");
        EXPECT_TRUE(drop(target, *data));
        EXPECT_EQ(hueloft->rgb(), (Rgb{1, 2, 3}));
        EXPECT_EQ(hueloft->status(), "Pasted #010203");
        EXPECT_EQ(ui().value_field("HEX")->text(), "#010203");
        EXPECT_TRUE(hueloft->pending_save().isActive());
        // Setting the current color by a drop records no undo entry.
        EXPECT_TRUE(hueloft->undo_stack().empty());

        const Snapshot before = snapshot();
        data = text("#zzz");
        EXPECT_TRUE(drop(target, *data));
        EXPECT_EQ(hueloft->status(), colors::CATCH_ALL_MESSAGE);
        EXPECT_EQ(snapshot(), before);
        // A refused text leaves the HEX field showing the last pasted color.
        EXPECT_EQ(ui().value_field("HEX")->text(), "#010203");
    }
}

TEST_F(InterchangeTest, textDroppedElsewhere_isNotTaken)
{
    const Snapshot before = snapshot();
    hueloft->set_status("before");
    auto data = text("#123456");
    // The window and the sv widget both take files, but they refuse text at the enter.
    EXPECT_FALSE(drop(root.get(), *data));
    EXPECT_FALSE(drop(ui().sv(), *data));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(hueloft->status(), "before");
}

// ---- swatches ----

TEST_F(InterchangeTest, swatchDraggedOut_carriesItsHexTextAndColor)
{
    // The test owns the returned mime data and frees it through the unique_ptr. Swatch 1 of the
    // starting palette is 255, 183, 155.
    const std::unique_ptr<QMimeData> data(hueloft->swatch_mime(1));
    EXPECT_EQ(data->text(), "#FFB79B");
    EXPECT_EQ(qvariant_cast<QColor>(data->colorData()), QColor(255, 183, 155));
    EXPECT_TRUE(data->hasFormat(SWATCH_MIME));
}

TEST_F(InterchangeTest, swatchDroppedOnItsShelf_movesThereWithOneUndoEntry)
{
    // A window wide enough for a single row, with the shelf sized to its content, so swatch
    // geometry is settled before the test computes points from it.
    root->resize(1220, 920);
    ui().palette_inner()->adjustSize();
    const Palette before = hueloft->colors();
    auto data = std::unique_ptr<QMimeData>(hueloft->swatch_mime(2));
    Qt::DropAction action{};
    // Swatch 03 dropped on the right half of 05 goes after it. Removing index 2 leaves 05 at index
    // 3, and inserting after it puts the moved swatch at index 4, giving 0, 1, 3, 4, 2.
    EXPECT_TRUE(drop(swatch(4), *data, right_half(swatch(4)), &action));
    EXPECT_EQ(action, Qt::MoveAction);
    EXPECT_EQ(hueloft->status(), "Moved swatch 03 to 05.");
    EXPECT_EQ(hueloft->colors(), (Palette{before[0], before[1], before[3], before[4], before[2]}));
    EXPECT_EQ(hueloft->selected_index(), 4);
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);
    EXPECT_TRUE(hueloft->pending_save().isActive());
    // Each swatch's label is its two-digit position and its hex, so the button at index 4 now
    // shows the moved color.
    EXPECT_EQ(swatch(4)->text(), "05\n#B9AEFF");
    ASSERT_NE(ui().insertion_line(), nullptr);
    EXPECT_TRUE(ui().insertion_line()->isHidden()) << "the line goes with the drop";

    hueloft->undo();
    EXPECT_EQ(hueloft->colors(), before);
    // Undo clears the selection rather than restoring index 4.
    EXPECT_FALSE(hueloft->selected_index().has_value());

    // To the front, through the palette_inner's own coordinates, and past the end.
    data.reset(hueloft->swatch_mime(3));
    // x = 1 on the shelf widget lies before the first swatch, so 04 moves to the front, giving
    // before[3], before[0], before[1], before[2], before[4].
    EXPECT_TRUE(drop(ui().palette_inner(), *data, {1, 10}));
    EXPECT_EQ(hueloft->status(), "Moved swatch 04 to 01.");
    EXPECT_EQ(hueloft->colors().front(), before[3]);
    data.reset(hueloft->swatch_mime(0));
    // x = 1200 in the viewport lies past the last swatch; moving index 0 there puts before[3] at
    // the end.
    EXPECT_TRUE(drop(ui().palette_canvas()->viewport(), *data, {1200, 10}));
    EXPECT_EQ(hueloft->status(), "Moved swatch 01 to 05.");
    EXPECT_EQ(hueloft->colors().back(), before[3]);

    // Onto itself, or onto the near half of a neighbour: nothing changes, nothing is recorded.
    const Snapshot same = snapshot();
    hueloft->set_status("same");
    data.reset(hueloft->swatch_mime(1));
    // Swatch 1 on itself, after swatch 0 or before swatch 2 all name the place it already holds.
    // None of them may record a move or change the status.
    for (const auto &[target, at] : {std::pair{swatch(1), swatch(1)->rect().center()},
                                     std::pair{swatch(0), right_half(swatch(0))},
                                     std::pair{swatch(2), left_half(swatch(2))}}) {
        EXPECT_TRUE(drop(target, *data, at));
        EXPECT_EQ(snapshot(), same);
        EXPECT_EQ(hueloft->status(), "same");
    }
}

// The half of the swatch under the pointer decides, whichever way the swatch moves: the
// left half puts it before that swatch, the right half after it, and the line shows
// that place before the drop.
TEST_F(InterchangeTest, swatchMove_theHalfUnderThePointerDecidesEitherWay)
{
    root->resize(1220, 920);
    show_window();
    // Seven grey swatches, so the target, swatch 05, has neighbours on both sides.
    set_colors(*hueloft, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}});
    hueloft->render_palette();
    const Palette start = hueloft->colors();
    const Rgb five = start[4];
    // Coming from index 1, 05 shifts down to 3, so "before it" is index 3 and "after it" is index
    // 4. Coming from index 6, 05 stays at 4, so before is 4 and after is 5. five_after is +1 when
    // the moved swatch lands just before 05 and −1 when it lands just after.
    const struct {
        const char *name;
        int from;
        bool right;
        const char *status;
        int five_after;  // where swatch 05 is afterwards, relative to the moved one
    } rows[] = {
        {"from the left onto the left half", 1, false, "Moved swatch 02 to 04.", +1},
        {"from the right onto the left half", 6, false, "Moved swatch 07 to 05.", +1},
        {"from the left onto the right half", 1, true, "Moved swatch 02 to 05.", -1},
        {"from the right onto the right half", 6, true, "Moved swatch 07 to 06.", -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        set_colors(*hueloft, start);
        hueloft->render_palette();
        ui().palette_inner()->adjustSize();
        // Cleared on every row, so the single entry checked later is this row's move.
        clear_undo_stack(*hueloft);
        QPushButton *target = swatch(4);
        const QPoint at = row.right ? right_half(target) : left_half(target);
        const std::unique_ptr<QMimeData> data(hueloft->swatch_mime(row.from));

        // Held there, the line stands in the gap on that side of swatch 05.
        ASSERT_TRUE(enter(target, *data, at));
        ASSERT_NE(ui().insertion_line(), nullptr);
        EXPECT_TRUE(ui().insertion_line()->isVisible());
        // The line must sit in the gap between 05 and its neighbour on the chosen side, level with
        // the swatch's top and as tall as it.
        const QRect line = ui().insertion_line()->geometry();
        const QRect five_rect = target->geometry();
        if (row.right)
            EXPECT_TRUE(line.left() > five_rect.right() && line.right() < swatch(5)->geometry().left());
        else
            EXPECT_TRUE(line.right() < five_rect.left() && line.left() > swatch(3)->geometry().right());
        EXPECT_EQ(line.top(), five_rect.top());
        EXPECT_EQ(line.height(), five_rect.height());

        // The drop is sent directly, not through drop(), because the enter above already began
        // this drag and drop() would send a second enter first.
        QDropEvent event(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        EXPECT_EQ(hueloft->status(), row.status);
        EXPECT_EQ(hueloft->undo_stack().size(), 1u);
        const int moved = *hueloft->selected_index();
        EXPECT_EQ(hueloft->colors()[size_t(moved)], start[size_t(row.from)]);
        EXPECT_EQ(hueloft->colors()[size_t(moved + row.five_after)], five);
        EXPECT_FALSE(ui().insertion_line()->isVisible());
    }

    // Colors from elsewhere go at the end: the line says so wherever they are held.
    const auto color = text("#123456");
    ASSERT_TRUE(enter(swatch(1), *color, left_half(swatch(1))));
    // Text held over swatch 02 still puts the line past swatch 07, the last one, because colors
    // from outside are appended.
    EXPECT_GT(ui().insertion_line()->x(), swatch(6)->geometry().right());
    // A drag that leaves takes the line with it.
    QDragLeaveEvent leave;
    QApplication::sendEvent(swatch(1), &leave);
    EXPECT_FALSE(ui().insertion_line()->isVisible());
}

// With 27 swatches the shelf shows only some: held near an edge, a swatch scrolls the shelf
// step by step (the timer's steps driven here) until it can go no further, and lands
// where the pointer then is.
TEST_F(InterchangeTest, swatchHeldNearTheShelfsEdge_scrollsItToSwatchesOutOfView)
{
    root->resize(1220, 920);
    show_window();
    Palette palette;
    for (int i = 0; i < 27; ++i)
        palette.push_back({i, 2 * i, 3 * i});
    set_colors(*hueloft, palette);
    hueloft->render_palette();
    ui().palette_inner()->adjustSize();
    QWidget *view = ui().palette_canvas()->viewport();
    QScrollBar *bar = ui().palette_canvas()->horizontalScrollBar();
    // 27 swatches make a row over 2000 pixels wider than the view, so the scroll has far to go.
    ASSERT_GT(bar->maximum(), 2000) << "the row is far wider than the view";
    const std::unique_ptr<QMimeData> data(hueloft->swatch_mime(0));

    // In the middle nothing scrolls.
    ASSERT_TRUE(enter(view, *data, {view->width() / 2, 40}));
    EXPECT_FALSE(hueloft->shelf_scroll.isActive());

    // Near the right edge: the timer runs, each step goes further right, faster nearer the edge.
    move(view, *data, {view->width() - SHELF_EDGE_ZONE / 2, 40});
    EXPECT_TRUE(hueloft->shelf_scroll.isActive());
    // SHELF_EDGE_ZONE is the width of the band at each edge. Halfway into it gives a smaller step
    // than the very edge does.
    const int slow = hueloft->shelf_scroll_step();
    move(view, *data, {view->width() - 1, 40});
    EXPECT_GT(hueloft->shelf_scroll_step(), slow);
    EXPECT_GT(slow, 0);
    int steps = 0;
    int last = bar->value();
    // Steps are driven by calling scroll_shelf directly instead of waiting for the timer. The cap
    // of 1000 keeps a timer that never stops from hanging the test.
    while (hueloft->shelf_scroll.isActive() && steps < 1000) {
        hueloft->scroll_shelf();
        EXPECT_GE(bar->value(), last);
        last = bar->value();
        ++steps;
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(hueloft->shelf_scroll.isActive()) << "it stops at the end";
    // The line followed the row: after the last swatch, where the pointer now is.
    EXPECT_GT(ui().insertion_line()->x(), swatch(26)->geometry().right());

    QDropEvent event(QPointF(view->width() - 1, 40), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &event);
    // Dropped at the right edge after scrolling to the end, the first swatch goes to the last
    // place, 27.
    EXPECT_EQ(hueloft->status(), "Moved swatch 01 to 27.");
    EXPECT_EQ(hueloft->colors().back(), (Rgb{0, 0, 0}));
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);

    // And back: near the left edge it scrolls left to the start; leaving stops it.
    const std::unique_ptr<QMimeData> last_one(hueloft->swatch_mime(26));
    // The black swatch is now last. Held at x = 2, it gives a negative step, and scrolling runs
    // back to 0.
    ASSERT_TRUE(enter(view, *last_one, {2, 40}));
    EXPECT_LT(hueloft->shelf_scroll_step(), 0);
    // steps keeps counting from the first loop, which is why this cap is higher.
    while (hueloft->shelf_scroll.isActive() && steps < 2000) {
        hueloft->scroll_shelf();
        ++steps;
    }
    EXPECT_EQ(bar->value(), 0);
    QDropEvent back(QPointF(2, 40), Qt::CopyAction | Qt::MoveAction, last_one.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &back);
    // Dropped at the left edge, the black swatch returns to the front.
    EXPECT_EQ(hueloft->status(), "Moved swatch 27 to 01.");
    EXPECT_EQ(hueloft->colors().front(), (Rgb{0, 0, 0}));

    ASSERT_TRUE(enter(view, *data, {view->width() - 1, 40}));
    // Entering at the right edge starts the timer again, and a leave without a drop must stop it.
    EXPECT_TRUE(hueloft->shelf_scroll.isActive());
    QDragLeaveEvent leave;
    QApplication::sendEvent(view, &leave);
    EXPECT_FALSE(hueloft->shelf_scroll.isActive());
}

// Palette files over the window bring up the cue; it goes when they leave or are dropped.
TEST_F(InterchangeTest, filesOverTheWindow_showTheDropCue)
{
    root->resize(1220, 920);
    show_window();
    const QString path = file("cue.gpl", "GIMP Palette\n10 20 30\n");
    auto data = files({path});
    // The cue widget does not exist until files first enter the window.
    EXPECT_EQ(ui().drop_cue(), nullptr) << "made only when first needed";
    for (QWidget *target : {static_cast<QWidget *>(ui().sv()), static_cast<QWidget *>(ui().palette_inner())}) {
        ASSERT_TRUE(enter(target, *data, {4, 4}));
        ASSERT_NE(ui().drop_cue(), nullptr);
        EXPECT_TRUE(ui().drop_cue()->isVisible());
        // The cue covers the whole window whichever widget the files entered, and it lets mouse
        // events pass through to the widgets beneath.
        EXPECT_EQ(ui().drop_cue()->geometry(), root->rect());
        EXPECT_EQ(ui().drop_cue()->accessibleName(),
                  "Drop to open this palette. Undo brings back the palette you have now.");
        EXPECT_TRUE(ui().drop_cue()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        EXPECT_FALSE(ui().drop_cue()->isVisible());
    }
    // other.ase was never written, so the drop opens cue.gpl, the first file that reads.
    data = files({path, dir.filePath("other.ase")});
    ASSERT_TRUE(enter(root.get(), *data, {4, 4}));
    EXPECT_EQ(ui().drop_cue()->accessibleName(), "Drop to open the first of these 2 files that reads as a palette. "
                                                   "Undo brings back the palette you have now.");
    EXPECT_TRUE(drop(root.get(), *data));
    EXPECT_FALSE(ui().drop_cue()->isVisible());
    EXPECT_EQ(hueloft->colors(), (Palette{{10, 20, 30}}));

    // Texts and swatches bring no cue.
    auto color = text("#123456");
    // Text enters the shelf and is accepted, but the cue stays hidden.
    ASSERT_TRUE(enter(ui().palette_inner(), *color, {4, 4}));
    EXPECT_FALSE(ui().drop_cue()->isVisible());
}

TEST_F(InterchangeTest, swatchOfAnotherWorkbench_isAColorText)
{
    auto other_root = std::make_unique<QWidget>();
    // A second workbench with its own storage path. Its swatch carries the swatch MIME type as
    // well, yet this shelf adds it as a new color instead of moving anything.
    Hueloft other(other_root.get(), dir.filePath("other.json"));
    const std::unique_ptr<QMimeData> data(other.swatch_mime(0));
    EXPECT_TRUE(drop(ui().palette_inner(), *data));
    // The starting 5 swatches plus the dropped one make 6.
    EXPECT_EQ(hueloft->status(), "Added 1 color(s). Palette has 6 swatches.");
    EXPECT_EQ(hueloft->colors().back(), (Rgb{139, 232, 216}));
}

// Color buttons of other programs drag a color without text: it counts as its hex text.
TEST_F(InterchangeTest, colorWithoutText_isTakenAsThatColor)
{
    QMimeData data;
    // Only color data, no text. The shelf adds it, the preview pastes it as its hex form, and the
    // sv widget refuses it at the enter.
    data.setColorData(QColor(1, 2, 3));
    EXPECT_TRUE(drop(ui().palette_inner(), data));
    EXPECT_EQ(hueloft->status(), "Added 1 color(s). Palette has 6 swatches.");
    EXPECT_EQ(hueloft->colors().back(), (Rgb{1, 2, 3}));
    data.setColorData(QColor(4, 5, 6));
    EXPECT_TRUE(drop(ui().preview(), data));
    EXPECT_EQ(hueloft->status(), "Pasted #040506");
    EXPECT_EQ(hueloft->rgb(), (Rgb{4, 5, 6}));
    EXPECT_FALSE(drop(ui().sv(), data));
}

TEST_F(InterchangeTest, swatchDragStartsOnlyPastTheDragDistance)
{
    std::vector<QString> dragged;
    // run_drag is replaced so that no real drag loop runs. It receives the mime data, deletes it,
    // and keeps the text to show which swatch was dragged.
    hueloft->run_drag = [&dragged](QWidget *, QMimeData *data) {
        dragged.push_back(data->text());
        delete data;
    };
    const auto send = [](QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        // A move event carries no button of its own, only the buttons held, which is how Qt
        // reports mouse moves.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    const int distance = QApplication::startDragDistance();

    // Short of the distance: a click, which selects.
    QPushButton *second = swatch(1);
    // The centre of the second swatch. It is also used as the press point on the fourth swatch, in
    // that swatch's own coordinates.
    const QPoint start = second->rect().center();
    send(second, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // One pixel short of the start distance, so the press and release count as a click.
    send(second, QEvent::MouseMove, start + QPoint(distance - 1, 0), Qt::LeftButton);
    send(second, QEvent::MouseButtonRelease, start + QPoint(distance - 1, 0), Qt::NoButton);
    EXPECT_TRUE(dragged.empty());
    EXPECT_EQ(hueloft->selected_index(), 1);
    EXPECT_EQ(hueloft->status(), "Swatch 2 selected. Copy, replace, or remove it.");

    // At the distance: a drag of that swatch, and no click.
    QPushButton *fourth = swatch(3);
    send(fourth, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Exactly the start distance, straight down, starts a drag of swatch 04 with its hex text
    // #F3D979.
    send(fourth, QEvent::MouseMove, start + QPoint(0, distance), Qt::LeftButton);
    send(fourth, QEvent::MouseButtonRelease, start + QPoint(0, distance), Qt::NoButton);
    EXPECT_EQ(dragged, std::vector<QString>{"#F3D979"});
    // The drag takes the place of a click, so the selection and status from the first click
    // remain.
    EXPECT_EQ(hueloft->selected_index(), 1);
    EXPECT_EQ(hueloft->status(), "Swatch 2 selected. Copy, replace, or remove it.");

    // Moving without the button held starts nothing.
    send(fourth, QEvent::MouseMove, start + QPoint(3 * distance, 0), Qt::NoButton);
    EXPECT_EQ(dragged.size(), 1u);
}
