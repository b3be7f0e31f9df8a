// Palette files, artwork and CSS export, through the scripted dialogs.
#include "hueloft/art/palette_art.h"
#include "model/storage.h"
#include "workbench_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Status expected when export_json refuses the palette name before opening any dialog;
// exportJsonChecksTheNameBeforeAnyDialog uses an empty name, a whitespace-only name and an
// 81-character name to trigger it.
const QString NAME_BEFORE_EXPORT = QStringLiteral("Use a palette name of 1–80 characters before exporting.");
// Status expected when export_art gets a path without a usable .png, .svg or .css suffix,
// including a path whose only dot is in a folder name.
const QString CHOOSE_SUFFIX = QStringLiteral("Choose a .png, .svg or .css filename.");
// Status expected after import_json has replaced the palette; the single undo entry it mentions is
// checked in importJson_roundTripsAndUndoReturns.
const QString OPENED = QStringLiteral("Opened palette. Undo returns to your previous palette.");

// Builds n distinct colors from fixed formulas. For example, i = 0 gives {0, 13, 255} and i = 127
// gives {4699 % 256, 11570 % 256, 1} = {91, 50, 1}. For n up to 128 the blue channel stays at 1 or
// above.
Palette many_colors(int n)
{
    Palette palette;
    for (int i = 0; i < n; ++i)
        palette.push_back({(i * 37) % 256, (i * 91 + 13) % 256, (255 - i * 2) % 256});
    return palette;
}

// Checks every pixel of one swatch: its color everywhere except in the text's box,
// and ink pixels inside that box, starting no higher than y = 216.
void expect_swatch(const QImage &image, int i, const Rgb &color)
{
    const QRgb fill = qRgb(color.r, color.g, color.b);
    // colors::ink returns a hex string, so the pixel test compares it with "#FFFFFF" and treats
    // every other answer as black text.
    const QRgb ink = colors::ink(color) == u"#FFFFFF" ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    // Swatch i covers columns 160*i to 160*i+159, so i = 2 spans x = 320..479 over the full 240
    // rows.
    const int left = 160 * i;
    int ink_pixels = 0, top = 240;
    for (int y = 0; y < 240; ++y) {
        for (int x = left; x < left + 160; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The text box starts 12 px into the swatch, which is 4 px left of the SVG text's x
            // offset of 16. It is 100 px wide and runs from y = 216 to the bottom. Outside it,
            // every pixel must be exactly the fill color.
            const bool in_text_box = y >= 216 && x >= left + 12 && x < left + 12 + 100;
            if (!in_text_box) {
                ASSERT_EQ(pixel, fill) << "swatch " << i << " at " << x << "," << y;
                continue;
            }
            // top starts at 240, meaning no text was seen. It drops to the first row holding any
            // non-fill pixel, and anti-aliased edges count here.
            if (pixel != fill)
                top = std::min(top, y);
            // Only pixels exactly equal to the ink color are counted, so anti-aliased blends
            // between ink and fill add nothing.
            ink_pixels += pixel == ink;
        }
    }
    // More than 20 pure ink pixels shows that glyphs were actually drawn, not just a stray edge.
    EXPECT_GT(ink_pixels, 20) << "swatch " << i;
    EXPECT_LE(top, 222) << "swatch " << i;  // the digits start just below the ascender line
}

}  // namespace

// ---- artwork, pure ----

