// Adobe color swatches (.aco) and color tables (.act): the bytes written, fixtures built byte
// by byte in the layouts that programs write, every refusal, and real files.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>

using namespace colors;

namespace colors {
// Defined in namespace colors so that gtest finds it by argument-dependent lookup, and a failed
// comparison of Rgb values prints as (r, g, b).
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

// Each refusal sentence is compared whole against ValueError::message(), so a change to a reader's
// wording has to be made here as well.
const QString NOT_ACO = QStringLiteral("This is not an Adobe color swatch file.");
const QString ACO_CUT = QStringLiteral("This color swatch file is damaged: its colors run past the end of its data.");
const QString ACO_EMPTY = QStringLiteral("This color swatch file has no colors.");
const QString NOT_ACT = QStringLiteral("This is not an Adobe color table: such a file has 768 or 772 bytes.");
const QString ACT_COUNT = QStringLiteral("This Adobe color table is damaged: it counts more than 256 colors.");
const QString ACT_EMPTY = QStringLiteral("This Adobe color table has no colors.");
const QString TOO_LARGE = QStringLiteral("This palette file is larger than 16 MiB.");

// Builds the limit sentence with the count that was found. For example, too_many(129) is the
// sentence for a file of 129 colors.
QString too_many(int count)
{
    return QStringLiteral("This palette has %1 colors; a Hueloft palette holds at most 128.").arg(count);
}

// Either a palette or the sentence the reader refused with. The refusal rows check that file is
// set exactly when error is empty.
struct Outcome {
    std::optional<NamedPalette> file;
    QString error;
};

// Reads a copy of the bytes cut to their exact size, so that a read past the end would reach
// memory the copy does not own.
Outcome read(NamedPalette (*reader)(const QByteArray &), const QByteArray &bytes)
{
    const QByteArray exact(bytes.constData(), bytes.size());
    // Only ValueError is caught. Any other exception leaves the test body and fails it.
    try {
        return {reader(exact), {}};
    } catch (const ValueError &e) {
        return {std::nullopt, e.message()};
    }
}

// The directory comes from the HUELOFT_TEST_DATA macro. If the file does not open, the expectation
// fails and the test goes on with whatever readAll returns.
QByteArray real_file(const char *name)
{
    QFile file(QStringLiteral(HUELOFT_TEST_DATA "/palettes/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Draws r, g and b in that order, each uniform over 0..255. With a fixed seed the same palettes
// come back on every run.
Palette random_palette(std::mt19937 &random, size_t size)
{
    std::uniform_int_distribution<int> channel(0, 255);
    Palette palette(size);
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

// Writes big-endian, high byte first. For example, 0x1234 becomes the bytes 0x12 then 0x34.
void u16(QByteArray &out, uint16_t v)
{
    out += char(v >> 8);
    out += char(v & 0xFF);
}

// One swatch of a color swatch file: its space, four values and, in version 2, its name.
struct Swatch {
    // The space code written first. The rows below use 0 for RGB, 1 for HSB, 2 for CMYK, 7 for Lab
    // and 8 for gray, and other codes to test skipping.
    uint16_t space;
    // All four values are always written, and the unused ones are given as 0.
    std::array<uint16_t, 4> values;
    // Written only by a version 2 section. The default of one letter gives a name length of 2 once
    // the closing NUL is counted.
    QString name = QStringLiteral("s");
};

// Multiplying by 257 maps 0..255 onto the full 16-bit range: 255 gives 65535 and 1 gives 257. The
// fourth value is 0.
Swatch rgb16(int r, int g, int b) { return {0, {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), 0}}; }

// A section of a color swatch file; `count` is whatever the test says.
QByteArray section(uint16_t version, const std::vector<Swatch> &swatches, std::optional<uint16_t> count = std::nullopt)
{
    QByteArray out;
    u16(out, version);
    // By default the count is the number of swatches. A test can pass a larger count to build a
    // file whose colors run past its data.
    u16(out, count.value_or(uint16_t(swatches.size())));
    for (const Swatch &s : swatches) {
        u16(out, s.space);
        for (uint16_t v : s.values)
            u16(out, v);
        // Only version 2 carries names. Each name is a zero word, then its length in UTF-16 units
        // plus one for the NUL, then the units, then a NUL.
        if (version == 2) {
            u16(out, 0);
            u16(out, uint16_t(s.name.size() + 1));
            for (QChar c : s.name)
                u16(out, c.unicode());
            u16(out, 0);
        }
    }
    return out;
}

// 256 RGB triples, zero-filled, so any slot after the given colors reads as black.
QByteArray table(const Palette &colors, std::optional<std::pair<uint16_t, uint16_t>> count_and_transparent)
{
    QByteArray out(768, '\0');
    for (size_t i = 0; i < colors.size(); ++i) {
        out[qsizetype(3 * i)] = char(colors[i].r);
        out[qsizetype(3 * i + 1)] = char(colors[i].g);
        out[qsizetype(3 * i + 2)] = char(colors[i].b);
    }
    // With a pair, four more bytes make the 772-byte layout: the count, then the transparent
    // index, both big-endian. std::nullopt leaves the bare 768-byte layout.
    if (count_and_transparent) {
        u16(out, count_and_transparent->first);
        u16(out, count_and_transparent->second);
    }
    return out;
}

}  // namespace

// ---- Adobe color swatches --------------------------------------------------------------------

TEST(ColorSwatches, writesAVersion1SectionThenAVersion2SectionWithHexNames)
{
    // The version 1 section holds one swatch in space 0. Its values are 255, 0 and 51 times 257,
    // so 255 gives 0xFFFF and 51 gives 13107, which is 0x3333. The version 2 section repeats the
    // swatch with its name field.
    QByteArray expected = QByteArray::fromHex("0001" "0001" "0000" "FFFF" "0000" "3333" "0000");
    expected += QByteArray::fromHex("0002" "0001" "0000" "FFFF" "0000" "3333" "0000" "00000008"
                                    "0023004600460030003000330033" "0000");
    // Comparing hex strings makes a mismatch print as readable text rather than raw bytes.
    EXPECT_EQ(aco_bytes({{255, 0, 51}}).toHex().toStdString(), expected.toHex().toStdString());
}

TEST(ColorSwatches, roundTripsEveryChannelValueAndRandomPalettes)
{
    Palette ramp;
    // r = 2v covers the even values 0..254 and g = 255 - 2v covers the odd values 255..1, so every
    // channel value from 0 to 255 appears somewhere.
    for (int v = 0; v < 128; ++v)
        ramp.push_back({2 * v, 255 - 2 * v, 2 * v + 1});
    EXPECT_EQ(parse_aco(aco_bytes(ramp)).palette, ramp);
    // A fixed seed keeps failures reproducible. Sizes run from 1 up to 128, the largest palette
    // accepted.
    std::mt19937 random(51);
    for (size_t size = 1; size <= 128; ++size) {
        const Palette palette = random_palette(random, size);
        const NamedPalette back = parse_aco(aco_bytes(palette));
        ASSERT_EQ(back.palette, palette) << size;
        // A written file gives back no palette name, and its RGB swatches need no conversion.
        ASSERT_EQ(back.name, QString());
        ASSERT_EQ(back.converted, 0);
    }
}

TEST(ColorSwatches, readsTheLayoutsThatProgramsWrite)
{
    struct Row {
        const char *what;
        QByteArray bytes;
        Palette palette;
        // The count the reader reports. In these rows it is nonzero only for CMYK and Lab
        // swatches; HSB and gray are not counted.
        int converted;
    };
    // Two swatches near both ends of the range, shared by the first rows.
    const std::vector<Swatch> two = {rgb16(1, 2, 3), rgb16(250, 251, 252)};
    // For the 16-bit values: 128/257 is about 0.498 and rounds to 0, 385/257 rounds to 1, and
    // 65406 is 128 above 254 × 257, so it rounds to 254. In HSB, a hue of 21845 is a third of
    // 65535 and gives green, and a value of 32896 is 128 × 257. In gray, 10000 is full black, 5000
    // gives 128, and 65535 is held to black.
    const Row rows[] = {
        {"version 1 alone", section(1, two), {{1, 2, 3}, {250, 251, 252}}, 0},
        {"version 2 alone", section(2, two), {{1, 2, 3}, {250, 251, 252}}, 0},
        {"both: the version 2 section decides", section(1, {rgb16(9, 9, 9)}) + section(2, two),
         {{1, 2, 3}, {250, 251, 252}}, 0},
        {"an empty version 1 section before version 2", section(1, {}) + section(2, two), {{1, 2, 3}, {250, 251, 252}}, 0},
        {"bytes after the sections are left alone", section(1, two) + section(2, two) + "junk",
         {{1, 2, 3}, {250, 251, 252}}, 0},
        {"16-bit values between the 8-bit steps round to the nearest",
         section(1, {{0, {128, 385, 65406, 0}}}), {{0, 1, 254}}, 0},
        {"HSB: red, green, a mid gray and a hue of a full turn",
         section(1, {{1, {0, 65535, 65535, 0}}, {1, {21845, 65535, 65535, 0}}, {1, {0, 0, 32896, 0}},
                     {1, {65535, 65535, 65535, 0}}}),
         {{255, 0, 0}, {0, 255, 0}, {128, 128, 128}, {255, 0, 0}}, 0},
        {"gray in hundredths of a percent of black",
         section(1, {{8, {0, 0, 0, 0}}, {8, {10000, 0, 0, 0}}, {8, {5000, 0, 0, 0}}, {8, {65535, 0, 0, 0}}}),
         {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}, {0, 0, 0}}, 0},
        {"CMYK, 0 being full ink, by the naive formula",
         section(1, {{2, {0, 65535, 65535, 65535}}, {2, {65535, 65535, 65535, 0}}, {2, {65535, 65535, 65535, 65535}}}),
         {{0, 255, 255}, {0, 0, 0}, {255, 255, 255}}, 3},
        {"Lab: white, black and a mid gray",
         section(1, {{7, {10000, 0, 0, 0}}, {7, {0, 0, 0, 0}}, {7, {5000, 0, 0, 0}}}),
         {{255, 255, 255}, {0, 0, 0}, {119, 119, 119}}, 3},
        {"Lab with signed a and b: sRGB red",
         section(1, {{7, {5429, uint16_t(int16_t(8080)), uint16_t(int16_t(6989)), 0}}}), {{255, 0, 0}}, 1},
        {"color books and unknown spaces are skipped",
         section(2, {{3, {1, 2, 3, 4}}, rgb16(7, 7, 7), {10, {0, 0, 0, 0}}, {9, {0, 0, 0, 0}}}), {{7, 7, 7}}, 0},
    };
    // SCOPED_TRACE labels any failure with the row's description. ASSERT_TRUE stops the test at
    // the first row a reader refuses.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_aco, row.bytes);
        ASSERT_TRUE(got.file) << got.error.toStdString();
        EXPECT_EQ(got.file->palette, row.palette);
        EXPECT_EQ(got.file->converted, row.converted);
        EXPECT_EQ(got.file->name, QString());
    }
}

TEST(ColorSwatches, refusesWithOneSentenceEachAndNeverReadsPastTheData)
{
    // 129 swatches, one over the limit. Dropping the last one leaves exactly 128.
    std::vector<Swatch> many;
    for (int i = 0; i < 129; ++i)
        many.push_back(rgb16(i, 0, 0));
    const std::vector<Swatch> enough(many.begin(), many.end() - 1);
    // Each section holds one named swatch. Chopping three bytes from the end therefore cuts into
    // the name field of the version 2 swatch.
    const QByteArray both = section(1, {rgb16(1, 2, 3)}) + section(2, {rgb16(1, 2, 3)});
    struct Row {
        const char *what;
        QByteArray bytes;
        QString error;
    };
    // Three bytes cannot hold both the version and the count words. The row of 16 MiB of zeros
    // after a valid section shows that the size limit is checked apart from the content. The
    // 128-color row expects no error at all.
    const Row rows[] = {
        {"empty", {}, NOT_ACO},
        {"three bytes", "\x00\x01\x00", NOT_ACO},
        {"version 3", section(3, {rgb16(1, 2, 3)}), NOT_ACO},
        {"no colors", section(1, {}), ACO_EMPTY},
        {"only color books", section(1, {{4, {1, 2, 3, 4}}}), ACO_EMPTY},
        {"a count beyond the data", section(1, {rgb16(1, 2, 3)}, 2), ACO_CUT},
        {"a count of 65535", section(2, {rgb16(1, 2, 3)}, 65535), ACO_CUT},
        {"the version 2 section cut inside a name", both.chopped(3), ACO_CUT},
        {"a name length beyond the data", section(1, {}) + QByteArray::fromHex("0002" "0001" "0000000000000000000000FFFFFF"),
         ACO_CUT},
        {"128 colors", section(1, enough), ""},
        {"129 colors", section(1, many), too_many(129)},
        {"more than 16 MiB", section(1, {rgb16(1, 2, 3)}) + QByteArray(16 << 20, '\0'), TOO_LARGE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_aco, row.bytes);
        EXPECT_EQ(got.error, row.error);
        // An empty expected sentence means the read must succeed, so the same table checks both
        // refusals and acceptance.
        EXPECT_EQ(got.file.has_value(), row.error.isEmpty());
    }
}

// Krita's test file: a version 1 section of 18 RGB swatches.
TEST(ColorSwatches, readsARealFileToItsColors)
{
    const NamedPalette got = parse_aco(real_file("photoshop.aco"));
    EXPECT_EQ(got.palette, (Palette{{153, 118, 51}, {128, 110, 77}, {138, 131, 117}, {194, 166, 112}, {204, 169, 102},
                                    {185, 180, 172}, {213, 189, 144}, {208, 205, 200}, {227, 211, 181}, {230, 212, 179},
                                    {232, 222, 201}, {236, 227, 210}, {240, 233, 219}, {245, 234, 214}, {247, 235, 212},
                                    {243, 243, 241}, {248, 244, 237}, {250, 245, 235}}));
    EXPECT_EQ(got.converted, 0);
    // Detection by content has to pick the same registered format that palette_format looks up by
    // its name.
    EXPECT_EQ(format_of(real_file("photoshop.aco")), palette_format(u"aco"));
}

// ---- Adobe color table ---------------------------------------------------------------------------

TEST(ColorTable, writes772BytesWithTheCountAndNoTransparentColor)
{
    // Two colors make six bytes, and 762 zero bytes fill the table out to 768. The trailing count
    // is 2, and 0xFFFF is the transparent index, which the test name reads as no transparent
    // color.
    const QByteArray bytes = act_bytes({{255, 0, 51}, {1, 2, 3}});
    ASSERT_EQ(bytes.size(), 772);
    EXPECT_EQ(bytes.left(6).toHex(), "ff0033010203");
    EXPECT_EQ(bytes.mid(6, 762), QByteArray(762, '\0'));
    EXPECT_EQ(bytes.right(4).toHex(), "0002ffff");
}

TEST(ColorTable, roundTripsRandomPalettes)
{
    std::mt19937 random(61);
    for (size_t size = 1; size <= 128; ++size) {
        const Palette palette = random_palette(random, size);
        // act_bytes marks no transparent index, so no color may come back counted as not opaque.
        const NamedPalette back = parse_act(act_bytes(palette));
        ASSERT_EQ(back.palette, palette) << size;
        ASSERT_EQ(back.not_opaque, 0);
    }
}

TEST(ColorTable, readsBothLayoutsAndRefusesWithOneSentenceEach)
{
    // 256 gray steps fill every slot of the table, and first_128 is the first half of them.
    Palette gray(256);
    for (int i = 0; i < 256; ++i)
        gray[size_t(i)] = {i, i, i};
    const Palette first_128(gray.begin(), gray.begin() + 128);
    struct Row {
        const char *what;
        QByteArray bytes;
        Palette palette;
        int not_opaque;
        QString error;
    };
    // With a count, only the first count colors are read: 2 of 3 in the first row. A transparent
    // index within the colors adds to not_opaque, while index 200 past one color adds nothing. The
    // 768-byte layout is read as all 256 colors and so meets the 128 limit. Counts of 0 and 257
    // are refused with their own sentences, and any size other than 768 or 772 is refused.
    const Row rows[] = {
        {"772 bytes with a count", table({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{2, 0xFFFF}}), {{1, 2, 3}, {4, 5, 6}}, 0, ""},
        {"a transparent color is counted", table({{1, 2, 3}, {4, 5, 6}}, {{2, 1}}), {{1, 2, 3}, {4, 5, 6}}, 1, ""},
        {"a transparent index past the colors", table({{1, 2, 3}}, {{1, 200}}), {{1, 2, 3}}, 0, ""},
        {"128 of 256", table(gray, {{128, 0xFFFF}}), first_128, 0, ""},
        {"768 bytes hold 256 colors", table(gray, std::nullopt), {}, 0, too_many(256)},
        {"a count of 256", table(gray, {{256, 0xFFFF}}), {}, 0, too_many(256)},
        {"a count of 0", table(gray, {{0, 0xFFFF}}), {}, 0, ACT_EMPTY},
        {"a count of 257", table(gray, {{257, 0xFFFF}}), {}, 0, ACT_COUNT},
        {"another size", QByteArray(771, '\0'), {}, 0, NOT_ACT},
        {"empty", {}, {}, 0, NOT_ACT},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(parse_act, row.bytes);
        EXPECT_EQ(got.error, row.error);
        // The palette and the not_opaque count are compared only for rows that expect success.
        if (row.error.isEmpty() && got.file) {
            EXPECT_EQ(got.file->palette, row.palette);
            EXPECT_EQ(got.file->not_opaque, row.not_opaque);
        }
    }
}

// A 768-byte text file is no color table: only bytes that are not text are taken as one.
TEST(ColorTable, isKnownByItsSizeButNeverTakesText)
{
    // palette_format returns a pointer to the registered format, dereferenced here.
    const PaletteFormat &act = *palette_format(u"act");
    // Both layouts are recognized. A count of 0, or a transparent index of 300 past the 256 slots,
    // makes the bytes unrecognized.
    EXPECT_TRUE(act.sniff(table({{1, 2, 3}}, std::nullopt)));
    EXPECT_TRUE(act.sniff(table({{1, 2, 3}}, {{1, 0xFFFF}})));
    EXPECT_FALSE(act.sniff(table({{1, 2, 3}}, {{0, 0xFFFF}})));
    EXPECT_FALSE(act.sniff(table({{1, 2, 3}}, {{2, 300}})));
    EXPECT_FALSE(act.sniff(QByteArray(768, 'a')));
    // Eight-byte lines repeated 96 times make exactly 768 bytes of text, the right size for a
    // table.
    EXPECT_FALSE(act.sniff(QByteArray("#123456\n").repeated(96)));
}

// Krita's test file: 16 colors, the last of them transparent.
TEST(ColorTable, readsARealFileToItsColors)
{
    const NamedPalette got = parse_act(real_file("photoshop.act"));
    EXPECT_EQ(got.palette, (Palette{{255, 0, 255}, {192, 0, 192}, {0, 0, 255}, {0, 0, 192}, {0, 255, 255}, {0, 192, 192},
                                    {0, 255, 0}, {0, 192, 0}, {255, 255, 0}, {192, 192, 0}, {255, 0, 0}, {192, 0, 0},
                                    {255, 255, 255}, {192, 192, 192}, {0, 0, 0}, {255, 255, 255}}));
    // Of the 16 colors, one is counted as not opaque.
    EXPECT_EQ(got.not_opaque, 1);
    EXPECT_EQ(format_of(real_file("photoshop.act")), palette_format(u"act"));
}
