// Palette files of other programs: GIMP palette text and Adobe swatch exchange bytes,
// written and read back, real-world layouts built as small fixtures, and every refusal.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>

using namespace colors;

namespace colors {
// Defined in namespace colors so that gtest finds it by argument-dependent lookup and prints Rgb
// values as (r, g, b).
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

// Prints QString values as quoted text in gtest failure messages.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Compared whole against the readers' ValueError messages, so the wording here must match the
// readers exactly.
const QString NOT_GPL = QStringLiteral("This is not a GIMP palette: its first line must read “GIMP Palette”.");
const QString GPL_EMPTY = QStringLiteral("This GIMP palette has no colors.");
const QString NOT_ASE = QStringLiteral("This is not an Adobe swatch exchange file.");
const QString ASE_CUT = QStringLiteral("This swatch file is damaged: a block runs past the end of its data.");
const QString ASE_EMPTY = QStringLiteral("This swatch file has no colors.");

QString too_many(int count)
{
    return QStringLiteral("This palette has %1 colors; a Hueloft palette holds at most 128.").arg(count);
}

// What a reader made of its input: the palette, or the sentence it refused with.
struct Outcome {
    std::optional<NamedPalette> file;
    QString error;
};

// Input is the reader's own parameter type. remove_cvref_t lets one helper serve readers that take
// their input by value or by const reference.
template <typename Input>
Outcome read(NamedPalette (*reader)(Input), const std::remove_cvref_t<Input> &input)
{
    try {
        // Only ValueError is turned into a refusal. Any other exception fails the test.
        return {reader(input), {}};
    } catch (const ValueError &e) {
        return {std::nullopt, e.message()};
    }
}

// Three uniform draws per color in r, g, b order, so a fixed seed gives the same palettes on every
// run.
Palette random_palette(std::mt19937 &random, size_t size)
{
    std::uniform_int_distribution<int> channel(0, 255);
    Palette palette(size);
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

// ---- Adobe swatch exchange fixtures, byte by byte --------------------------------------------

void u16(QByteArray &out, uint16_t v)
{
    out += char(v >> 8);
    out += char(v & 0xFF);
}

// Writes a 32-bit value as two big-endian halves, high half first, so 8 becomes 00 00 00 08.
void u32(QByteArray &out, uint32_t v)
{
    u16(out, uint16_t(v >> 16));
    u16(out, uint16_t(v));
}

// The length counts UTF-16 units plus the closing NUL. For example, "Hi" gives 3, then two units,
// then 0: eight bytes in all, the group length expected below.
QByteArray name_field(const QString &name)
{
    QByteArray out;
    u16(out, uint16_t(name.size() + 1));
    for (QChar c : name)
        u16(out, c.unicode());
    u16(out, 0);
    return out;
}

// A swatch exchange file built one block at a time. The count in the header is whatever
// the test says, since readers must not trust it.
struct Ase {
    // The bytes of every block added so far, in order.
    QByteArray blocks;
    // Counts every block added, group starts and ends included, and is used as the header count
    // unless bytes() is given another.
    uint32_t count = 0;

    // A block is a 16-bit type, a 32-bit length and then the content. Passing a length that
    // differs from the content size builds damaged files.
    Ase &block(uint16_t type, const QByteArray &content, std::optional<uint32_t> length = std::nullopt)
    {
        u16(blocks, type);
        u32(blocks, length.value_or(uint32_t(content.size())));
        blocks += content;
        ++count;
        return *this;
    }
    // Group start 0xC001 carries a name field; group end 0xC002 carries nothing.
    Ase &group(const QString &name) { return block(0xC001, name_field(name)); }
    Ase &end() { return block(0xC002, {}); }
    // QByteArray(model, 4) takes exactly four characters, so a three-letter model such as "RGB "
    // needs its trailing space. Each float is written as its IEEE bits, big-endian, and the last
    // 16-bit word is the color type, 2 unless given.
    Ase &color(const QString &name, const char *model, std::initializer_list<float> values, uint16_t type = 2)
    {
        QByteArray content = name_field(name);
        content += QByteArray(model, 4);
        for (float v : values)
            u32(content, std::bit_cast<uint32_t>(v));
        u16(content, type);
        return block(0x0001, content);
    }
    // Channels become fractions of 255. For example, 51 gives 0.2f, and that is read back as 51.
    Ase &rgb(int r, int g, int b) { return color(QStringLiteral("s"), "RGB ", {r / 255.0f, g / 255.0f, b / 255.0f}); }

    // A 12-byte header: the four magic bytes, a version of 1 and 0, and the block count, followed
    // by the blocks.
    QByteArray bytes(std::optional<uint32_t> declared = std::nullopt) const
    {
        QByteArray out("ASEF");
        u16(out, 1);
        u16(out, 0);
        u32(out, declared.value_or(count));
        return out + blocks;
    }
};

}  // namespace

// ---- GIMP palette --------------------------------------------------------------------------

TEST(GimpPalette, writesHeaderNameColumnsAndOneAlignedLinePerColor)
{
    // Each channel is right-aligned to three characters, then a tab and the color in uppercase
    // hex.
    const Palette palette = {{139, 232, 216}, {0, 5, 255}, {16, 21, 31}};
    EXPECT_EQ(gpl_text(QStringLiteral("My first palette"), palette),
              "GIMP Palette\n"
              "Name: My first palette\n"
              "Columns: 8\n"
              "#\n"
              "139 232 216\t#8BE8D8\n"
              "  0   5 255\t#0005FF\n"
              " 16  21  31\t#10151F\n");
    // A line break in the name would start a color line of its own.
    EXPECT_TRUE(gpl_text(QStringLiteral("two\nlines"), palette).startsWith("GIMP Palette\nName: two lines\n"));
}

TEST(GimpPalette, readsTheLayoutsThatProgramsWrite)
{
    struct Row {
        const char *what;
        QString text;
        QString name;
        Palette palette;
    };
    // The rows cover line ends of LF, lone CR and CR LF, as well as a missing final break. The
    // name is trimmed, and a color's own name after its three numbers is ignored. "0255" reads as
    // 255. "Name:" with nothing after it gives an empty name. A byte-order mark is skipped before
    // the first line, and white space after the header is allowed.
    const Row rows[] = {
        {"as written here", gpl_text(QStringLiteral("Sea"), {{1, 2, 3}, {4, 5, 6}}), "Sea", {{1, 2, 3}, {4, 5, 6}}},
        {"old file without a name", "GIMP Palette\n#\n255 0 0 Red\n0 0 255\n", "", {{255, 0, 0}, {0, 0, 255}}},
        {"tabs and several spaces", "GIMP Palette\nName: T\n  7\t\t8    9\tsome name\n10 11 12\t\n", "T",
         {{7, 8, 9}, {10, 11, 12}}},
        {"lone CR line ends", "GIMP Palette\rName: Old\r1 2 3\r", "Old", {{1, 2, 3}}},
        {"CR LF and no final break", "GIMP Palette\r\nName:  Warm tones \r\nColumns: 4\r\n1 2 3\r\n4 5 6",
         "Warm tones", {{1, 2, 3}, {4, 5, 6}}},
        {"names with spaces and beyond ASCII", "GIMP Palette\nName: Café “crème” 🎨\n9 9 9 Dark gray — ünter\n",
         "Café “crème” 🎨", {{9, 9, 9}}},
        {"comments and blank lines anywhere", "GIMP Palette\n\n# made by hand\nName: C\n \t \n  # indented\n0 0 0\n\n",
         "C", {{0, 0, 0}}},
        {"leading zeros and the range ends", "GIMP Palette\n000 255 0255\n", "", {{0, 255, 255}}},
        {"name line with nothing after it", "GIMP Palette\nName:\n1 1 1\n", "", {{1, 1, 1}}},
        {"byte-order mark before the first line", QChar(0xFEFF) + QStringLiteral("GIMP Palette\nName: M\n1 2 3\n"), "M",
         {{1, 2, 3}}},
        {"white space after the header", "GIMP Palette \t\r\nName: Other editor\r\n1 2 3\r\n", "Other editor", {{1, 2, 3}}},
        {"channels named RGB", "GIMP Palette\nName: N\nChannels: RGB\n1 2 3 x\n", "N", {{1, 2, 3}}},
    };
    // ASSERT_TRUE stops at the first refused row and prints the reader's sentence.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_gpl, row.text);
        ASSERT_TRUE(got.file) << got.error.toStdString();
        EXPECT_EQ(got.file->name, row.name);
        EXPECT_EQ(got.file->palette, row.palette);
        EXPECT_EQ(got.file->converted, 0);
    }
}

