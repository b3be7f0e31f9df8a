// The table of palette file formats: each row reads what it writes, recognises its own
// files by content, and a file of no known kind is refused with the list of what is read.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace colors;

namespace {

// Formats that keep no palette name, and the most colors a format holds.
const std::set<QString> NAMELESS = {QStringLiteral("soc"), QStringLiteral("aco"), QStringLiteral("act")};

// The swatches row is capped at PROCREATE_MAX_COLORS and every other row at 128, so a random
// palette never holds more colors than the row under test can store.
size_t most_colors(const PaletteFormat &format) { return format.id == u"swatches" ? PROCREATE_MAX_COLORS : 128; }

// The palette size is drawn from 1 to most inclusive, so a palette is never empty, and each
// channel is drawn from 0 to 255 inclusive.
Palette random_palette(std::mt19937 &random, size_t most = 128)
{
    std::uniform_int_distribution<size_t> size(1, most);
    std::uniform_int_distribution<int> channel(0, 255);
    // The palette is sized first and every entry is then overwritten, so no default color is left
    // in it.
    Palette palette(size(random));
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

// This turns a ValueError into its message and a call that returns normally into "(accepted)", so
// a refusal is checked with one string comparison. Any other exception type escapes and fails the
// test.
QString refusal(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ValueError &error) {
        return error.message();
    }
    return QStringLiteral("(accepted)");
}

TEST(PaletteFormats, rows_haveUniqueIdsAndDottedLowerCaseSuffixes)
{
    std::set<QString> ids;
    for (const PaletteFormat &format : palette_formats()) {
        // set::insert reports false in .second when the id is already present, which flags a
        // duplicate id.
        EXPECT_TRUE(ids.insert(format.id).second) << format.id.toStdString();
        EXPECT_FALSE(format.label.isEmpty());
        EXPECT_TRUE(format.read || format.write) << format.id.toStdString();
        for (const QString &suffix : format.suffixes)
            EXPECT_TRUE(suffix.startsWith(u'.') && suffix == suffix.toLower()) << suffix.toStdString();
        // This compares addresses: a lookup by id must hand back the row inside the table, not an
        // equal copy.
        EXPECT_EQ(palette_format(format.id), &format);
    }
    EXPECT_EQ(palette_format(u"nothing"), nullptr);
    // Other tests look these ids up and dereference the result, so each of them must exist.
    for (const char *id : {"tokens", "soc", "kpl", "aco", "act", "swatches"})
        EXPECT_NE(palette_format(QString::fromLatin1(id)), nullptr) << id;
}

TEST(PaletteFormats, everyRowReadsWhatItWrites_andKnowsItByContent)
{
    // A fixed seed makes the random palettes the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    for (const PaletteFormat &format : palette_formats()) {
        // A row that lacks a reader or a writer cannot be round-tripped, so it is skipped.
        if (!format.read || !format.write)
            continue;
        // Twenty rounds per row, named "Round 0" to "Round 19", each with a new random palette.
        for (int round = 0; round < 20; ++round) {
            NamedPalette file{QStringLiteral("Round %1").arg(round), random_palette(random, most_colors(format)), 0,
                              Rgb{1, 2, 3}};
            const QByteArray bytes = format.write(file);
            SCOPED_TRACE(format.id.toStdString());
            EXPECT_TRUE(format.sniff(bytes));
            EXPECT_EQ(format_of(bytes), &format);
            // A misleading file name must not override what the content shows.
            EXPECT_EQ(format_of(bytes, u"named otherwise.json"), &format);
            const NamedPalette back = format.read(bytes);
            EXPECT_EQ(back.palette, file.palette);
            // A format keeps the name exactly, or holds none.
            if (!back.name.isEmpty() || NAMELESS.contains(format.id)) {
                EXPECT_EQ(back.name, NAMELESS.contains(format.id) ? QString() : file.name);
            }
            EXPECT_EQ(back.converted, 0);
            EXPECT_EQ(back.not_opaque, 0);
            // read_palette finds the row from the bytes alone; the name passed here matches no
            // suffix.
            EXPECT_EQ(read_palette(bytes, u"any name").palette, file.palette);
        }
    }
}

TEST(PaletteFormats, noRowTakesAnotherRowsFiles)
{
    std::mt19937 random(8);
    for (const PaletteFormat &writer : palette_formats()) {
        if (!writer.write)
            continue;
        // Seed 8 gives each writer its own 30-color palette, which is then offered to every other
        // reader's sniff.
        const QByteArray bytes = writer.write({QStringLiteral("Cross"), random_palette(random, 30), 0, Rgb{}});
        for (const PaletteFormat &other : palette_formats()) {
            // A row is not checked against its own output, and the json row is not checked as a
            // reader.
            if (&other != &writer && other.read && other.id != u"json") {
                EXPECT_FALSE(other.sniff(bytes)) << other.id.toStdString() << " takes " << writer.id.toStdString();
            }
        }
    }
}