TEST(PaletteSvg, twoColorExampleExactly)
{
    // Each swatch is a 160x240 rect at x = 160*i followed by its hex label at x+16, y = 216. Hex
    // is uppercase, and the label uses black ink on the light #0080FF and white ink on the dark
    // #10151F. Total width is 160 per swatch.
    EXPECT_EQ(palette_svg({{0, 128, 255}, {16, 21, 31}}),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"240\" viewBox=\"0 0 320 240\">"
              "<rect x=\"0\" y=\"0\" width=\"160\" height=\"240\" fill=\"#0080FF\"/>"
              "<text x=\"16\" y=\"216\" fill=\"#000000\" font-family=\"sans-serif\" font-size=\"18\">#0080FF</text>"
              "<rect x=\"160\" y=\"0\" width=\"160\" height=\"240\" fill=\"#10151F\"/>"
              "<text x=\"176\" y=\"216\" fill=\"#FFFFFF\" font-family=\"sans-serif\" font-size=\"18\">#10151F</text>"
              "</svg>");
}

TEST(PaletteSvg, widthFollowsTheSwatchCount)
{
    // 128 swatches make the width 160 * 128 = 20480. The last rect is at 127 * 160 = 20320 and its
    // text at 20320 + 16 = 20336.
    const QString svg = palette_svg(many_colors(128));
    EXPECT_TRUE(svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20480\" height=\"240\" "
                               "viewBox=\"0 0 20480 240\">"));
    EXPECT_TRUE(svg.contains("<rect x=\"20320\" y=\"0\" width=\"160\" height=\"240\""));
    EXPECT_TRUE(svg.contains("<text x=\"20336\" y=\"216\""));
    EXPECT_EQ(svg.count("<rect"), 128);
    // The whole SVG is one line with no newline characters.
    EXPECT_FALSE(svg.contains(u'\n'));
}

TEST(PalettePng, sizeFormatAndPixelsForFiveAndFor128Swatches)
{
    // Mixes light colors with the dark {16, 21, 31}, so both the black and the white ink paths are
    // checked.
    const Palette five{{139, 232, 216}, {255, 183, 155}, {185, 174, 255}, {243, 217, 121}, {16, 21, 31}};
    for (const Palette &palette : {five, many_colors(128)}) {
        SCOPED_TRACE(palette.size());
        const QImage image = palette_png(palette);
        // RGB888 has no alpha channel; the exported PNG header is checked for the same layout in
        // exportArtDialogAndSuffixRules.
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        EXPECT_EQ(image.size(), QSize(160 * int(palette.size()), 240));
        for (int i = 0; i < int(palette.size()); ++i)
            expect_swatch(image, i, palette[i]);
    }
}

// ---- export_art ----

