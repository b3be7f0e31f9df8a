// LibreOffice palettes: the XML written, both roots that LibreOffice has used, every refusal,
// and the palettes LibreOffice ships.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <ostream>
#include <random>

using namespace colors;

namespace colors {
// Tests the .soc color-table format: soc_bytes writes a palette as XML under the newer root, and
// parse_soc reads either root or throws ValueError with one sentence, which read turns into an
// Outcome. Cases are built from the root and end constants plus entry, the same pieces the writer
// is expected to emit. A further test feeds a nested-entity document, and the last reads two data
// files.
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

// NOT_SOC means the root is not recognised, SOC_XML means it is recognised but the XML then
// breaks, and SOC_EMPTY means there are no colors.
const QString NOT_SOC = QStringLiteral("This is not a LibreOffice palette.");
const QString SOC_XML = QStringLiteral("This LibreOffice palette is damaged: it is not well-formed XML.");
const QString SOC_EMPTY = QStringLiteral("This LibreOffice palette has no colors.");

// Declares the prefixes that entries use. The same elements without these declarations are refused
// as not a palette.
const QByteArray NEW_ROOT =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ooo:color-table xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:ooo=\"http://openoffice.org/2004/office\">\n";
const QByteArray NEW_END = "</ooo:color-table>\n";
// The older root binds office and draw to other namespace URIs, but entries keep the same draw:
// names.
const QByteArray OLD_ROOT =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:color-table xmlns:office=\"http://openoffice.org/2000/office\" "
    "xmlns:draw=\"http://openoffice.org/2000/drawing\">\n";
const QByteArray OLD_END = "</office:color-table>\n";

// One self-closing draw:color element, indented and ending in a newline as the writer emits it.
QByteArray entry(const char *name, const char *value)
{
    return QByteArray("  <draw:color draw:name=\"") + name + "\" draw:color=\"" + value + "\"/>\n";
}

struct Outcome {
    std::optional<NamedPalette> file;
    QString error;
};

Outcome read(const QByteArray &bytes)
{
    try {
        return {parse_soc(bytes), {}};
    } catch (const ValueError &e) {
        return {std::nullopt, e.message()};
    }
}

QByteArray real_file(const char *name)
{
    // A failed open is recorded, but an empty array is still returned to the caller.
    QFile file(QStringLiteral(HUELOFT_TEST_DATA "/palettes/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

}  // namespace

TEST(LibreOfficePalette, writesTheNewerRootWithOneNamedColorPerSwatch)
{
    // Entry names use upper-case hex and values lower case: {0, 5, 255} is named #0005FF and
    // stored as #0005ff.
    EXPECT_EQ(soc_bytes({{139, 232, 216}, {0, 5, 255}}),
              NEW_ROOT + entry("#8BE8D8", "#8be8d8") + entry("#0005FF", "#0005ff") + NEW_END);
}

TEST(LibreOfficePalette, roundTripsRandomPalettes)
{
    std::mt19937 random(71);
    std::uniform_int_distribution<int> channel(0, 255);
    for (size_t size = 1; size <= 128; ++size) {
        Palette palette(size);
        for (Rgb &c : palette)
            c = {channel(random), channel(random), channel(random)};
        ASSERT_EQ(parse_soc(soc_bytes(palette)).palette, palette) << size;
    }
}

TEST(LibreOfficePalette, readsBothRootsAndRefusesWithOneSentenceEach)
{
    // All 129 entries share the name x, and the refusal counts 129, so entries with the same name
    // are not merged.
    QByteArray many = NEW_ROOT;
    for (int i = 0; i < 129; ++i)
        many += entry("x", "#010203");
    many += NEW_END;
    struct Row {
        const char *what;
        QByteArray bytes;
        Palette palette;
        QString error;
    };
    // An empty error marks a row that must be read. #0080ff gives 0, 128, 255, and upper-case
    // #FFFFFF is accepted. A prefix used without a declaration is refused as not a palette, while
    // a known root followed by a cut or a second element is damaged XML.
    const Row rows[] = {
        {"the newer root", NEW_ROOT + entry("A", "#0080ff") + entry("B", "#FFFFFF") + NEW_END, {{0, 128, 255}, {255, 255, 255}}, ""},
        {"the older root", OLD_ROOT + entry("A", "#0080FF") + OLD_END, {{0, 128, 255}}, ""},
        {"comments, other elements and a colour without a name",
         NEW_ROOT + "<!-- Green -->\n<draw:other/>\n<draw:color draw:color=\"#106802\"/>\n" + NEW_END, {{16, 104, 2}}, ""},
        {"another root", "<?xml version=\"1.0\"?><SCRIBUSCOLORS><COLOR RGB=\"#ff0000\"/></SCRIBUSCOLORS>", {}, NOT_SOC},
        {"not XML", "hello", {}, NOT_SOC},
        {"empty", "", {}, NOT_SOC},
        {"a color table without colors", NEW_ROOT + NEW_END, {}, SOC_EMPTY},
        {"cut short", NEW_ROOT + entry("A", "#0080ff"), {}, SOC_XML},
        {"content after the root", NEW_ROOT + entry("A", "#0080ff") + NEW_END + "<x/>", {}, SOC_XML},
        {"an undeclared prefix", "<ooo:color-table><draw:color draw:color=\"#000000\"/></ooo:color-table>", {}, NOT_SOC},
        {"a value of three digits", NEW_ROOT + entry("Short red", "#f00") + NEW_END, {},
         "The color “Short red” of this LibreOffice palette is not a #RRGGBB value."},
        {"a value in another form", NEW_ROOT + entry("Named", "red") + NEW_END, {},
         "The color “Named” of this LibreOffice palette is not a #RRGGBB value."},
        {"129 colors", many, {}, QStringLiteral("This palette has 129 colors; a Hueloft palette holds at most 128.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(row.bytes);
        EXPECT_EQ(got.error, row.error);
        if (got.file) {
            EXPECT_EQ(got.file->palette, row.palette);
            // Neither root carries a palette name, so the name read here is empty.
            EXPECT_EQ(got.file->name, QString());
        }
    }
}

// An entity that grows to millions of characters is refused, not expanded.
TEST(LibreOfficePalette, refusesEntityExpansionBombs)
{
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE t [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
    char previous = 'a';
    // Each of b to k repeats the entity before it five times, so &k; stands for 5^10 = 9,765,625
    // copies of a.
    for (char name = 'b'; name <= 'k'; ++name) {
        bomb += QByteArray("<!ENTITY ") + name + " \"" + QByteArray("&") + previous + ";" + QByteArray("&") + previous +
                ";" + QByteArray("&") + previous + ";&" + previous + ";&" + previous + ";\">\n";
        previous = name;
    }
    // Only the absence of a palette is checked, whatever the refusal says.
    bomb += "]>\n<ooo:color-table xmlns:ooo=\"o\" xmlns:draw=\"d\"><draw:color draw:name=\"&k;\" draw:color=\"#000000\"/>"
            "</ooo:color-table>";
    const Outcome got = read(bomb);
    EXPECT_FALSE(got.file);
}

// Two of the palettes LibreOffice ships: the newer root, and the older one.
TEST(LibreOfficePalette, readsRealFilesToTheirColors)
{
    // The newer-root file has 32 colors, checked at both ends and at the positions before the
    // last.
    const NamedPalette brand = parse_soc(real_file("libreoffice.soc"));
    ASSERT_EQ(brand.palette.size(), 32u);
    EXPECT_EQ(brand.palette.front(), (Rgb{0x10, 0x68, 0x02}));
    EXPECT_EQ(brand.palette[1], (Rgb{0x18, 0xa3, 0x03}));
    EXPECT_EQ(brand.palette[29], (Rgb{0xff, 0xd7, 0x4c}));
    EXPECT_EQ(brand.palette[30], (Rgb{0, 0, 0}));
    EXPECT_EQ(brand.palette.back(), (Rgb{255, 255, 255}));

    const NamedPalette old = parse_soc(real_file("compatibility.soc"));
    EXPECT_EQ(old.palette, (Palette{{255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {255, 0, 255}, {0, 0, 255}, {255, 0, 0},
                                    {0, 0, 128}, {0, 128, 128}, {0, 128, 0}, {128, 0, 128}, {128, 0, 0}, {128, 128, 0},
                                    {128, 128, 128}, {192, 192, 192}, {0, 0, 0}}));
    // format_of gets bytes only and must recognise both roots.
    for (const char *name : {"libreoffice.soc", "compatibility.soc"})
        EXPECT_EQ(format_of(real_file(name)), palette_format(u"soc")) << name;
}