TEST(GimpPalette, refusesWithOneSentenceEach)
{
    // A header line and then 129 color lines, one over the limit.
    QString lines129 = QStringLiteral("GIMP Palette\n");
    for (int i = 0; i < 129; ++i)
        lines129 += QStringLiteral("%1 0 0\n").arg(i);
    // Fields 0 to 128 are the header and the first 128 color lines. The final break is added back
    // so that the text ends like a written file.
    const QString lines128 = lines129.section(u'\n', 0, 128) + u'\n';
    struct Row {
        QString text;
        QString error;
    };
    const Row rows[] = {
        {"", NOT_GPL},
        {"GIMP palette\n1 2 3\n", NOT_GPL},
        {" GIMP Palette\n1 2 3\n", NOT_GPL},
        {"GIMP Palette x\n1 2 3\n", NOT_GPL},
        {QChar(0xFEFF) + QStringLiteral(" GIMP Palette\n1 2 3\n"), NOT_GPL},
        {QStringLiteral("GIMP Palette\n") + QChar(0xFEFF) + QStringLiteral("1 2 3\n"),
         QStringLiteral("Line 2 is not a color: “\uFFFD1 2 3”.")},  // a mark is skipped only before the first line
        {"#\nGIMP Palette\n1 2 3\n", NOT_GPL},
        {"GIMP Palette\n", GPL_EMPTY},
        {"GIMP Palette\nName: Only a name\nColumns: 3\n# and a comment\n\n", GPL_EMPTY},
        {"GIMP Palette\n1 2 3\n1 2 256 Too bright\n", "Line 3 is not a color: “1 2 256 Too bright”."},
        {"GIMP Palette\n1 2\n", "Line 2 is not a color: “1 2”."},
        {"GIMP Palette\n1 2 3x\n", "Line 2 is not a color: “1 2 3x”."},
        {"GIMP Palette\n1,2,3\n", "Line 2 is not a color: “1,2,3”."},
        {"GIMP Palette\n-1 2 3\n", "Line 2 is not a color: “-1 2 3”."},
        {"GIMP Palette\n+1 2 3\n", "Line 2 is not a color: “+1 2 3”."},
        {"GIMP Palette\n1.5 2 3\n", "Line 2 is not a color: “1.5 2 3”."},
        {"GIMP Palette\n99999999999999999999 2 3\n", "Line 2 is not a color: “99999999999999999999 2 3”."},
        {"GIMP Palette\r\n\r\nName\r\n1 2 3\r\n", "Line 3 is not a color: “Name”."},
        {"GIMP Palette\n1 2 3\nName: too late\n", "Line 3 is not a color: “Name: too late”."},
        {"GIMP Palette\nChannels: CMYK\n1 2 3 4\n",
         "This GIMP palette has the channels “CMYK”; Hueloft reads RGB and RGBA palettes."},
        {"GIMP Palette\nChannels: RGBA\n1 2 3\n", "Line 3 is not a color: “1 2 3”."},
        {"GIMP Palette\nChannels: RGBA\n1 2 3 256\n", "Line 3 is not a color: “1 2 3 256”."},
        {"GIMP Palette\n1 2 3\nChannels: RGBA\n", "Line 3 is not a color: “Channels: RGBA”."},
        {"GIMP Palette\n#FF0000\nFF 00 00\n", "Line 3 is not a color: “FF 00 00”."},
        {"GIMP Palette\n1 2 3\n12 34 5e6 and a long name that goes on\n",
         "Line 3 is not a color: “12 34 5e6 and a long nam…”."},
        {QString::fromUtf16(u"GIMP Palette\n1\u00002 3\n", 19), "Line 2 is not a color: “1\uFFFD2 3”."},
        {lines128, ""},
        {lines129, too_many(129)},
        {lines129 + "300 0 0\n", "Line 131 is not a color: “300 0 0”."},
    };
    // The first 60 characters label each row, since these rows have no description.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.left(60).toStdString());
        const Outcome got = read(parse_gpl, row.text);
        EXPECT_EQ(got.error, row.error);
        EXPECT_EQ(got.file.has_value(), row.error.isEmpty());
    }
}