TEST_F(WorkbenchTest, exportArtDialogAndSuffixRules)
{
    enum Kind { Png, Svg, Css, Refused };
    struct Row {
        const char *name;
        Kind kind;
    };
    // Suffix matching ignores case (art.PNG, Art.CsS) and only the last suffix counts (art.svg.png
    // is PNG). Names with nothing before the dot, nothing after it, or no dot at all are refused.
    const Row rows[] = {
        {"art.png", Png},     {"art.PNG", Png},        {"art.svg.png", Png}, {"art.SVG", Svg},
        {"art.css", Css},     {"Art.CsS", Css},        {"art.txt", Refused}, {".png", Refused},
        {"art.", Refused},    {"art", Refused},        {"png", Refused},
    };
    // This folder named v1.png is used after the loop to show that a dot in a parent folder's name
    // is not taken as the file's suffix.
    QDir(dir.path()).mkdir("v1.png");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromUtf8(row.name));
        // Each row starts with no file at its path, whatever an earlier row wrote there; art.png
        // and art.PNG can name the same file on a case-insensitive file system.
        QFile::remove(path);
        // Resetting the status means the asserted status must come from this row's export, not the
        // previous row's.
        hueloft->set_status("before");
        // Each dialog takes the next entry of paths. With none left it answers with an empty path,
        // which counts as a cancel. Clearing requests lets each row expect exactly one dialog.
        dialogs->paths = {path};
        dialogs->requests.clear();
        hueloft->export_art();

        // The dialog opens even for refused names, because the suffix is checked only after a path
        // comes back.
        ASSERT_EQ(dialogs->requests.size(), 1u);
        const auto &request = dialogs->requests[0];
        EXPECT_EQ(request.kind, "save");
        EXPECT_EQ(request.title, "Export palette artwork or CSS");
        EXPECT_EQ(request.default_extension, ".png");
        EXPECT_EQ(request.initial_name, "Hueloft Palette.png");
        ASSERT_EQ(request.filters.size(), 3u);
        EXPECT_EQ(request.filters[0].label, "Palette PNG");
        EXPECT_EQ(request.filters[0].pattern, "*.png");
        EXPECT_EQ(request.filters[1].label, "Palette SVG");
        EXPECT_EQ(request.filters[1].pattern, "*.svg");
        EXPECT_EQ(request.filters[2].label, "CSS variables");
        EXPECT_EQ(request.filters[2].pattern, "*.css");

        // A refused suffix sets the status and writes no file at all.
        if (row.kind == Refused) {
            EXPECT_EQ(hueloft->status(), CHOOSE_SUFFIX);
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        EXPECT_EQ(hueloft->status(), "Exported " + path);
        const QByteArray bytes = read_bytes(path);
        if (row.kind == Png) {
            // An RGB raster: 8 bits per channel, color type 2 (no alpha, no palette).
            ASSERT_GT(bytes.size(), 26);
            // The 8-byte PNG signature comes first. Bytes 12..15 hold the first chunk's type,
            // after its 4-byte length. Bytes 24 and 25 hold bit depth and color type, after the
            // 4-byte width and height at 16..23.
            EXPECT_EQ(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
            EXPECT_EQ(bytes.mid(12, 4), "IHDR");
            EXPECT_EQ(bytes.mid(24, 2), QByteArray("\x08\x02", 2));
            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes, "png"));
            // Decoding the file and converting it to RGB888 must give exactly the palette_png
            // image of the current colors.
            EXPECT_EQ(image.convertToFormat(QImage::Format_RGB888), palette_png(hueloft->colors()));
        } else if (row.kind == Svg) {
            // The SVG file holds the palette_svg text encoded as UTF-8, byte for byte.
            EXPECT_EQ(bytes, palette_svg(hueloft->colors()).toUtf8());
        } else {
            // CSS export writes palette_text in its CSS form, passed through native_text, the same
            // conversion the fixture's expectations apply to text files.
            EXPECT_EQ(bytes, native_text(colors::palette_text(hueloft->colors(), u"CSS")));
        }
    }
    // A dot in a folder's name is no suffix of the file.
    dialogs->paths = {dir.filePath("v1.png/art")};
    // The path v1.png/art has no suffix of its own, so it is refused even though a folder on the
    // path ends in .png.
    hueloft->export_art();
    EXPECT_EQ(hueloft->status(), CHOOSE_SUFFIX);
}

TEST_F(WorkbenchTest, exportArtNeedsNoNameAndSavesNothing)
{
    // A blank name would stop export_json, but export_art does not check the name.
    hueloft->set_name("  ");
    // The pending save is stopped first, so isActive() being false afterwards shows the export did
    // not start it.
    hueloft->pending_save().stop();
    dialogs->paths = {dir.filePath("sheet.css")};
    hueloft->export_art();
    EXPECT_EQ(hueloft->status(), "Exported " + dir.filePath("sheet.css"));
    EXPECT_FALSE(hueloft->pending_save().isActive());
}

TEST_F(WorkbenchTest, exportArtOf128Swatches)
{
    set_colors(*hueloft, many_colors(128));
    const QString path = dir.filePath("big.png");
    dialogs->paths = {path};
    hueloft->export_art();
    // Loaded from the written file and converted before comparing, since the decoded format need
    // not be RGB888.
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(20480, 240));
    // Swatch 127 is the last one, at x = 20320..20479, so this checks the right end of the wide
    // image.
    expect_swatch(image.convertToFormat(QImage::Format_RGB888), 127, hueloft->colors()[127]);
}

