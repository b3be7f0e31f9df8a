// OKLab and OKLCH: values against a reference, the text form, the reader, gamut mapping and refusals.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace colors;

namespace {

// Tests OKLab and OKLCH conversion, the oklch() text writer, and parse_oklch, which reads CSS
// oklch() and oklab() text into an sRGB color. Conversion is compared with a reference file of
// 2744 colors. Known colors must print to fixed text and read back unchanged: five decimals for
// lightness and chroma, two for hue, and none in place of the hue for grays. The reader's tests
// cover CSS number forms, percentages, angle units, alpha, gamut mapping with its outside flag,
// and extreme numbers. Every refusal must carry one of two sentences, OKLCH_MESSAGE or
// OPAQUE_MESSAGE.
const QString TYPE_OKLCH = OKLCH_MESSAGE;
const QString OPAQUE = OPAQUE_MESSAGE;

// The sentence of the ValueError that parse_oklch raises, or "" when it returns a color.
QString parse_error(QStringView text)
{
    try {
        parse_oklch(text);
        // No refusal row expects an empty sentence, so a text that parses fails its row.
        return QString();
    } catch (const ValueError &e) {
        return e.message();
    }
}

TEST(Oklab, matchesTheReferenceValues)
{
    // Values computed once with an independent high-precision implementation; see the file's header.
    std::ifstream file(HUELOFT_TEST_DATA "/oklab_reference.txt");
    ASSERT_TRUE(file) << "missing " HUELOFT_TEST_DATA "/oklab_reference.txt";
    std::string line;
    int rows = 0;
    double worst = 0;
    while (std::getline(file, line)) {
        // Blank lines and lines starting with # are skipped, so the file can carry its own header
        // notes.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Rgb c;
        double l = 0, a = 0, b = 0;
        // A row that does not hold three integers and three numbers stops the test and prints that
        // line.
        ASSERT_TRUE(fields >> c.r >> c.g >> c.b >> l >> a >> b) << line;
        const Oklab got = rgb_to_oklab(c);
        // Only the largest absolute difference over every row and all three coordinates is kept,
        // so one bad value is enough to fail.
        for (const double d : {got.l - l, got.a - a, got.b - b})
            worst = std::max(worst, std::fabs(d));
        ++rows;
    }
    // The row count keeps a truncated or partly unreadable file from passing with too few checks.
    EXPECT_EQ(rows, 2744);
    // The reference is written with 14 decimals; double arithmetic adds a few units in the 16th.
    EXPECT_LT(worst, 1e-13);
}

TEST(Oklch, valuesAndTextOfKnownColors)
{
    struct Row { Rgb color; const char *text; };
    const Row rows[] = {
        {{255, 0, 0}, "oklch(0.62796 0.25768 29.23)"},
        {{0, 255, 0}, "oklch(0.86644 0.29483 142.50)"},
        {{0, 0, 255}, "oklch(0.45201 0.31321 264.05)"},
        {{0, 128, 255}, "oklch(0.61517 0.21082 256.10)"},
        {{139, 232, 216}, "oklch(0.86848 0.09216 181.84)"},
        {{119, 119, 119}, "oklch(0.56926 0.00000 none)"},
        {{0, 0, 0}, "oklch(0.00000 0.00000 none)"},
        {{255, 255, 255}, "oklch(1.00000 0.00000 none)"},
        // Hues from 359.995 up print as 0.00, never 360.00.
        {{48, 1, 21}, "oklch(0.20213 0.07918 0.00)"},
        {{54, 11, 28}, "oklch(0.23213 0.07060 0.00)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(oklch_text(row.color), QLatin1String(row.text));
        // The printed text must read back to the original color, so the writer's rounding loses no
        // channel for these colors.
        EXPECT_EQ(parse_oklch(QString::fromLatin1(row.text)), row.color);
    }
    const Oklch red = rgb_to_oklch({255, 0, 0});
    EXPECT_NEAR(red.l, 0.627955, 1e-6);
    EXPECT_NEAR(red.c, 0.257683, 1e-6);
    EXPECT_NEAR(red.h, 29.2339, 1e-4);
    // The converted hue is just below 360, so the 0.00 in the text comes from the writer, not from
    // the conversion.
    EXPECT_GE(rgb_to_oklch({48, 1, 21}).h, 359.995);
    EXPECT_LT(rgb_to_oklch({48, 1, 21}).h, 360.0);
}

TEST(Oklch, everyGrayHasNoHue)
{
    for (int k = 0; k <= 255; ++k) {
        const Oklch lch = rgb_to_oklch({k, k, k});
        // A gray's chroma need not be exactly zero but must stay under 0.000004, the threshold the
        // next loop checks from the other side, and its hue must be exactly 0.
        EXPECT_LT(lch.c, 0.000004) << k;
        EXPECT_EQ(lch.h, 0.0) << k;
        EXPECT_TRUE(oklch_text({k, k, k}).endsWith(QLatin1String(" 0.00000 none)"))) << k;
    }
    // The smallest steps away from a gray do have a hue.
    for (const Rgb &c : {Rgb{0, 0, 1}, Rgb{128, 128, 129}, Rgb{255, 254, 255}})
        EXPECT_GT(rgb_to_oklch(c).c, 0.000004);
}

TEST(Oklch, readsTheCssSyntax)
{
    struct Row { QString text; const char *hex; bool outside; };
    // Lightness 1 or 0 with some chroma counts as outside. Lightness above 1 or below 0 with no
    // chroma, negative chroma, and none are brought to a color without setting the flag. Hues of
    // -330.77 and 749.23 wrap to the same red.
    const Row rows[] = {
        // Colors outside sRGB, brought in by gamut mapping.
        {"oklch(0.7 0.4 150)", "#00C248", true},
        {"oklch(0.5 0.3 30)", "#C30000", true},
        {"oklch(0.9 0.3 265)", "#C8DEFF", true},
        {"oklch(0.99 0.2 110)", "#FFFF56", true},
        {"oklch(0.4 0.5 300)", "#6000AF", true},
        {"oklch(1 0.2 30)", "#FFFFFF", true},
        {"oklch(0 0.2 30)", "#000000", true},
        // Numbers, percentages, angle units, none, case and white space.
        {"oklch(0.62796 0.25768 29.23)", "#FF0000", false},
        {"OKLCH(62.796% 64.42% 29.23DEG)", "#FF0000", false},
        {"OkLcH(  0.62796\t0.25768\n29.23deg  )", "#FF0000", false},
        {"\u3000oklch(\u00A00.62796\u20030.25768\u300029.23)\u2029", "#FF0000", false},
        {"oklch(0.62796 0.25768 32.4778grad)", "#FF0000", false},
        {"oklch(0.62796 0.25768 0.510172rad)", "#FF0000", false},
        {"oklch(0.62796 0.25768 0.0811944turn)", "#FF0000", false},
        {"oklch(0.62796 0.25768 -330.77)", "#FF0000", false},
        {"oklch(0.62796 0.25768 749.23)", "#FF0000", false},
        {"oklch(6.2796e-1 2.5768E-1 +2.923e1)", "#FF0000", false},
        {"oklch(.62796 .25768 29.23)", "#FF0000", false},
        {"oklch(0.62796 0.25768 29.23 / 1)", "#FF0000", false},
        {"oklch(0.62796 0.25768 29.23/100%)", "#FF0000", false},
        {"oklch(0.62796 0.25768 29.23 / 1.0)", "#FF0000", false},
        {"oklch(0.56926 0 none)", "#777777", false},
        {"oklch(0.56926 none 123)", "#777777", false},
        {"oklch(0.56926 -0.3 123)", "#777777", false},
        {"oklch(none 0 0)", "#000000", false},
        {"oklch(1.7 0 0)", "#FFFFFF", false},
        {"oklch(150% 0 0)", "#FFFFFF", false},
        {"oklch(-0.5 0 0)", "#000000", false},
        // oklab().
        {"oklab(0.62796 0.22486 0.12585)", "#FF0000", false},
        {"OKLAB(62.796% 56.215% 31.4625%)", "#FF0000", false},
        {"oklab(0.56926 none none)", "#777777", false},
        {"oklab(0.7 -0.4 0.4)", "#55BB00", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // The flag starts out opposite to the expected value, so the row fails unless parse_oklch
        // writes it.
        bool outside = !row.outside;
        EXPECT_EQ(rgb_hex(parse_oklch(row.text, &outside)), QLatin1String(row.hex));
        EXPECT_EQ(outside, row.outside);
    }
}

TEST(Oklch, refusesWithTheRightSentence)
{
    struct Row { QString text; QString message; };
    const Row rows[] = {
        {"", TYPE_OKLCH}, {"   ", TYPE_OKLCH}, {"#FF0000", TYPE_OKLCH}, {"oklch", TYPE_OKLCH},
        {"oklch()", TYPE_OKLCH}, {"oklch(0.5 0.1)", TYPE_OKLCH}, {"oklch(0.5 0.1 30 40)", TYPE_OKLCH},
        {"oklch (0.5 0.1 30)", TYPE_OKLCH}, {"oklch(0.5 0.1 30", TYPE_OKLCH}, {"oklch(0.5 0.1 30))", TYPE_OKLCH},
        {"oklch(0.5 0.1 30) x", TYPE_OKLCH}, {"oklch(0.5, 0.1, 30)", TYPE_OKLCH}, {"lch(0.5 0.1 30)", TYPE_OKLCH},
        {"oklcha(0.5 0.1 30)", TYPE_OKLCH}, {"oklch(0.5 0.1 30%)", TYPE_OKLCH}, {"oklch(0.5deg 0.1 30)", TYPE_OKLCH},
        {"oklch(0.5 0.1deg 30)", TYPE_OKLCH}, {"oklch(0.5 0.1 2em)", TYPE_OKLCH}, {"oklch(0.5 0.1 30 deg)", TYPE_OKLCH},
        {"oklab(0.5 0.1 0.1deg)", TYPE_OKLCH}, {"oklab(0.5 0.1)", TYPE_OKLCH}, {"oklch(1. 0 0)", TYPE_OKLCH},
        {"oklch(. 0 0)", TYPE_OKLCH}, {"oklch(0.5.1 0 0)", TYPE_OKLCH}, {"oklch(--1 0 0)", TYPE_OKLCH},
        {"oklch(1e 0 0)", TYPE_OKLCH}, {"oklch(0.5 0.1 nonee)", TYPE_OKLCH}, {"oklch(0.5 0.1 30 /)", TYPE_OKLCH},
        {"oklch(0.5 0.1 30 / 1 / 1)", TYPE_OKLCH}, {"oklch(0.5 0.1 30 / 1deg)", TYPE_OKLCH},
        {"oklch(\u0660.5 0.1 30)", TYPE_OKLCH},   // digits of other scripts are not CSS numbers
        {"oklch(0.5\u200B0.1 30)", TYPE_OKLCH},   // a zero-width space is no white space
        {"oklch(0.5 0.1 30 / 0.5)", OPAQUE}, {"oklch(0.5 0.1 30 / 50%)", OPAQUE}, {"oklch(0.5 0.1 30 / 0)", OPAQUE},
        {"oklch(0.5 0.1 30 / none)", OPAQUE}, {"oklab(0.5 0.1 0.1 / 1.5)", OPAQUE}, {"oklch(0.5 0.1 30 / 99.9%)", OPAQUE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(parse_error(row.text), row.message);
    }
}

TEST(Oklch, extremeNumbersGiveColors)
{
    // Five thousand nines, used as a hue and as the decimals of a lightness, check that very long
    // numbers are read without a throw.
    const QString long_digits = QString(5000, u'9');
    const QString texts[] = {
        "oklch(1e999 1e999 1e999)", "oklch(0.5 1e999 -1e999)", "oklch(0.5 0.2 1e-999)",
        "oklch(0.5 0.2 1e300)", "oklab(0.5 1e300 -1e300)", "oklab(0.5 -1e999 1e999)",
        "oklch(0.5 0.2 " + long_digits + ")", "oklch(0." + long_digits + " 0.2 30)",
        "oklch(0.5 0.2 30e99999999999999999999)", "oklch(0.5 0.2 -0.0000000000000000001)",
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(60).toStdString());
        // Infinite, huge or vanishing values must still give channels inside 0..255 rather than
        // throwing.
        EXPECT_NO_THROW({
            const Rgb c = parse_oklch(text);
            EXPECT_TRUE(c.r >= 0 && c.r <= 255 && c.g >= 0 && c.g <= 255 && c.b >= 0 && c.b <= 255);
        });
    }
    // A hue just below zero wraps to 360 in doubles, and is read as 0.
    EXPECT_EQ(parse_oklch(u"oklch(0.6 0.1 -1e-20)"), parse_oklch(u"oklch(0.6 0.1 0)"));
}

}  // namespace