// The newer layout carries an alpha after each color: the colors are read as they are, and
// the ones that were not opaque are counted.
TEST(GimpPalette, readsRgbaPalettesAsRgbAndCountsTheSwatchesThatWereNotOpaque)
{
    // Alphas of 0 and 128 are below 255, which makes two swatches not opaque. A color's name may
    // follow a tab or a space.
    const QString text = QStringLiteral("GIMP Palette\nName: Sprites\nColumns: 4\nChannels: RGBA\n#\n"
                                        "  0   0   0 255\tUntitled\n"
                                        "255 128   0   0\tClear\n"
                                        " 12  34  56 128 Half\n"
                                        "255 255 255 255\n");
    const NamedPalette got = parse_gpl(text);
    EXPECT_EQ(got.name, "Sprites");
    EXPECT_EQ(got.palette, (Palette{{0, 0, 0}, {255, 128, 0}, {12, 34, 56}, {255, 255, 255}}));
    EXPECT_EQ(got.not_opaque, 2);
    EXPECT_EQ(got.converted, 0);
    // The Channels value matches regardless of case, and an alpha of 255 is not counted.
    EXPECT_EQ(parse_gpl(u"GIMP Palette\nChannels: rgba\n1 2 3 255\n").not_opaque, 0);
}

TEST(GimpPalette, roundTripsRandomPalettesOfEverySize)
{
    // A fixed seed, and every size from 1 to the limit of 128, each with its own name so that a
    // mixed-up name would show.
    std::mt19937 random(14);
    for (size_t size = 1; size <= 128; ++size) {
        const Palette palette = random_palette(random, size);
        const NamedPalette back = parse_gpl(gpl_text(QStringLiteral("Palette %1").arg(size), palette));
        ASSERT_EQ(back.palette, palette) << size;
        ASSERT_EQ(back.name, QStringLiteral("Palette %1").arg(size));
    }
    // The name comes back trimmed, and every channel value comes back as written.
    Palette ramp;
    for (int v = 0; v < 128; ++v)
        ramp.push_back({v, 255 - v, 2 * v});
    EXPECT_EQ(parse_gpl(gpl_text(QStringLiteral("  spaced  "), ramp)).name, "spaced");
    EXPECT_EQ(parse_gpl(gpl_text(QStringLiteral("  spaced  "), ramp)).palette, ramp);
}