TEST_F(WorkbenchTest, exportFailures_reportTheSystemsDescription)
{
    // Folders with the export's name stand where the files would go, so the write fails.
    QDir(dir.path()).mkdir("taken.png");
    QDir(dir.path()).mkdir("taken.svg");
    struct Row {
        const char *name, *message;
    };
    const Row rows[] = {
        {"taken.png", "Export failed: It is not a file but a folder, a device or a pipe."},
        {"taken.svg", "Export failed: It is not a file but a folder, a device or a pipe."},
        {"missing folder/art.css", "Export failed: No such file or directory"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dialogs->paths = {dir.filePath(QString::fromUtf8(row.name))};
        hueloft->export_art();
#ifdef _WIN32
        // On Windows only the prefix is checked, since the system's wording differs there.
        EXPECT_TRUE(hueloft->status().startsWith("Export failed: ")) << hueloft->status().toStdString();
#else
        EXPECT_EQ(hueloft->status(), QString::fromUtf8(row.message));
#endif
    }
    // The export leaves the folder in place rather than replacing it.
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.png")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing folder")));
}

TEST_F(WorkbenchTest, exportOnAFullDisk_failsWithTheSystemsReason)
{
    // 128 swatches so each of the three formats writes a sizeable file.
    set_colors(*hueloft, many_colors(128));
    dialogs->paths = {dir.filePath("full.png"), dir.filePath("full.svg"), dir.filePath("full.css")};
    QStringList statuses;
    {
        // The three paths are taken in order, one per export: PNG, then SVG, then CSS. Statuses
        // are gathered inside the FullDisk scope and checked after it ends.
        const FullDisk full_disk(*writer, 100);
        for (int i = 0; i < 3; ++i) {
            hueloft->export_art();
            statuses << hueloft->status();
        }
    }
    // All three formats report the same system reason.
    for (const QString &status : statuses)
        EXPECT_EQ(status, "Export failed: File too large");
}

