// The ZIP palettes: Krita palettes and Procreate swatches. The archives written, the layouts
// that the programs write, damaged archives and members that unpack to more than they should,
// every refusal, and real files.
#include "colors/colors.h"
#include "colors/palette_io.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <ostream>
#include <random>

using namespace colors;
using palette_io::ZipMember;

namespace colors {
// Tests two ZIP-based palette formats: kpl_bytes and parse_kpl write and read an archive holding
// colorset.xml, and swatches_bytes and parse_swatches write and read an archive holding JSON
// swatches given as hue, saturation and brightness. Fixtures build archives with
// palette_io::zip_bytes from XML pieces (colorset, swatch, rgb) or Qt JSON values (hsb, named,
// swatches), and read passes them to whichever reader it is given. with_flipped_byte, put_le32 and
// bomb change an archive after it is written: a changed data byte breaks its CRC, and rewritten
// size fields make a member misstate its unpacked size. PrintTo lets gtest show Rgb values.
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

// NOT_ means the input is not recognised as the format, _DAMAGED that the ZIP data cannot be read,
// _XML or _JSON that the member does not parse, and _EMPTY that there are no colors. The two size
// messages separate the unpacked size from the packed size.
const QString NOT_KPL = QStringLiteral("This is not a Krita palette.");
const QString KPL_DAMAGED = QStringLiteral("This Krita palette is damaged: its ZIP data cannot be read.");
const QString KPL_XML = QStringLiteral("This Krita palette is damaged: its colorset.xml is not well-formed XML.");
const QString KPL_EMPTY = QStringLiteral("This Krita palette has no colors.");
const QString NOT_SWATCHES = QStringLiteral("This is not a Procreate swatches file.");
const QString SWATCHES_DAMAGED = QStringLiteral("This Procreate swatches file is damaged: its ZIP data cannot be read.");
const QString SWATCHES_JSON = QStringLiteral("This Procreate swatches file is damaged: it holds no palette in JSON.");
const QString SWATCHES_EMPTY = QStringLiteral("This Procreate palette has no colors.");
const QString UNPACKED_TOO_LARGE =
    QStringLiteral("This palette file is larger than 16 MiB once unpacked.");
const QString TOO_LARGE = QStringLiteral("This palette file is larger than 16 MiB.");

struct Outcome {
    std::optional<NamedPalette> file;
    QString error;
};

// The reader is passed as a function pointer so both formats share one helper. Only ValueError is
// caught.
Outcome read(NamedPalette (*reader)(const QByteArray &), const QByteArray &bytes)
{
    const QByteArray exact(bytes.constData(), bytes.size());
    try {
        return {reader(exact), {}};
    } catch (const ValueError &e) {
        return {std::nullopt, e.message()};
    }
}

QByteArray real_file(const char *name)
{
    QFile file(QStringLiteral(HUELOFT_TEST_DATA "/palettes/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Every channel is drawn uniformly from 0 to 255. The caller's generator advances, so successive
// calls give different palettes.
Palette random_palette(std::mt19937 &random, size_t size)
{
    std::uniform_int_distribution<int> channel(0, 255);
    Palette palette(size);
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

// An archive whose members are stored, not compressed, with one byte of `marker` flipped: the
// member's CRC no longer matches.
QByteArray with_flipped_byte(std::vector<ZipMember> members, const QByteArray &marker)
{
    // Stored members keep their bytes verbatim, so the marker can be found by a plain search. A
    // compressed member would not contain it.
    for (ZipMember &m : members)
        m.compress = false;
    QByteArray bytes = palette_io::zip_bytes(members);
    // indexOf takes the first occurrence, so the marker must appear only in member data, never in
    // a file name.
    const qsizetype at = bytes.indexOf(marker);
    EXPECT_GE(at, 0);
    // XOR with 0x20 changes one bit after the member's CRC was recorded, so the reader finds a
    // mismatch.
    bytes[at] = char(bytes[at] ^ 0x20);
    return bytes;
}

// The 4-byte little-endian field at `at`.
void put_le32(QByteArray &bytes, qsizetype at, uint32_t v)
{
    // Lowest byte first: v = 100 writes 100, 0, 0, 0.
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = char((v >> (8 * k)) & 0xFF);
}

// An archive of one deflated member of 2 MiB whose headers, local and central, claim `claimed`
// bytes once unpacked.
QByteArray bomb(const QString &name, const QByteArray &start, std::optional<uint32_t> claimed)
{
    // 17 << 20 = 17,825,792 spaces is more than 16 << 20 = 16,777,216 once unpacked. Spaces
    // deflate to little, so the refusals show the archive stays under the packed limit.
    QByteArray content = start + QByteArray(17 << 20, ' ');
    QByteArray bytes = palette_io::zip_bytes({{name, content}});
    if (claimed) {
        const qsizetype local = bytes.indexOf("PK\x03\x04");
        const qsizetype central = bytes.indexOf("PK\x01\x02");
        // In the ZIP format the uncompressed size sits 22 bytes into the local file header and 24
        // bytes into the central directory header. Both are rewritten so they agree with each
        // other but not with the data.
        put_le32(bytes, local + 22, *claimed);
        put_le32(bytes, central + 24, *claimed);
    }
    return bytes;
}

// ---- Krita palette fixtures --------------------------------------------------------------------

QByteArray kpl(const QByteArray &colorset)
{
    // The mimetype member is stored, not compressed, and placed first. profiles.xml holds an empty
    // Profiles element.
    return palette_io::zip_bytes({{QStringLiteral("mimetype"), "krita/x-colorset", false},
                                  {QStringLiteral("colorset.xml"), colorset},
                                  {QStringLiteral("profiles.xml"), "<Profiles/>"}});
}

// The root is named Set and has 4 columns and 2 rows; the columns value decides which positions
// are off the grid. root lets a row try another element name.
QByteArray colorset(const QByteArray &body, const QByteArray &root = "ColorSet")
{
    return "<" + root + " version=\"2.0\" name=\"Set\" comment=\"\" columns=\"4\" rows=\"2\">\n" + body + "</" + root + ">\n";
}

// Position is written with row first and column second, and only when given.
QByteArray swatch(const char *name, const QByteArray &color, std::optional<std::pair<int, int>> position = std::nullopt)
{
    QByteArray out = QByteArray("<ColorSetEntry name=\"") + name + "\" id=\"x\" spot=\"false\" bitdepth=\"U8\">" + color;
    if (position)
        out += "<Position row=\"" + QByteArray::number(position->first) + "\" column=\"" +
               QByteArray::number(position->second) + "\"/>";
    return out + "</ColorSetEntry>\n";
}

QByteArray rgb(double r, double g, double b, const char *space = "sRGB-elle-V2-srgbtrc.icc")
{
    // 17 significant digits carry a double through text unchanged, so values such as 1.0000001
    // reach the reader exactly.
    return "<RGB r=\"" + QByteArray::number(r, 'g', 17) + "\" g=\"" + QByteArray::number(g, 'g', 17) + "\" b=\"" +
           QByteArray::number(b, 'g', 17) + "\" space=\"" + space + "\"/>";
}

// Channel n is written as n / 255, e.g. 128 gives 0.50196…, and the reader must bring it back to
// n.
QByteArray rgb8(int r, int g, int b) { return rgb(r / 255.0, g / 255.0, b / 255.0); }

// The start of a colorset whose name is an entity that grows tenfold at each of nine levels.
QByteArray laughs()
{
    // l0 is a short word, and each level from l1 to l9 holds ten references to the level below, so
    // &l9; would stand for 10^9 copies.
    QByteArray doctype = "<!DOCTYPE ColorSet [<!ENTITY l0 \"laugh\">";
    for (int level = 1; level <= 9; ++level) {
        doctype += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            doctype += "&l" + QByteArray::number(level - 1) + ";";
        doctype += "\">";
    }
    // Only the DOCTYPE and the opening root are returned; callers add entries and the closing tag.
    return doctype + "]><ColorSet name=\"&l9;\">";
}

// ---- Procreate swatches fixtures ---------------------------------------------------------------

QJsonObject hsb(double h, double s, double b, double alpha = 1)
{
    // colorSpace 0 is what the writer emits; the refusal table shows 1 is refused as not sRGB.
    return {{QStringLiteral("hue"), h}, {QStringLiteral("saturation"), s}, {QStringLiteral("brightness"), b},
            {QStringLiteral("alpha"), alpha}, {QStringLiteral("colorSpace"), 0}};
}

QByteArray swatches(const QJsonValue &document, const QString &member = QStringLiteral("Swatches.json"))
{
    // QJsonDocument takes an array or an object, so the value is split by kind. member lets a row
    // store the JSON under another name.
    const QByteArray json = document.isArray() ? QJsonDocument(document.toArray()).toJson()
                                               : QJsonDocument(document.toObject()).toJson();
    return palette_io::zip_bytes({{member, json}});
}

QJsonObject named(const QString &name, const QJsonArray &list)
{
    // A palette object, which the reader accepts alone or as the first item of an array.
    return {{QStringLiteral("name"), name}, {QStringLiteral("swatches"), list}};
}

}  // namespace

// ---- Krita palette -------------------------------------------------------------------------------

TEST(KritaPalette, writesTheMimetypeStoredFirst_thenTheColorSetAndNoProfiles)
{
    // The slice starts at 30 because a ZIP local file header is 30 bytes before the member name. 8
    // + 16 covers the name and the stored content, which follow each other only when there is no
    // extra field.
    const QByteArray bytes = kpl_bytes(QStringLiteral("Sea & sky"), {{139, 232, 216}, {0, 0, 255}});
    // The mimetype is stored uncompressed at the very start, where programs look for it.
    EXPECT_EQ(bytes.mid(30, 8 + 16), "mimetypekrita/x-colorset");
    // Two writes of the same palette must give identical bytes, so nothing that varies between
    // calls may enter the archive.
    EXPECT_EQ(bytes, kpl_bytes(QStringLiteral("Sea & sky"), {{139, 232, 216}, {0, 0, 255}}));
    EXPECT_EQ(palette_io::zip_member_names(bytes),
              (QStringList{QStringLiteral("mimetype"), QStringLiteral("colorset.xml"), QStringLiteral("profiles.xml")}));
    // & in the name is escaped as &amp;, 2 colors get 16 columns and 1 row, entries are named by
    // upper-case hex, and components keep five significant digits with no space attribute.
    EXPECT_EQ(*palette_io::zip_member(bytes, QStringLiteral("colorset.xml"), QString()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<ColorSet version=\"2.0\" name=\"Sea &amp; sky\" comment=\"\" columns=\"16\" rows=\"1\">\n"
              " <ColorSetEntry name=\"#8BE8D8\"><RGB r=\"0.5451\" g=\"0.9098\" b=\"0.84706\"/></ColorSetEntry>\n"
              " <ColorSetEntry name=\"#0000FF\"><RGB r=\"0\" g=\"0\" b=\"1\"/></ColorSetEntry>\n"
              "</ColorSet>\n");
}

TEST(KritaPalette, roundTripsRandomPalettesAndNames)
{
    std::mt19937 random(91);
    // Sizes go 1, 4, …, 127 in steps of 3.
    for (size_t size = 1; size <= 128; size += 3) {
        const Palette palette = random_palette(random, size);
        // XML attribute-value normalization turns a literal tab, CR or LF into a space, so this
        // name only comes back if the writer escapes them, along with <, & and both quote marks.
        const QString name = QStringLiteral("Krita <%1> & “more”\t\"x\"\r\n🎨").arg(size);
        const NamedPalette back = parse_kpl(kpl_bytes(name, palette));
        ASSERT_EQ(back.palette, palette) << size;
        ASSERT_EQ(back.name, name);
    }
}

TEST(KritaPalette, readsTheLayoutsThatKritaWrites)
{
    // Row five: 0.50196 × 255 ≈ 128.0 and 0.25098 × 255 ≈ 64.0; 1.0000001 and 2 clamp to 255, -0.5
    // to 0, and 0.0019 × 255 = 0.48 rounds to 0.
    struct Row {
        const char *what;
        QByteArray colorset;
        Palette palette;
    };
    // Row one: entries written a, c, b, d at (0,0), (1,0), (0,1), (1,1) come out a, b, c, d,
    // ordered by row and then column. Row two: ungrouped a and b come first, then group G ordered
    // by its own positions. Row three: a at row 3 still counts as placed though the root says 2
    // rows, while o at column 4 of 4 is off the grid and follows x in document order.
    const Row rows[] = {
        {"entries column by column, placed row by row",
         colorset(swatch("a", rgb8(1, 1, 1), {{0, 0}}) + swatch("c", rgb8(3, 3, 3), {{1, 0}}) +
                  swatch("b", rgb8(2, 2, 2), {{0, 1}}) + swatch("d", rgb8(4, 4, 4), {{1, 1}})),
         {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}},
        {"groups after the ungrouped colors, each in its own grid",
         colorset(swatch("a", rgb8(1, 1, 1), {{0, 0}}) + "<Group name=\"G\" rows=\"1\">" + swatch("g2", rgb8(6, 6, 6), {{0, 1}}) +
                  swatch("g1", rgb8(5, 5, 5), {{0, 0}}) + "</Group>" + swatch("b", rgb8(2, 2, 2), {{0, 1}})),
         {{1, 1, 1}, {2, 2, 2}, {5, 5, 5}, {6, 6, 6}}},
        {"entries without a place, or off the grid, after the placed ones",
         colorset(swatch("x", rgb8(9, 9, 9)) + swatch("o", rgb8(8, 8, 8), {{0, 4}}) + swatch("a", rgb8(1, 1, 1), {{3, 0}})),
         {{1, 1, 1}, {9, 9, 9}, {8, 8, 8}}},
        {"the sRGB tag, other sRGB profiles and none",
         colorset(swatch("a", "<sRGB r=\"1\" g=\"0\" b=\"0\"/>") + swatch("b", rgb(0, 1, 0, "sRGB built-in")) +
                  swatch("c", rgb(0, 0, 1, "")) + swatch("d", rgb(0, 0, 0, "sRGB IEC61966-2.1"))),
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}},
        {"16-bit and float values, and values beyond the range",
         colorset(swatch("a", rgb(0.50196, 0.25098, 1.0000001)) + swatch("b", rgb(-0.5, 2, 0.0019))),
         {{128, 64, 255}, {0, 255, 0}}},
        {"the root in other cases, other elements left alone",
         colorset("<Comment>x</Comment>" + swatch("a", rgb8(7, 8, 9)), "Colorset"), {{7, 8, 9}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_kpl, kpl(row.colorset));
        ASSERT_TRUE(got.file) << got.error.toStdString();
        EXPECT_EQ(got.file->palette, row.palette);
        // Every fixture root has name="Set", so each layout must read that name.
        EXPECT_EQ(got.file->name, "Set");
    }
}

TEST(KritaPalette, refusesWithOneSentenceEach)
{
    // 129 entries with red values 0 to 128, one over the limit.
    QByteArray many;
    for (int i = 0; i < 129; ++i)
        many += swatch("s", rgb8(i, 0, 0));
    // One valid color. It is the base for the damaged and oversized rows, so each of those fails
    // only for its own reason.
    const QByteArray good = colorset(swatch("a", rgb8(1, 2, 3)));
    // The bomb row keeps honest headers, so its 17 MiB member is refused as too large once
    // unpacked. The last row appends 16 MiB of zero bytes after a whole archive and is refused for
    // its packed size.
    struct Row {
        const char *what;
        QByteArray bytes;
        QString error;
    };
    // Input that is not ZIP, lacks colorset.xml or has another root is not recognised. A
    // recognised colorset.xml that does not parse, including one with DTD entities, is damaged
    // XML. Every color must then be RGB in an accepted profile with three numeric values: one CMYK
    // entry refuses the whole file, an unknown model is named in the message, and a profile with
    // sRGB in its name but g10 is still refused.
    const Row rows[] = {
        {"not a ZIP archive", "hello", NOT_KPL},
        {"empty", {}, NOT_KPL},
        {"an archive without colorset.xml", palette_io::zip_bytes({{QStringLiteral("other.xml"), good}}), NOT_KPL},
        {"colorset.xml that is not XML", kpl("no xml"), KPL_XML},
        {"colorset.xml cut short", kpl(good.chopped(5)), KPL_XML},
        {"another root", kpl("<Palette/>"), NOT_KPL},
        // Entities of a DTD are never expanded or loaded: a file cannot read another one.
        {"an external entity",
         kpl(QByteArray("<!DOCTYPE ColorSet [<!ENTITY x SYSTEM \"/etc/hostname\">]><ColorSet name=\"&x;\">") +
             swatch("a", rgb8(1, 2, 3)) + "</ColorSet>"),
         KPL_XML},
        {"entities that grow without end", kpl(laughs() + swatch("a", rgb8(1, 2, 3)) + "</ColorSet>"), KPL_XML},
        {"no colors", kpl(colorset({})), KPL_EMPTY},
        {"a CMYK color", kpl(colorset(swatch("a", rgb8(1, 2, 3)) + swatch("Cyan", "<CMYK c=\"1\" m=\"0\" y=\"0\" k=\"0\"/>"))),
         QStringLiteral("This Krita palette holds CMYK colors; Hueloft reads only RGB ones.")},
        {"a Lab color", kpl(colorset(swatch("L", "<Lab L=\"50\" a=\"0\" b=\"0\"/>"))),
         QStringLiteral("This Krita palette holds Lab colors; Hueloft reads only RGB ones.")},
        {"a gray color", kpl(colorset(swatch("G", "<Gray g=\"0.5\"/>"))),
         QStringLiteral("This Krita palette holds gray colors; Hueloft reads only RGB ones.")},
        {"an unknown model", kpl(colorset(swatch("G", "<Odd v=\"0.5\"/>"))),
         QStringLiteral("This Krita palette holds “Odd” colors; Hueloft reads only RGB ones.")},
        {"a linear profile", kpl(colorset(swatch("a", rgb(1, 0, 0, "sRGB-elle-V2-g10.icc")))),
         QStringLiteral("This Krita palette holds colors in the profile “sRGB-elle-V2-g10.icc”; Hueloft reads only sRGB ones.")},
        {"another profile", kpl(colorset(swatch("a", rgb(1, 0, 0, "ACEScg-elle-V4.icc")))),
         QStringLiteral("This Krita palette holds colors in the profile “ACEScg-elle-V4.icc”; Hueloft reads only sRGB ones.")},
        {"a value that is no number", kpl(colorset(swatch("Odd one", "<RGB r=\"x\" g=\"0\" b=\"0\"/>"))),
         QStringLiteral("The color “Odd one” of this Krita palette has no valid RGB values.")},
        {"a missing value", kpl(colorset(swatch("Odd one", "<RGB r=\"1\" g=\"0\"/>"))),
         QStringLiteral("The color “Odd one” of this Krita palette has no valid RGB values.")},
        {"an entry without a color", kpl(colorset(swatch("Empty", "<Position row=\"0\" column=\"0\"/>"))),
         QStringLiteral("The color “Empty” of this Krita palette has no valid RGB values.")},
        {"129 colors", kpl(colorset(many)), QStringLiteral("This palette has 129 colors; a Hueloft palette holds at most 128.")},
        {"a member whose CRC does not match",
         with_flipped_byte({{QStringLiteral("colorset.xml"), good}}, "ColorSetEntry"), KPL_DAMAGED},
        {"a member that unpacks to more than 16 MiB", bomb(QStringLiteral("colorset.xml"), good, std::nullopt),
         UNPACKED_TOO_LARGE},
        {"more than 16 MiB", kpl(good) + QByteArray(16 << 20, '\0'), TOO_LARGE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_kpl, row.bytes);
        EXPECT_EQ(got.error, row.error);
        EXPECT_FALSE(got.file);
    }
}

// A member that claims a few bytes and unpacks to megabytes is stopped at the limit.
TEST(KritaPalette, aMemberThatLiesAboutItsSize_isStoppedAtTheLimit)
{
    // The headers claim 100 bytes for a member that inflates to over 17 MiB. Either the limit
    // stops unpacking or the size mismatch marks the archive damaged. The colorset has no colors,
    // so a reader that unpacked everything would end at KPL_EMPTY and fail this check.
    const Outcome got = read(parse_kpl, bomb(QStringLiteral("colorset.xml"), colorset({}), 100));
    ASSERT_FALSE(got.file);
    EXPECT_TRUE(got.error == UNPACKED_TOO_LARGE || got.error == KPL_DAMAGED) << got.error.toStdString();
}

// Krita's own test palette holds no colors: it is known as a Krita palette and refused as empty.
TEST(KritaPalette, readsARealFile)
{
    // format_of recognises the file from its bytes alone, yet the reader refuses it as empty.
    const QByteArray bytes = real_file("krita.kpl");
    EXPECT_EQ(format_of(bytes), palette_format(u"kpl"));
    EXPECT_EQ(read(parse_kpl, bytes).error, KPL_EMPTY);
}

// ---- Procreate swatches --------------------------------------------------------------------------

TEST(ProcreateSwatches, writesSwatchesJsonAsAnArrayOfOnePalette)
{
    // Red is hue 0, saturation 1, brightness 1. {0, 0, 128} is hue 240/360, saturation 1 and
    // brightness 128/255, compared as exact doubles.
    const QByteArray bytes = swatches_bytes(QStringLiteral("Warm"), {{255, 0, 0}, {0, 0, 128}});
    EXPECT_EQ(palette_io::zip_member_names(bytes), QStringList{QStringLiteral("Swatches.json")});
    const QJsonDocument document =
        QJsonDocument::fromJson(*palette_io::zip_member(bytes, QStringLiteral("Swatches.json"), QString()));
    ASSERT_TRUE(document.isArray());
    ASSERT_EQ(document.array().size(), 1);
    const QJsonObject palette = document.array().first().toObject();
    EXPECT_EQ(palette.value(QStringLiteral("name")).toString(), "Warm");
    const QJsonArray list = palette.value(QStringLiteral("swatches")).toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject(), hsb(0, 1, 1));
    EXPECT_EQ(list[1].toObject(), hsb(240.0 / 360.0, 1, 128 / 255.0));
}

TEST(ProcreateSwatches, roundTripsUpTo30ColorsAndEveryChannelValue)
{
    std::mt19937 random(101);
    // Every size up to the writer's limit. The name carries the size, so names are checked too.
    for (size_t size = 1; size <= PROCREATE_MAX_COLORS; ++size) {
        const Palette palette = random_palette(random, size);
        const NamedPalette back = parse_swatches(swatches_bytes(QStringLiteral("Procreate %1").arg(size), palette));
        ASSERT_EQ(back.palette, palette) << size;
        ASSERT_EQ(back.name, QStringLiteral("Procreate %1").arg(size));
    }
    for (int v = 0; v < 256; v += 10) {
        // v goes 0, 10, …, 250. In the last color green is v + 1 (v < 255 holds for each v here),
        // so hue and saturation must be kept finely enough to bring back a one-unit difference
        // from gray.
        const Palette palette = {{v, v, v}, {v, 255 - v, 0}, {255, v, 255 - v}, {v, 0, v / 2}, {v, v + (v < 255), v}};
        ASSERT_EQ(parse_swatches(swatches_bytes(QStringLiteral("x"), palette)).palette, palette) << v;
    }
}

TEST(ProcreateSwatches, writingMoreThan30Colors_isRefusedWithTheLimit)
{
    try {
        swatches_bytes(QStringLiteral("Big"), Palette(31));
        // Reached only if no exception was thrown.
        FAIL() << "accepted";
    } catch (const ValueError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A Procreate palette holds at most 30 colors; this one has 31."));
    }
}

TEST(ProcreateSwatches, readsTheLayoutsThatProcreateWrites)
{
    struct Row {
        const char *what;
        QByteArray bytes;
        QString name;
        Palette palette;
        int not_opaque = 0;
    };
    // hsb(1.0 / 3, 1, 1) is pure green, and hsb(0, 0, 0.5) gives 127.5, rounded to 128. Null
    // places are skipped. Hue 1 is a full turn and equals red, and saturation 2 with brightness -1
    // clamps to black. The member is found in any case and under another .json name, and a swatch
    // without colorSpace is accepted.
    const Row rows[] = {
        {"an array of palettes: the first is read",
         swatches(QJsonArray{named("One", {hsb(0, 1, 1)}), named("Two", {hsb(0, 0, 0)})}), "One", {{255, 0, 0}}},
        {"the palette alone, with empty places",
         swatches(named("Alone", {QJsonValue(), hsb(1.0 / 3, 1, 1), QJsonValue(), hsb(0, 0, 0.5)})), "Alone",
         {{0, 255, 0}, {128, 128, 128}}},
        {"alpha below 1 is counted", swatches(named("A", {hsb(0, 0, 1, 0.5), hsb(0, 0, 1, 1)})), "A",
         {{255, 255, 255}, {255, 255, 255}}, 1},
        {"a hue of a full turn, values beyond the range",
         swatches(named("H", {hsb(1, 1, 1), hsb(0, 2, -1)})), "H", {{255, 0, 0}, {0, 0, 0}}},
        {"the member name in another case", swatches(named("C", {hsb(0, 0, 0)}), QStringLiteral("SWATCHES.JSON")), "C",
         {{0, 0, 0}}},
        {"another JSON member", swatches(named("D", {hsb(0, 0, 0)}), QStringLiteral("palette.json")), "D", {{0, 0, 0}}},
        {"no colorSpace", palette_io::zip_bytes({{QStringLiteral("Swatches.json"),
                                                  R"([{"name": "N", "swatches": [{"hue": 0, "saturation": 0, "brightness": 1}]}])"}}),
         "N", {{255, 255, 255}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_swatches, row.bytes);
        ASSERT_TRUE(got.file) << got.error.toStdString();
        EXPECT_EQ(got.file->name, row.name);
        EXPECT_EQ(got.file->palette, row.palette);
        EXPECT_EQ(got.file->not_opaque, row.not_opaque);
    }
}

TEST(ProcreateSwatches, refusesWithOneSentenceEach)
{
    QJsonArray many;
    for (int i = 0; i < 129; ++i)
        many.append(hsb(0, 0, 0));
    // A valid one-swatch palette as raw text; its word brightness is the marker in the CRC row.
    const QByteArray good = R"([{"name": "G", "swatches": [{"hue": 0, "saturation": 0, "brightness": 1}]}])";
    struct Row {
        const char *what;
        QByteArray bytes;
        QString error;
    };
    // Swatch numbers count from 1 and include null places, so in [null, {...}] the incomplete
    // swatch is number 2. An object root is accepted, so the number row fails on its swatch. An
    // empty array holds no palette, while a palette of only nulls is refused as having no colors.
    const Row rows[] = {
        {"not a ZIP archive", "hello", NOT_SWATCHES},
        {"an archive without JSON", palette_io::zip_bytes({{QStringLiteral("readme.txt"), "x"}}), NOT_SWATCHES},
        {"not JSON", palette_io::zip_bytes({{QStringLiteral("Swatches.json"), "[{"}}), SWATCHES_JSON},
        {"no swatches list", palette_io::zip_bytes({{QStringLiteral("Swatches.json"), R"([{"name": "x"}])"}}), SWATCHES_JSON},
        {"an empty array", palette_io::zip_bytes({{QStringLiteral("Swatches.json"), "[]"}}), SWATCHES_JSON},
        {"no colors", swatches(named("E", {QJsonValue(), QJsonValue()})), SWATCHES_EMPTY},
        {"a swatch without brightness",
         palette_io::zip_bytes({{QStringLiteral("Swatches.json"), R"([{"swatches": [null, {"hue": 0, "saturation": 0}]}])"}}),
         QStringLiteral("Swatch 2 of this Procreate palette has no valid hue, saturation and brightness.")},
        {"a swatch that is a number", palette_io::zip_bytes({{QStringLiteral("Swatches.json"), R"({"swatches": [5]})"}}),
         QStringLiteral("Swatch 1 of this Procreate palette has no valid hue, saturation and brightness.")},
        {"a swatch in another color space",
         palette_io::zip_bytes({{QStringLiteral("Swatches.json"),
                                 R"({"swatches": [{"hue": 0, "saturation": 0, "brightness": 1, "colorSpace": 1}]})"}}),
         QStringLiteral("Swatch 1 of this Procreate palette is not an sRGB color.")},
        {"129 colors", swatches(named("M", many)), QStringLiteral("This palette has 129 colors; a Hueloft palette holds at most 128.")},
        {"a member whose CRC does not match", with_flipped_byte({{QStringLiteral("Swatches.json"), good}}, "brightness"),
         SWATCHES_DAMAGED},
        {"a member that unpacks to more than 16 MiB", bomb(QStringLiteral("Swatches.json"), good, std::nullopt),
         UNPACKED_TOO_LARGE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_swatches, row.bytes);
        EXPECT_EQ(got.error, row.error);
        EXPECT_FALSE(got.file);
    }
}

// A palette of the npm package procreate-swatches: 30 colors in the older array layout.
TEST(ProcreateSwatches, readsARealFileToItsColors)
{
    const QByteArray bytes = real_file("Pantone_2019.swatches");
    const NamedPalette got = parse_swatches(bytes);
    EXPECT_EQ(got.name, "Pantone 2019");
    // The last swatch repeats the first color, 255, 111, 97, and both are kept, so duplicates are
    // not dropped.
    EXPECT_EQ(got.palette, (Palette{{255, 111, 97}, {252, 143, 155}, {229, 89, 130}, {232, 129, 166}, {158, 68, 110},
                                    {252, 158, 33}, {221, 121, 62}, {254, 161, 102}, {127, 57, 47}, {194, 135, 123},
                                    {237, 170, 134}, {234, 102, 118}, {248, 162, 157}, {204, 166, 127}, {216, 185, 152},
                                    {213, 215, 23}, {125, 93, 153}, {163, 39, 87}, {0, 132, 161}, {1, 101, 107},
                                    {0, 124, 183}, {238, 109, 138}, {181, 186, 182}, {24, 74, 69}, {113, 106, 77},
                                    {154, 151, 56}, {167, 93, 103}, {167, 155, 130}, {74, 72, 67}, {255, 111, 97}}));
    EXPECT_EQ(got.not_opaque, 0);
    // format_of recognises the archive from its bytes alone.
    EXPECT_EQ(format_of(bytes), palette_format(u"swatches"));
}