TEST(GimpPalette, writingRefusesAnInvalidColor)
{
    try {
        // 256 is one past the channel range, so writing must throw before ADD_FAILURE is reached.
        gpl_text(QStringLiteral("x"), {{1, 2, 3}, {0, 256, 0}});
        ADD_FAILURE() << "accepted";
    } catch (const ValueError &e) {
        EXPECT_EQ(e.message(), CHANNEL_MESSAGE);
    }
}

// ---- Adobe swatch exchange -------------------------------------------------------------------

TEST(SwatchExchange, writesOneGroupOfRgbColorsNamedByTheirHex)
{
    // One group named "Hi" holding one color: the header count is therefore 3, for the group
    // start, the color and the group end.
    const QByteArray bytes = ase_bytes(QStringLiteral("Hi"), {{255, 0, 51}});
    QByteArray expected("ASEF");
    u16(expected, 1);
    u16(expected, 0);
    u32(expected, 3);
    u16(expected, 0xC001);
    u32(expected, 8);
    expected += QByteArray::fromHex("0003" "00480069" "0000");
    u16(expected, 0x0001);
    // The name's length word, the name's units with their NUL, the four-byte model, three floats
    // and the type word.
    u32(expected, 2 + 16 + 4 + 12 + 2);
    expected += QByteArray::fromHex("0008" "0023004600460030003000330033" "0000");
    expected += "RGB ";
    expected += QByteArray::fromHex("3F800000" "00000000" "3E4CCCCD");  // 1.0, 0.0, 0.2
    expected += QByteArray::fromHex("0002");
    u16(expected, 0xC002);
    u32(expected, 0);
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());
}