// Editors that save UTF-8 with a byte-order mark put it before "GIMP Palette".
TEST(PaletteFormats, gimpPaletteWithAByteOrderMark_isKnownAndRead)
{
    const QByteArray bytes = "\xEF\xBB\xBFGIMP Palette\nName: Marked\n10 20 30\n";
    const PaletteFormat *format = format_of(bytes);
    ASSERT_TRUE(format);
    // ASSERT stops the test here, so format->read is never reached through a null or wrong row.
    ASSERT_EQ(format->id, QStringLiteral("gpl"));
    const NamedPalette file = format->read(bytes);
    EXPECT_EQ(file.name, QStringLiteral("Marked"));
    EXPECT_EQ(file.palette, (Palette{{10, 20, 30}}));
}

TEST(PaletteFormats, json_keepsTheSelectedColor)
{
    const PaletteFormat &json = *palette_format(u"json");
    const NamedPalette file{QStringLiteral("Brand"), {{1, 2, 3}, {4, 5, 6}}, 0, Rgb{9, 8, 7}};
    EXPECT_EQ(json.read(json.write(file)).selected, (Rgb{9, 8, 7}));
    // Bytes that are not valid UTF-8 are refused with the UTF-8 sentence rather than a JSON parse
    // error.
    EXPECT_EQ(refusal([&] { json.read("\xff\xfe"); }), QStringLiteral("The file is not valid UTF-8 text."));
}

// A file that no reader knows gets the JSON reader's sentences when it is named *.json or holds
// a JSON object, and otherwise one sentence that says what the program reads.
TEST(PaletteFormats, aFileOfNoKnownKind_getsTheJsonSentenceOnlyWhenItLooksLikeJson)
{
    const PaletteFormat *json = palette_format(u"json");
    EXPECT_EQ(format_of("not a palette"), nullptr);
    // A .json suffix alone selects the json row, and the suffix test ignores case.
    EXPECT_EQ(format_of("not a palette", u"palette.json"), json);
    EXPECT_EQ(format_of("not a palette", u"PALETTE.JSON"), json);
    // Leading whitespace followed by a brace is taken as JSON whatever the suffix.
    EXPECT_EQ(format_of(" \n{\"format\": 5}", u"palette.txt"), json);
    // An object whose members carry "$value" goes to the tokens row instead of json.
    EXPECT_EQ(format_of("{\"a\": {\"$value\": \"#fff\"}}", u"x.txt"), palette_format(u"tokens"));

    // This builds the expected list from the readable rows in table order, in the form "Label (.a,
    // .b), Other (.c)".
    QString list;
    for (const PaletteFormat &format : palette_formats()) {
        if (format.read)
            list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + format.label + QStringLiteral(" (") +
                    format.suffixes.join(QStringLiteral(", ")) + u')';
    }
    const QString unreadable = UNREADABLE_MESSAGE + QStringLiteral(" It reads ") + list + u'.';
    EXPECT_TRUE(unreadable.contains(QStringLiteral("Procreate swatches (.swatches)")));
    struct Row {
        const char *what;
        QByteArray bytes;
        QString name;
        QString error;
    };
    const Row rows[] = {
        {"text named .json", "not a palette", "palette.json", QStringLiteral("Choose a valid Hueloft JSON palette.")},
        {"a JSON object named otherwise", "{\"format\": \"other\"}", "palette.txt", QStringLiteral("Choose a Hueloft JSON palette.")},
        {"bytes that are not UTF-8, named .json", "\xff\xfe\x00", "a.json", QStringLiteral("The file is not valid UTF-8 text.")},
        {"a Scribus palette", "<?xml version=\"1.0\"?>\n<SCRIBUSCOLORS><COLOR RGB=\"#ff0000\" NAME=\"Red\"/></SCRIBUSCOLORS>",
         "colors.xml", unreadable},
        {"a ZIP archive of something else", QByteArray::fromHex("504b0506") + QByteArray(18, 0), "archive.zip", unreadable},
        {"text", "hello", "notes.txt", unreadable},
        {"nothing at all", "", "empty", unreadable},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(refusal([&] { read_palette(row.bytes, row.name); }), row.error);
    }
    // (16 << 20) + 1 is 16,777,217 bytes, one byte past 16 MiB, so the size refusal is expected
    // even though the name says .gpl.
    EXPECT_EQ(refusal([&] { read_palette(QByteArray((16 << 20) + 1, ' '), u"big.gpl"); }),
              QStringLiteral("This palette file is larger than 16 MiB."));
}

// GIMP reads a palette that is not valid UTF-8 as Latin-1; so does the GIMP row. The other
// text formats stay strict.
TEST(PaletteFormats, gimpPalettesThatAreNotUtf8_areReadAsLatin1)
{
    // One byte that is not valid UTF-8 makes the whole file read as Latin-1, which gives the
    // accented name shown. The text after the channels does not enter the palette.
    const NamedPalette got = read_palette("GIMP Palette\nName: Caf\xe9 cr\xe8me\n1 2 3 R\xf6tlich\n", u"old.gpl");
    EXPECT_EQ(got.name, QStringLiteral("Café crème"));
    EXPECT_EQ(got.palette, (Palette{{1, 2, 3}}));
    // A file that is valid UTF-8 is still read as UTF-8, and no file name is needed for it to be
    // recognised.
    EXPECT_EQ(read_palette("GIMP Palette\nName: Caf\xc3\xa9\n1 2 3\n").name, QStringLiteral("Café"));
}

}  // namespace
