// A whole palette as text: the four written forms and the reader of pasted text.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>

using namespace colors;

namespace colors {
// Found by gtest through argument-dependent lookup because it sits in Rgb's namespace, so failed
// comparisons of Rgb and Palette values print as (r, g, b) instead of raw bytes.
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

// Prints a QString in failure messages as quoted UTF-8 text.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The exact sentences a ValueError carries; expect_error compares them with equality, so they must
// match the library's wording character for character.
const QString TOO_LARGE = QStringLiteral("The pasted palette is too large.");
const QString TOO_MANY = QStringLiteral("Use a maximum of 128 colors per palette.");
const QString NO_COLORS = QStringLiteral("The clipboard has no color values.");
const QString CATCH_ALL = QStringLiteral("Paste #HEX, rgb(0, 128, 255), or hsl(210, 100%, 50%).");
const QString CHANNEL = QStringLiteral("RGB channels must be whole numbers from 0 to 255.");

// Five valid colors whose text in every form is fixed below; the first, 139, 232, 216, is written
// #8BE8D8.
const Palette DEFAULTS = {{139, 232, 216}, {255, 183, 155}, {185, 174, 255}, {243, 217, 121}, {16, 21, 31}};

// What parse_palette made of a text: the colors, or the sentence it refused with.
struct Outcome {
    // Empty when the text was refused.
    std::optional<Palette> palette;
    // Empty when a palette came back; expect_colors relies on this.
    QString error;
};

// Only ValueError becomes an Outcome; any other exception leaves through gtest's own handling and
// fails the test.
Outcome parse(QStringView text)
{
    try {
        return {parse_palette(text), {}};
    } catch (const ValueError &e) {
        return {std::nullopt, e.message()};
    }
}

void expect_colors(QStringView text, const Palette &expected)
{
    const Outcome got = parse(text);
    // Checked first so a refusal shows its sentence, not only a missing palette.
    EXPECT_EQ(got.error, QString());
    EXPECT_EQ(got.palette, std::optional<Palette>(expected));
}

void expect_error(QStringView text, const QString &message)
{
    const Outcome got = parse(text);
    EXPECT_FALSE(got.palette.has_value());
    EXPECT_EQ(got.error, message);
}

// Concatenates piece times times; zero or fewer gives an empty string, so repeated("#abc ", 2) is
// "#abc #abc ".
QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Draws each channel from 0 to 255 inclusive, so every color can be written in all forms; the
// braced list evaluates its elements left to right, so r, g and b are drawn in that order.
Palette random_palette(std::mt19937 &random, size_t size)
{
    std::uniform_int_distribution<int> channel(0, 255);
    Palette palette(size);
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

TEST(PaletteText, writesTheDefaultSwatchesInEveryForm)
{
    struct Row { QString form; QString text; };
    const Row rows[] = {
        {"CSS",
         ":root {\n"
         "  --color-01: #8BE8D8;\n"
         "  --color-02: #FFB79B;\n"
         "  --color-03: #B9AEFF;\n"
         "  --color-04: #F3D979;\n"
         "  --color-05: #10151F;\n"
         "}"},
        {"HEX", "#8BE8D8\n#FFB79B\n#B9AEFF\n#F3D979\n#10151F"},
        {"RGB", "rgb(139, 232, 216)\nrgb(255, 183, 155)\nrgb(185, 174, 255)\nrgb(243, 217, 121)\nrgb(16, 21, 31)"},
        {"HSL",
         "hsl(169.68, 66.91%, 72.75%)\nhsl(16.80, 100.00%, 80.39%)\nhsl(248.15, 100.00%, 84.12%)\n"
         "hsl(47.21, 83.56%, 71.37%)\nhsl(220.00, 31.91%, 9.22%)"},
        {"Name",
         "Sea glass teal #8BE8D8\nPersicus #FFB79B\nPurple illusion #B9AEFF\nSandy #F3D979\nBack in black #10151F"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.form.toStdString());
        EXPECT_EQ(palette_text(DEFAULTS, row.form), row.text);
    }
    // Without a form argument palette_text writes the HEX form.
    EXPECT_EQ(palette_text(DEFAULTS), rows[1].text);
}

TEST(PaletteText, anyOtherFormNameMeansHex)
{
    const QString hex = palette_text(DEFAULTS, u"HEX");
    // Form names match exactly: another letter case, a surrounding space or the empty name all
    // fall to HEX.
    for (const char16_t *form : {u"css", u"hex", u"Rgb", u"hsl", u"", u" CSS", u"CSS ", u"name", u"NAME"}) {
        SCOPED_TRACE(QString::fromUtf16(form).toStdString());
        EXPECT_EQ(palette_text(DEFAULTS, form), hex);
    }
}

TEST(PaletteText, cssOf128ColorsNumbersPositionsWithAtLeastTwoDigits)
{
    // i, 255 - i and 2 * i stay within 0 to 255 for i below 128; i = 8 gives 8, 247, 16, the
    // #08F710 at lines[9].
    Palette palette(128);
    for (int i = 0; i < 128; ++i)
        palette[size_t(i)] = {i, 255 - i, 2 * i};
    const QStringList lines = palette_text(palette, u"CSS").split(u'\n');
    // 128 color lines plus the opening and closing lines.
    ASSERT_EQ(lines.size(), 130);
    EXPECT_EQ(lines[0], ":root {");
    EXPECT_EQ(lines[1], "  --color-01: #00FF00;");
    EXPECT_EQ(lines[9], "  --color-09: #08F710;");
    EXPECT_EQ(lines[99], "  --color-99: #629DC4;");
    // Positions are padded to two digits only, so from 100 on the number grows to three.
    EXPECT_EQ(lines[100], "  --color-100: #639CC6;");
    EXPECT_EQ(lines[128], "  --color-128: #7F80FE;");
    EXPECT_EQ(lines[129], "}");
}

TEST(PaletteText, hexAndCssRefuseAnInvalidColorWhileRgbAndHslDoNot)
{
    const Palette bad = {{1, 2, 3}, {256, 0, 0}};
    // Name and the unknown form other, which is written as HEX, refuse the 256 with the channel
    // sentence just as HEX and CSS do.
    for (const char16_t *form : {u"HEX", u"CSS", u"Name", u"other"}) {
        SCOPED_TRACE(QString::fromUtf16(form).toStdString());
        try {
            palette_text(bad, form);
            ADD_FAILURE() << "accepted";
        } catch (const ValueError &e) {
            EXPECT_EQ(e.message(), CHANNEL);
        }
    }
    // RGB writes the numbers as given, 256 included; HSL only has to write something without
    // throwing.
    EXPECT_EQ(palette_text(bad, u"RGB"), "rgb(1, 2, 3)\nrgb(256, 0, 0)");
    EXPECT_NO_THROW(palette_text(bad, u"HSL"));
}

TEST(PaletteText, emptyPaletteWritesNoColorLines)
{
    EXPECT_EQ(palette_text({}, u"HEX"), "");
    // CSS keeps its braces around no lines; HEX leaves nothing at all.
    EXPECT_EQ(palette_text({}, u"CSS"), ":root {\n}");
}

TEST(ParsePalette, picksTokensOutOfText)
{
    struct Row { QString text; Palette colors; };
    // Tokens are #RGB, #RRGGBB, rgb(...) and hsl(...) in any letter case; a token may follow any
    // character, as in a#123456, but no word character may follow it, which is why #abcdefg yields
    // nothing. Once a token is found, unreadable pieces such as #zzz are skipped. Three hex digits
    // are each doubled: #abc gives 0xAA = 170, 187, 204; hsl lightness 50% gives 127.5, written as
    // 128.
    const Row rows[] = {
        {"#FF0000\n0 128 255", {{255, 0, 0}}},
        {"#0080FF\n#zzz", {{0, 128, 255}}},
        {"#0080FF\nnot a color", {{0, 128, 255}}},
        {"background: #10151F; color: #F3F5FA", {{16, 21, 31}, {243, 245, 250}}},
        {"#8BE8D8, #FFB79B; rgb(185, 174, 255)\nhsl(47.21, 83.56%, 71.37%)",
         {{139, 232, 216}, {255, 183, 155}, {185, 174, 255}, {243, 217, 121}}},
        {"RGB(1,2,3) HSL(0, 0%, 50%)", {{1, 2, 3}, {128, 128, 128}}},
        {"rGb(1,2,3)hSl(0, 0%, 50%)", {{1, 2, 3}, {128, 128, 128}}},
        {"#123456#654321", {{18, 52, 86}, {101, 67, 33}}},
        {"#abcdefg, #abc;", {{170, 187, 204}}},
        {"#FFF-", {{255, 255, 255}}},
        {"a#123456 b", {{18, 52, 86}}},
        {"xrgb(1,2,3)y", {{1, 2, 3}}},
        {"(rgb(1,2,3))", {{1, 2, 3}}},
        {"rgb(\n1,\u00A02,\t3\n)", {{1, 2, 3}}},
        {"##abc", {{170, 187, 204}}},
        {"#abc.#def", {{170, 187, 204}, {221, 238, 255}}},
        // An emoji is no word character, so the token ends before it.
        {QString::fromUcs4(U"#FFF\U0001F3A8"), {{255, 255, 255}}},
        // A token found anywhere means lines that read as colors are ignored.
        {"0 0 0\nthe color #010203 and\n4 5 6", {{1, 2, 3}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        expect_colors(row.text, row.colors);
    }
}

TEST(ParsePalette, fallsBackToOneColorPerLine)
{
    struct Row { QString text; Palette colors; };
    // With no token anywhere, each non-blank line is read as one color, bare hex or three numbers.
    // Line breaks include \r\n, a lone \r, \v, \f, U+001C to U+001E, U+0085, U+2028 and U+2029, so
    // the empty line between \n and \r is skipped; white space such as U+00A0 or U+3000 around a
    // line is trimmed.
    const Row rows[] = {
        {"8BE8D8\n0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\n0 128 255\n", {{139, 232, 216}, {0, 128, 255}}},
        {"\n\n  8BE8D8  \n \t \n\u3000 0 128 255\u00A0\n\n", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\r\n0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\r0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\n\r0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u000B0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u000C0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u001C0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u001D0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u001E0 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u00850 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u20280 128 255", {{139, 232, 216}, {0, 128, 255}}},
        {"8BE8D8\u20290 128 255", {{139, 232, 216}, {0, 128, 255}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        expect_colors(row.text, row.colors);
    }
    // U+001F is white space but no line break: the two colors stay on one line.
    expect_error(u"8BE8D8\u001F0 128 255", CATCH_ALL);
}

TEST(ParsePalette, refusesWithTheFirstFailingMessage)
{
    struct Row { QString text; QString message; };
    // Empty or white-space-only text has no colors; every other refusal carries the sentence of
    // the first piece that failed. An out-of-range rgb refuses the whole text even beside a good
    // token and before a later bad hsl, and in line mode 300 0 0 refuses before nonsense is
    // reached. #00000 and #1234567 end in word characters, so they are no tokens and their texts
    // are read line by line.
    const Row rows[] = {
        {"", NO_COLORS},
        {" \n\t\r\n \u2028\u3000 ", NO_COLORS},
        {"#FFF_", CATCH_ALL},
        {"#FFF\u00E9", CATCH_ALL},
        {QString::fromUcs4(U"#FFF\U0001D400"), CATCH_ALL},   // a letter beyond U+FFFF ends no word
        {"#FFF\u0663", CATCH_ALL},                             // nor does an Arabic-Indic digit
        {"rgba(1,2,3,0.5)", CATCH_ALL},
        {"rgb(1,2,3", CATCH_ALL},
        {"rgb(rgb(1,2,3))", CATCH_ALL},
        {"rgb(1,2\n#112233)", CATCH_ALL},
        {"rgb (1,2,3)", CATCH_ALL},
        {"#ff0000 #zzzzzz rgb(999, 0, 0)", CHANNEL},
        {"rgb(999, 0, 0) hsl(0, 200%, 50%)", CHANNEL},
        {"red\n#00000", CATCH_ALL},
        {"#1234567\nabc", CATCH_ALL},
        {"0 128 255\n300 0 0\nnonsense", CHANNEL},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        expect_error(row.text, row.message);
    }
}

TEST(ParsePalette, acceptsAtMost128Colors)
{
    expect_colors(repeated("#abc ", 128), Palette(128, {170, 187, 204}));
    expect_error(repeated("#abc ", 129), TOO_MANY);
    // The count is tested before any token is read.
    expect_error(repeated("#abc ", 128) + "rgb(999, 0, 0)", TOO_MANY);

    expect_colors(repeated("1 2 3\n", 128), Palette(128, {1, 2, 3}));
    // 128 colors and one line that is no color make 129 lines, refused as too many rather than as
    // unreadable: the lines are counted before any is read.
    expect_error(repeated("1 2 3\n", 128) + "not a color", TOO_MANY);
    expect_error(repeated("1 2 3\n\n", 129), TOO_MANY);
}

TEST(ParsePalette, acceptsAtMost100000CodePoints)
{
    const QString token = QStringLiteral("#112233 ");
    // The token takes 8 code points, so the text is exactly 100,000 long here and 100,001 below.
    expect_colors(token + QString(100'000 - token.size(), u'x'), {{17, 34, 51}});
    expect_error(token + QString(100'001 - token.size(), u'x'), TOO_LARGE);

    // Characters beyond U+FFFF count once, though they take two UTF-16 units.
    const QString palette = QString::fromUcs4(U"\U0001F3A8");
    // 8 + 99,992 emoji make 100,000 code points but 199,992 UTF-16 units.
    expect_colors(token + repeated(palette, 100'000 - int(token.size())), {{17, 34, 51}});
    expect_error(token + repeated(palette, 100'001 - int(token.size())), TOO_LARGE);

    // The size decides before anything else, also for text without colors.
    expect_error(QString(100'001, u' '), TOO_LARGE);
    // A million line breaks are refused for size before the blank text could be called colorless.
    expect_error(QString(1'000'000, u'\n'), TOO_LARGE);
}

TEST(ParsePalette, unclosedFunctionsAllOverALargeText)
{
    // 25,000 openings without ")" make no token; the whole text is then one refused line.
    expect_error(repeated("rgb(", 25'000), CATCH_ALL);
    // With one ")" at the very end, the first opening takes everything up to it.
    expect_error(repeated("rgb(", 24'999) + ")", CATCH_ALL);
    // Openings with no ")" after them give no token, and tokens behind them are still found.
    expect_colors(repeated("hsl(", 20'000) + repeated(" #fff", 3), Palette(3, {255, 255, 255}));
}

TEST(ParsePalette, readsBackWhatPaletteTextWrites)
{
    // A fixed seed gives the same sizes and palettes on every run of a given build.
    std::mt19937 random(20240611);
    // 1 and 128 are the limits, 99 and 100 where CSS numbering widens to three digits.
    std::vector<size_t> sizes = {1, 2, 5, 99, 100, 127, 128};
    for (int i = 0; i < 40; ++i)
        sizes.push_back(std::uniform_int_distribution<size_t>(1, 128)(random));
    for (size_t size : sizes) {
        const Palette palette = random_palette(random, size);
        for (const char16_t *form : {u"HEX", u"RGB", u"HSL", u"CSS", u"Name"}) {
            SCOPED_TRACE(QString::fromUtf16(form).toStdString() + " of " + std::to_string(size));
            // Each written form must read back to the very same palette, so HSL's two decimals
            // have to recover every 8-bit channel, and the CSS property names and the Name words
            // must produce no tokens.
            expect_colors(palette_text(palette, form), palette);
        }
    }
}

}  // namespace