TEST(SwatchExchange, roundTripsEveryChannelValueAndRandomPalettes)
{
    // Each pair puts an even and then an odd value in every channel, so over v = 0, 2, …, 254
    // every value from 0 to 255 is written and read. The empty name gives an empty group name.
    for (int v = 0; v < 256; v += 2) {
        const Palette pair = {{v, 255 - v, v / 2}, {v + 1, 254 - v, 128 + v / 2}};
        ASSERT_EQ(parse_ase(ase_bytes(QString(), pair)).palette, pair) << v;
    }
    std::mt19937 random(41);
    for (size_t size = 1; size <= 128; ++size) {
        const Palette palette = random_palette(random, size);
        // A name beyond ASCII, with an emoji that takes two UTF-16 units, must come back
        // unchanged.
        const QString name = QStringLiteral("Café 🎨 %1").arg(size);
        const NamedPalette back = parse_ase(ase_bytes(name, palette));
        ASSERT_EQ(back.palette, palette) << size;
        ASSERT_EQ(back.name, name);
        ASSERT_EQ(back.converted, 0);
    }
}

TEST(SwatchExchange, readsTheLayoutsThatProgramsWrite)
{
    // A name field of length 0, with no units and no NUL.
    QByteArray zero_length;
    u16(zero_length, 0);
    struct Row {
        const char *what;
        QByteArray bytes;
        QString name;
        Palette palette;
        int converted;
    };
    // Neither value can come from rgb(), so these rows pass them to color() directly.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Out-of-range values are clamped: 1.7 and infinity give 255, while -0.2, minus infinity and
    // NaN give 0. CMYK is 255 × (1 - c) × (1 - k) per channel, so c = 0, m = 0.5, y = 0, k = 0.2
    // gives 204, 102, 204. Blocks of unknown types and colors of unknown models are passed over. A
    // color block that ends before its type word, or holds bytes past it, is still read. Up to
    // five stray bytes after the last block are ignored.
    const Row rows[] = {
        {"colors without a group", Ase().rgb(1, 2, 3).rgb(4, 5, 6).bytes(), "", {{1, 2, 3}, {4, 5, 6}}, 0},
        {"several groups: the first names the palette",
         Ase().group("Warm").rgb(200, 0, 0).end().group("Cold").rgb(0, 0, 200).end().bytes(), "Warm",
         {{200, 0, 0}, {0, 0, 200}}, 0},
        {"a color before the first group", Ase().rgb(9, 9, 9).group("Later").rgb(8, 8, 8).end().bytes(), "Later",
         {{9, 9, 9}, {8, 8, 8}}, 0},
        {"Gray in both spellings",
         Ase().color("g", "Gray", {0.5f}).color("G", "GRAY", {1.0f}).color("z", "Gray", {0.0f}).bytes(), "",
         {{128, 128, 128}, {255, 255, 255}, {0, 0, 0}}, 0},
        {"values out of range are held to it, not-finite ones count as 0",
         Ase().color("x", "RGB ", {1.7f, -0.2f, nan}).color("y", "RGB ", {inf, -inf, 1e30f}).bytes(), "",
         {{255, 0, 0}, {0, 0, 255}}, 0},
        {"global and spot color types read alike",
         Ase().color("a", "RGB ", {0, 0, 1}, 0).color("b", "RGB ", {1, 0, 0}, 1).bytes(), "",
         {{0, 0, 255}, {255, 0, 0}}, 0},
        {"CMYK by the naive formula",
         Ase().color("c", "CMYK", {1, 0, 0, 0}).color("k", "CMYK", {0, 0, 0, 1})
             .color("m", "CMYK", {0, 0.5f, 0, 0.2f}).color("w", "CMYK", {0, 0, 0, 0}).bytes(),
         "", {{0, 255, 255}, {0, 0, 0}, {204, 102, 204}, {255, 255, 255}}, 4},
        {"Lab D50 white, mid gray and black",
         Ase().color("w", "LAB ", {1, 0, 0}).color("g", "LAB ", {0.5f, 0, 0}).color("k", "LAB ", {0, 0, 0}).bytes(),
         "", {{255, 255, 255}, {119, 119, 119}, {0, 0, 0}}, 3},
        {"Lab of sRGB red and blue, and a color beyond the gamut clipped",
         Ase().color("r", "LAB ", {0.542905f, 80.8049f, 69.891f}).color("b", "LAB ", {0.295676f, 68.2986f, -112.0294f})
             .color("x", "LAB ", {0.5f, -128, 127}).bytes(),
         "", {{255, 0, 0}, {0, 0, 255}, {0, 154, 0}}, 3},
        {"unknown blocks and unknown color models are skipped",
         Ase().block(0x0042, "anything at all").rgb(1, 1, 1).color("h", "HSB ", {0, 0, 0})
             .block(0xC003, {}).rgb(2, 2, 2).bytes(), "", {{1, 1, 1}, {2, 2, 2}}, 0},
        {"the block count is not trusted", Ase().rgb(3, 3, 3).rgb(4, 4, 4).bytes(0xFFFFFFFF), "",
         {{3, 3, 3}, {4, 4, 4}}, 0},
        {"colors each after an empty group-start block, as a paint maker writes them",
         Ase().block(0xC001, {}).rgb(10, 20, 30).block(0xC001, {}).rgb(40, 50, 60).block(0xC001, {}).rgb(70, 80, 90)
             .bytes(), "", {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, 0},
        {"an unnamed group before a named one: the named one names the palette",
         Ase().block(0xC001, {}).rgb(1, 1, 1).group("Named").rgb(2, 2, 2).end().bytes(), "Named",
         {{1, 1, 1}, {2, 2, 2}}, 0},
        {"names of length 0", Ase().block(0xC001, zero_length).block(0x0001, zero_length + "Gray" + QByteArray(6, 0))
             .bytes(), "", {{0, 0, 0}}, 0},
        {"a name without its closing NUL", Ase().group("G").block(0x0001, QByteArray::fromHex("00010041") + "Gray" +
                                                                               QByteArray(6, 0)).bytes(),
         "G", {{0, 0, 0}}, 0},
        {"one stray byte after the last block", Ase().rgb(5, 6, 7).bytes() + "x", "", {{5, 6, 7}}, 0},
        {"five stray bytes after the last block", Ase().rgb(5, 6, 7).bytes() + QByteArray::fromHex("0001000000"), "",
         {{5, 6, 7}}, 0},
        {"a color block without its type field",
         Ase().block(0x0001, name_field("x") + "RGB " + QByteArray::fromHex("3F800000" "00000000" "3F800000")).rgb(9, 9, 9)
             .bytes(), "", {{255, 0, 255}, {9, 9, 9}}, 0},
        {"bytes left over inside a block", Ase().block(0x0001, name_field("x") + "Gray" + QByteArray(4, 0) +
                                                                   QByteArray(2, 0) + "trailing")
                                               .bytes(),
         "", {{0, 0, 0}}, 0},
    };
    // Each row must read, and its name, colors and conversion count must all match.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_ase, row.bytes);
        ASSERT_TRUE(got.file) << got.error.toStdString();
        EXPECT_EQ(got.file->name, row.name);
        EXPECT_EQ(got.file->palette, row.palette);
        EXPECT_EQ(got.file->converted, row.converted);
    }
}