TEST_F(WorkbenchTest, cancelledDialogsChangeNothing)
{
    hueloft->set_status("as it was");
    // paths is empty here, so all three dialogs are cancelled.
    hueloft->export_art();
    hueloft->export_json();
    hueloft->import_json();
    // Each operation still opened its dialog, but a cancel leaves the status, the undo stack and
    // the folder untouched.
    EXPECT_EQ(dialogs->requests.size(), 3u);
    EXPECT_EQ(hueloft->status(), "as it was");
    EXPECT_TRUE(hueloft->undo_stack().empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// ---- the folder the dialogs start in ----

namespace {

// For its lifetime the user's home is a fresh folder (with no folders of the desktop's
// own configuration), and the user's settings file lies in a folder of the test.
class FreshHome {
public:
    // Saves HOME and XDG_CONFIG_HOME before pointing them into the given folder, with .config
    // below it as the config home. The destructor puts the saved values back.
    explicit FreshHome(const QString &path) : home(path)
    {
        QDir().mkpath(path);
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
            saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", QFile::encodeName(path));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + QStringLiteral("/.config")));
    }
    ~FreshHome()
    {
        for (const auto &[name, value] : saved)
            qputenv(name, value);
    }
    // Only builds the path; the folder is created by the test when needed.
    QString documents() const { return QDir(home).filePath(QStringLiteral("Documents")); }

private:
    QString home;
    // Names point to string literals, so they stay valid for the object's whole lifetime.
    std::vector<std::pair<const char *, QByteArray>> saved;
};

}  // namespace

TEST_F(WorkbenchTest, fileDialogs_startInTheFolderLastUsed)
{
    const FreshHome home(dir.filePath("home"));
    // Sets a valid name so export_json passes its name check and opens a dialog. It returns that
    // dialog's starting folder, or "no dialog" if none opened. With no paths queued, the dialog is
    // cancelled.
    const auto folder_of_next = [this] {
        hueloft->set_name("Kept");
        const size_t before = dialogs->requests.size();
        hueloft->export_json();  // cancelled: an empty path
        return dialogs->requests.size() == before + 1 ? dialogs->requests.back().folder : QStringLiteral("no dialog");
    };

    // Nothing used yet: the documents folder, or the home folder where there is none.
    EXPECT_EQ(folder_of_next(), dir.filePath("home"));
    // Once a Documents folder exists, it is preferred over the home folder.
    QDir().mkpath(home.documents());
    EXPECT_EQ(folder_of_next(), home.documents());
    EXPECT_TRUE(dialogs->kept.isEmpty()) << "a cancelled dialog keeps nothing";

    // Each dialog's folder, whatever came of the operation, is where the next one starts:
    // open, save, export, for the session and in the settings.
    const QString a = dir.filePath("a"), b = dir.filePath("b"), c = dir.filePath("c");
    for (const QString &folder : {a, b, c})
        QDir().mkpath(folder);
    // The import fails on a missing file, yet the folder it was chosen from is still remembered,
    // both for the session and in kept.
    dialogs->paths = {a + "/missing.json"};
    hueloft->import_json();
    EXPECT_EQ(folder_of_next(), a);
    EXPECT_EQ(dialogs->kept, a);
    dialogs->paths = {b + "/palette.json"};
    hueloft->export_json();
    EXPECT_TRUE(QFileInfo::exists(b + "/palette.json"));
    EXPECT_EQ(folder_of_next(), b);
    dialogs->paths = {c + "/art.png"};
    hueloft->export_art();
    EXPECT_EQ(hueloft->status(), "Exported " + c + "/art.png");
    EXPECT_EQ(folder_of_next(), c);
    EXPECT_EQ(dialogs->kept, c);

    // The session's folder comes before what another window has kept since.
    dialogs->kept = a;
    EXPECT_EQ(folder_of_next(), c);

    // A new session starts in the kept folder; a kept folder that is gone is passed over,
    // and so is the session's once it is gone.
    make();
    dialogs->kept = b;
    EXPECT_EQ(folder_of_next(), b);
    make();
    // A kept folder that no longer exists is skipped, falling back to Documents.
    dialogs->kept = dir.filePath("gone");
    EXPECT_EQ(folder_of_next(), home.documents());
    // The export makes a the session's folder; removing a then makes the next dialog fall back to
    // the kept b.
    dialogs->paths = {a + "/x.json"};
    hueloft->export_json();
    QDir(a).removeRecursively();
    dialogs->kept = b;
    EXPECT_EQ(folder_of_next(), b);
}

// The program's own dialogs keep the folder in the user's settings, for the next session.
TEST(SystemDialogs, keepTheFolderInTheUsersSettings)
{
    QTemporaryDir settings;
    // Redirects native-format user settings into the temporary folder, so the real user settings
    // are not touched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    SystemDialogs().keep_folder(QStringLiteral("/some/folder"));
    // A second SystemDialogs reads back what the first kept, so the value goes through the
    // settings, not object state.
    EXPECT_EQ(SystemDialogs().kept_folder(), QStringLiteral("/some/folder"));
    QSettings file(QStringLiteral("Quorvane"), QStringLiteral("Hueloft"));
    EXPECT_TRUE(file.fileName().startsWith(settings.path())) << file.fileName().toStdString();
    // The settings file exists on disk inside the redirected folder.
    EXPECT_TRUE(QFileInfo::exists(file.fileName()));
}

// ---- export_json and import_json ----

TEST_F(WorkbenchTest, exportJsonDialogAndTrimmedName)
{
    // Surrounding spaces test that the file gets the trimmed name while the window keeps the name
    // as typed.
    hueloft->set_name("  Sea glass  ");
    hueloft->set_rgb(Rgb{1, 2, 3});
    const QString path = dir.filePath("Sea glass.json");
    dialogs->paths = {path};
    hueloft->export_json();
    ASSERT_EQ(dialogs->requests.size(), 1u);
    const auto &request = dialogs->requests[0];
    EXPECT_EQ(request.kind, "save");
    EXPECT_EQ(request.title, "Save your palette");
    EXPECT_EQ(request.default_extension, ".json");
    EXPECT_EQ(request.initial_name, "Hueloft Palette.json");
    // The first filter is the native JSON format, followed by one per format that can write.
    ASSERT_EQ(request.filters.size(), 16u);  // one per format that writes
    EXPECT_EQ(request.filters[0].label, "Hueloft palette");
    EXPECT_EQ(request.filters[0].pattern, "*.json");
    EXPECT_EQ(hueloft->status(), "Exported " + path);
    // The file holds the workspace encoding with the trimmed name, the colors and the current
    // color {1, 2, 3}.
    EXPECT_EQ(read_bytes(path), native_text(colors::encode_workspace("Sea glass", hueloft->colors(), Rgb{1, 2, 3})));
    EXPECT_EQ(hueloft->name(), "  Sea glass  ");

    // A name whose suffix names no palette format gets the chosen filter's.
    dialogs->paths = {dir.filePath("palette.png")};
    hueloft->export_json();
    EXPECT_EQ(read_bytes(dir.filePath("palette.png.json")), read_bytes(path));
}

TEST_F(WorkbenchTest, exportJsonChecksTheNameBeforeAnyDialog)
{
    // Empty, whitespace-only and 81 characters (one over the 80 limit) are all refused before any
    // dialog.
    for (const QString &bad : {QString(), QStringLiteral(" \t "), QString(81, u'a')}) {
        hueloft->set_name(bad);
        dialogs->paths = {dir.filePath("x.json")};
        hueloft->export_json();
        EXPECT_EQ(hueloft->status(), NAME_BEFORE_EXPORT);
        EXPECT_TRUE(dialogs->requests.empty());
        // With no dialog opened, the queued path is never used; clearing it keeps it from reaching
        // a later call.
        dialogs->paths.clear();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.json")));
}

TEST_F(WorkbenchTest, importJson_roundTripsAndUndoReturns)
{
    const Palette before_palette = hueloft->colors();
    const QString path = dir.filePath("saved.json");
    const Palette palette{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    set_colors(*hueloft, palette);
    // Leading and trailing spaces plus a character outside the Basic Multilingual Plane, to check
    // trimming and UTF-8 round-tripping.
    hueloft->set_name(" Dusk \U0001F306 ");
    hueloft->set_rgb(Rgb{99, 98, 97});
    dialogs->paths = {path};
    hueloft->export_json();

    set_colors(*hueloft, before_palette);
    // Selection, name and current color are all changed, so the import's effect on each can be
    // seen.
    set_selected_index(*hueloft, 2);
    hueloft->set_name("Other");
    hueloft->set_rgb(Rgb{0, 0, 0});
    hueloft->render_palette();
    // Stopped so that isActive() after the import shows the import started the save.
    hueloft->pending_save().stop();
    dialogs->paths = {path};
    hueloft->import_json();

    EXPECT_EQ(dialogs->requests.back().kind, "open");
    EXPECT_EQ(dialogs->requests.back().title, "Open Hueloft palette");
    // A combined filter comes first, so the JSON filter sits at index 1 rather than 0.
    ASSERT_EQ(dialogs->requests.back().filters.size(), 13u);  // together, one per format that reads, any file
    EXPECT_EQ(dialogs->requests.back().filters[1].label, "Hueloft palette");
    EXPECT_EQ(dialogs->requests.back().filters[1].pattern, "*.json");
    EXPECT_EQ(hueloft->status(), OPENED);
    // The name comes back trimmed, and the current color comes from the file.
    EXPECT_EQ(hueloft->name(), QStringLiteral("Dusk \U0001F306"));
    EXPECT_EQ(hueloft->colors(), palette);
    EXPECT_EQ(hueloft->rgb(), (Rgb{99, 98, 97}));
    // Import clears the selection and records exactly one undo entry.
    EXPECT_FALSE(hueloft->selected_index().has_value());
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);
    EXPECT_TRUE(hueloft->pending_save().isActive());

    // Undo restores name, colors and selection, but the current color stays as the import set it.
    hueloft->undo();
    EXPECT_EQ(hueloft->name(), "Other");
    EXPECT_EQ(hueloft->colors(), before_palette);
    EXPECT_EQ(hueloft->selected_index(), 2);
    EXPECT_EQ(hueloft->rgb(), (Rgb{99, 98, 97}));
}

TEST_F(WorkbenchTest, importFailures_reportAndChangeNothing)
{
    struct Row {
        const char *file;
        QByteArray bytes;
        QString message;
    };
    // Rows cover a wrong format tag, 129 colors (one over 128), a UTF-8 byte order mark, a Latin-1
    // é byte that is not valid UTF-8, and an unparsable color.
    const Row rows[] = {
        {"format.json", "{\"format\": \"hueloft-v2\", \"colors\": [\"#000000\"]}",
         "Could not open palette: Choose a Hueloft JSON palette."},
        {"many.json",
         "{\"format\": \"hueloft-v1\", \"colors\": [" + QByteArray("\"#000000\",").repeated(128) + "\"#000000\"]}",
         "Could not open palette: A palette needs 1–128 valid color values."},
        {"bom.json", "\xef\xbb\xbf{\"format\": \"hueloft-v1\", \"colors\": [\"#000000\"]}",
         "Could not open palette: Choose a valid Hueloft JSON palette."},
        {"latin1.json", "{\"format\": \"hueloft-v1\", \"name\": \"Caf\xe9\", \"colors\": [\"#000000\"]}",
         "Could not open palette: The file is not valid UTF-8 text."},
        {"color.json", "{\"format\": \"hueloft-v1\", \"colors\": [\"#zz\"]}",
         "Could not open palette: Paste #HEX, rgb(0, 128, 255), or hsl(210, 100%, 50%)."},
    };
    const QString name = hueloft->name();
    const Palette palette = hueloft->colors();
    const Rgb color = hueloft->rgb();
    // A selection is set so the test can see that a failed import leaves it alone.
    set_selected_index(*hueloft, 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        write_bytes(dir.filePath(row.file), row.bytes);
        dialogs->paths = {dir.filePath(row.file)};
        hueloft->import_json();
        EXPECT_EQ(hueloft->status(), row.message);
        EXPECT_EQ(hueloft->name(), name);
        EXPECT_EQ(hueloft->colors(), palette);
        EXPECT_EQ(hueloft->rgb(), color);
        EXPECT_EQ(hueloft->selected_index(), 1);
        EXPECT_TRUE(hueloft->undo_stack().empty());
        EXPECT_FALSE(hueloft->pending_save().isActive());
    }
    // A file that cannot be read gives the system's description.
    for (const QString &path : {dir.filePath("missing.json"), dir.path()}) {
        dialogs->paths = {path};
        hueloft->import_json();
        EXPECT_TRUE(hueloft->status().startsWith("Could not open palette: ")) << hueloft->status().toStdString();
        EXPECT_GT(hueloft->status().size(), QStringLiteral("Could not open palette: ").size());
        EXPECT_TRUE(hueloft->undo_stack().empty());
        EXPECT_EQ(hueloft->colors(), palette);
    }
#ifndef _WIN32
    // On other systems the missing file's reason is the standard "No such file or directory" text.
    dialogs->paths = {dir.filePath("missing.json")};
    hueloft->import_json();
    EXPECT_EQ(hueloft->status(), "Could not open palette: No such file or directory");
#endif
}