TEST(SwatchExchange, refusesWithOneSentenceEachAndNeverReadsPastTheData)
{
    // 129 colors, one over the limit; enough holds exactly 128.
    Ase many;
    for (int i = 0; i < 129; ++i)
        many.rgb(i, 0, 0);
    Ase enough;
    for (int i = 0; i < 128; ++i)
        enough.rgb(i, 0, 0);
    const QByteArray good = Ase().group("G").rgb(1, 2, 3).end().bytes();
    QByteArray no_nul;
    {
        // The name claims 3 units, but the block holds only one unit and no NUL, so the name runs
        // past the end of its block.
        QByteArray content;
        u16(content, 3);
        content += QByteArray::fromHex("0041");
        no_nul = Ase().block(0x0001, content).bytes();
    }
    struct Row {
        const char *what;
        QByteArray bytes;
        QString error;
    };
    // The header is 12 bytes, so 11 bytes is not the format, while 12 bytes with no blocks is an
    // empty file. A block header of type 1 and length 1 with no byte after it is cut short. An end
    // block cut to five bytes leaves only stray bytes and is accepted. An RGB block with 8 value
    // bytes lacks the 12 that three floats need.
    const Row rows[] = {
        {"empty", {}, NOT_ASE},
        {"another magic", "ASEX" + good.mid(4), NOT_ASE},
        {"header cut short", good.left(11), NOT_ASE},
        {"a header alone", good.left(12), ASE_EMPTY},
        {"a group without colors", Ase().group("Empty").end().bytes(), ASE_EMPTY},
        {"only colors of unknown models", Ase().color("h", "HSB ", {0, 0, 0}).bytes(), ASE_EMPTY},
        {"a block header and one byte past the end", good + QByteArray::fromHex("000100000001"), ASE_CUT},
        {"the last block cut short", Ase().group("G").rgb(1, 2, 3).bytes().chopped(1), ASE_CUT},
        {"an end block cut to five bytes is no more than stray bytes", good.chopped(1), ""},
        {"a length beyond the data", Ase().block(0x0001, name_field("x") + "Gray" + QByteArray(6, 0), 4000).bytes(),
         ASE_CUT},
        {"a length of 4 GiB", Ase().block(0x0042, {}, 0xFFFFFFFF).bytes(), ASE_CUT},
        {"a color block too short for its values", Ase().block(0x0001, name_field("x") + "RGB " + QByteArray(8, 0)).bytes(),
         ASE_CUT},
        {"a color block cut inside its values", Ase().block(0x0001, name_field("x") + "Gray" + QByteArray(3, 0)).bytes(),
         ASE_CUT},
        {"a name longer than its block", Ase().block(0xC001, QByteArray::fromHex("FFFF0041")).bytes(), ASE_CUT},
        {"a name cut short by its block", no_nul, ASE_CUT},
        {"128 colors", enough.bytes(), ""},
        {"129 colors", many.bytes(), too_many(129)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A copy cut to its exact size, so that a read past the end would reach unowned memory.
        const QByteArray exact(row.bytes.constData(), row.bytes.size());
        const Outcome got = read(parse_ase, exact);
        EXPECT_EQ(got.error, row.error);
        // An empty expected sentence means the read must succeed.
        EXPECT_EQ(got.file.has_value(), row.error.isEmpty());
    }
}

TEST(SwatchExchange, countsOnlyColorsItKnowsTowardTheLimit)
{
    Ase file;
    // 256 color blocks, but only the 128 RGB ones are kept. The HSB blocks are skipped without
    // counting toward the limit, so the file is not refused.
    for (int i = 0; i < 128; ++i)
        file.rgb(i, i, i).color("h", "HSB ", {0, 0, 0});
    const NamedPalette got = parse_ase(file.bytes());
    EXPECT_EQ(got.palette.size(), 128u);
    // The last kept color is the 128th gray, showing that none of the RGB colors were dropped.
    EXPECT_EQ(got.palette.back(), (Rgb{127, 127, 127}));
}
