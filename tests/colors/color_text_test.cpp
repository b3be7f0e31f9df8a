// Text forms of one color: the writers, the reader, fixed notation and the conversions.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace colors;

namespace colors {
// Lets gtest print an Rgb as "(r, g, b)" in failures and in PrintToString.
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

const QString CATCH_ALL = CATCH_ALL_MESSAGE;
const QString CHANNEL = CHANNEL_MESSAGE;
const QString PERCENT = PERCENT_MESSAGE;

// The sentence of the ValueError that parse_color raises, or "" when it returns a color.
QString parse_error(QStringView text)
{
    // The color is dropped; only whether a ValueError is raised matters. Any other exception
    // escapes and fails the test.
    try {
        parse_color(text);
        return QString();
    } catch (const ValueError &e) {
        return e.message();
    }
}

TEST(ColorText, writesTheThreeForms)
{
    struct Row { Rgb color; const char *hex, *rgb, *hsl; };
    // Each row also reads every written form back to the same color. {0, 127, 255} and {0, 128,
    // 255} differ in the second decimal of the hue, so two decimals are enough to tell them apart.
    const Row rows[] = {
        {{23, 145, 237}, "#1791ED", "rgb(23, 145, 237)", "hsl(205.79, 85.60%, 50.98%)"},
        {{0, 128, 255}, "#0080FF", "rgb(0, 128, 255)", "hsl(209.88, 100.00%, 50.00%)"},
        {{128, 128, 128}, "#808080", "rgb(128, 128, 128)", "hsl(0.00, 0.00%, 50.20%)"},
        {{255, 0, 1}, "#FF0001", "rgb(255, 0, 1)", "hsl(359.76, 100.00%, 50.00%)"},
        {{0, 0, 0}, "#000000", "rgb(0, 0, 0)", "hsl(0.00, 0.00%, 0.00%)"},
        {{255, 255, 255}, "#FFFFFF", "rgb(255, 255, 255)", "hsl(0.00, 0.00%, 100.00%)"},
        {{10, 11, 12}, "#0A0B0C", "rgb(10, 11, 12)", "hsl(210.00, 9.09%, 4.31%)"},
        {{0, 127, 255}, "#007FFF", "rgb(0, 127, 255)", "hsl(210.12, 100.00%, 50.00%)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.hex);
        EXPECT_EQ(rgb_hex(row.color), QString::fromUtf8(row.hex));
        EXPECT_EQ(rgb_text(row.color), QString::fromUtf8(row.rgb));
        EXPECT_EQ(hsl_text(row.color), QString::fromUtf8(row.hsl));
        EXPECT_EQ(parse_color(QString::fromUtf8(row.hex)), row.color);
        EXPECT_EQ(parse_color(QString::fromUtf8(row.rgb)), row.color);
        EXPECT_EQ(parse_color(QString::fromUtf8(row.hsl)), row.color);
    }
}

TEST(ColorText, rgbHexRefusesChannelsOutOfRange)
{
    // Channels just below 0 and just above 255, in each position.
    const Rgb bad[] = {{256, 0, 0}, {-1, 0, 0}, {0, 256, 0}, {0, 0, -1}, {1000, 1000, 1000}};
    for (const Rgb &c : bad) {
        SCOPED_TRACE(testing::PrintToString(c));
        try {
            rgb_hex(c);
            // Reached only when rgb_hex returned without raising.
            ADD_FAILURE() << "accepted";
        } catch (const ValueError &e) {
            EXPECT_EQ(e.message(), CHANNEL);
        }
    }
}

TEST(ColorText, parsesAcceptedForms)
{
    // Decimal digits of other scripts, one of them outside the BMP and so a surrogate pair in a
    // QString, count as digits in decimal numbers.
    const QString arabic_123 = QStringLiteral("\u0661\u0662\u0663");
    const QString fullwidth_255 = QStringLiteral("\uFF12\uFF15\uFF15");
    const QString math_bold_7 = QString::fromUcs4(U"\U0001D7D5");   // MATHEMATICAL BOLD DIGIT SEVEN
    struct Row { QString text; Rgb color; };
    // A bare "123" is read as three-digit hex, giving 0x11, 0x22, 0x33, not as a triple.
    const Row rows[] = {
        // Hex form.
        {"#abc", {170, 187, 204}},
        {"ABC", {170, 187, 204}},
        {" #0080ff ", {0, 128, 255}},
        {"123", {17, 34, 51}},
        {"0080FF", {0, 128, 255}},
        {"\t\n#1791eD\u3000", {23, 145, 237}},
        // Functional rgb form.
        {"RGB( 23 ,145,237 )", {23, 145, 237}},
        {"rGb(\n0,\u00A0128 ,\t255\r\n)", {0, 128, 255}},
        {"rgb(007, 0, 255)", {7, 0, 255}},
        {"rgb(" + arabic_123 + ", 0, " + fullwidth_255 + ")", {123, 0, 255}},
        // Bare triple.
        {"0 128 255", {0, 128, 255}},
        {"0,128,255", {0, 128, 255}},
        {"0 , 128 , 255", {0, 128, 255}},
        {"0  128   255", {0, 128, 255}},
        {"0 128, 255", {0, 128, 255}},
        {"007 008 009", {7, 8, 9}},
        {"1\t 2 \t3", {1, 2, 3}},
        {"1\t,\t2,3", {1, 2, 3}},
        {arabic_123 + " 0 0", {123, 0, 0}},
        {math_bold_7 + " 0 0", {7, 0, 0}},
        {"000000000000000000000000000000255 0 0", {255, 0, 0}},
        // Functional hsl form.
        {"hsl(210, 100%, 50%)", {0, 127, 255}},
        {"hsl(-150, 100%, 50%)", {0, 127, 255}},
        {"hsl(-30.5, 40%, 60%)", {194, 112, 154}},
        {"hsl(360, 100%, 50%)", {255, 0, 0}},
        {"hsl(720, 100%, 50%)", {255, 0, 0}},
        {"hsl(0, 0%, 50%)", {128, 128, 128}},
        {"hsl(0, 0%, 30%)", {76, 76, 76}},
        {"hsl(210, 100%, 100.0%)", {255, 255, 255}},
        {"HSL(\t210 ,\n100% , 50%\u2003)", {0, 127, 255}},
        {"hsl(-0, 0%, 0%)", {0, 0, 0}},
        {"hsl(0, 100.000%, 0.0%)", {0, 0, 0}},
        {"hsl(" + arabic_123 + ", 100%, 50%)", parse_color(u"hsl(123, 100%, 50%)")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(parse_color(row.text), row.color);
    }
}

TEST(ColorText, refusesWithTheRightSentence)
{
    struct Row { QString text; QString message; };
    // CATCH_ALL is for text of the wrong shape; CHANNEL and PERCENT are only for a well-formed
    // number out of range. "-1" and "-1%" are refused as shape. Together with the accepted rows, a
    // run of tabs or no-break spaces alone does not separate a bare triple, but a run holding a
    // space or a comma does.
    const Row rows[] = {
        {"#1234", CATCH_ALL}, {"#12345", CATCH_ALL}, {"#", CATCH_ALL}, {"#0080F", CATCH_ALL},
        {"##abc", CATCH_ALL}, {"#abg", CATCH_ALL}, {"# abc", CATCH_ALL},
        {"\uFF11\uFF12\uFF13", CATCH_ALL},   // full-width digits are no hex digits
        {"", CATCH_ALL}, {" \t\n\u00A0", CATCH_ALL}, {"red", CATCH_ALL},
        {"RGB (1,2,3)", CATCH_ALL}, {"rgb(-1, 0, 0)", CATCH_ALL}, {"rgb(1.5, 0, 0)", CATCH_ALL},
        {"rgb(0 128 255)", CATCH_ALL}, {"rgba(0, 128, 255, 1)", CATCH_ALL}, {"rgb(0, 128, 255", CATCH_ALL},
        {"rgb(0, 128, 255))", CATCH_ALL}, {"rgb(,0, 128, 255)", CATCH_ALL}, {"rgb(0,128,255) x", CATCH_ALL},
        {"rgb(300, 0, 0)", CHANNEL}, {"rgb(0, 0, 256)", CHANNEL},
        {"256 0 0", CHANNEL}, {"0 0 1000", CHANNEL},
        {"0,,128,255", CATCH_ALL}, {"0\t128\t255", CATCH_ALL}, {"0\u00A0128\u00A0255", CATCH_ALL},
        {"0, ,128,255", CATCH_ALL}, {"0 128", CATCH_ALL}, {"0 128 255 1", CATCH_ALL}, {"-1 0 0", CATCH_ALL},
        {"1.0 2 3", CATCH_ALL},
        {"hsl(210, 100.5%, 50%)", PERCENT}, {"hsl(0, 0%, 100.01%)", PERCENT}, {"hsl(0, 999%, 0%)", PERCENT},
        {"hsl(210, 100 %, 50%)", CATCH_ALL}, {"hsl(210deg, 100%, 50%)", CATCH_ALL},
        {"hsl(.5, 100%, 50%)", CATCH_ALL}, {"hsl(210., 100%, 50%)", CATCH_ALL},
        {"hsl(+210, 100%, 50%)", CATCH_ALL}, {"hsl(210, 100%, 50%", CATCH_ALL},
        {"hsl(210, -1%, 50%)", CATCH_ALL}, {"hsl (210, 100%, 50%)", CATCH_ALL},
        {"hsl(210, 100, 50)", CATCH_ALL}, {"hsla(210, 100%, 50%)", CATCH_ALL},
        {"hsl(1e3, 100%, 50%)", CATCH_ALL}, {"hsl(--1, 100%, 50%)", CATCH_ALL},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(parse_error(row.text), row.message);
    }
}

TEST(ColorText, hslGreenOfTheHelpExampleFallsJustBelowOneHalf)
{
    // In hls order: hue 210/360, lightness 0.5, saturation 1.0. Green lands just below 0.5, so 255
    // × g is 127.4999…, which rounds to 127. That is why hsl(210, 100%, 50%) reads as {0, 127,
    // 255}.
    const Fractions f = hls_to_rgb(210.0 / 360.0, 0.5, 1.0);
    EXPECT_EQ(f.g, 0.49999999999999956);
    EXPECT_EQ(to_rgb(f), (Rgb{0, 127, 255}));
}

TEST(ColorText, absurdInputEndsInAColorOrARefusal)
{
    // 5000 nines overflow a double; 0.(400 zeros)1 underflows it.
    const QString many_digits(5000, u'9');
    const QString zeros(100000, u'0');
    const QString tiny = "0." + QString(400, u'0') + "1";
    // A hue too large for a double is infinite and yields a gray.
    EXPECT_EQ(parse_color(QStringLiteral("hsl(") + many_digits + QStringLiteral(", 100%, 50%)")), (Rgb{0, 0, 0}));
    EXPECT_EQ(parse_color(QStringLiteral("hsl(-") + many_digits + QStringLiteral(", 50%, 20%)")), (Rgb{25, 25, 25}));
    // At 0% saturation the hue plays no part: any hue gives the gray 128.
    EXPECT_EQ(parse_color(QStringLiteral("hsl(") + many_digits + QStringLiteral(".5, 0%, 50%)")), (Rgb{128, 128, 128}));
    // A hue too small for a double is zero.
    EXPECT_EQ(parse_color(QStringLiteral("hsl(") + tiny + QStringLiteral(", 100%, 50%)")), (Rgb{255, 0, 0}));
    // -tiny becomes -0, which is hue 0 and so red, like +tiny.
    EXPECT_EQ(parse_color(QStringLiteral("hsl(-") + tiny + QStringLiteral(", 100%, 50%)")), (Rgb{255, 0, 0}));
    // Long but exact numbers.
    const QString long_hsl = QStringLiteral("hsl(") + zeros + QStringLiteral("210, ") + zeros +
                             QStringLiteral("100.") + zeros + QStringLiteral("%, ") + zeros +
                             QStringLiteral("50.") + zeros + QStringLiteral("%)");
    // 100000 leading zeros before each number do not change its value.
    EXPECT_EQ(parse_color(long_hsl), (Rgb{0, 127, 255}));
    // A number too large for any range is still reported as out of range, not as bad shape.
    EXPECT_EQ(parse_error(QStringLiteral("hsl(0, ") + many_digits + QStringLiteral("%, 0%)")), PERCENT);
    EXPECT_EQ(parse_error(QStringLiteral("rgb(") + many_digits + QStringLiteral(", 0, 0)")), CHANNEL);
    EXPECT_EQ(parse_error(many_digits + QStringLiteral(" 0 0")), CHANNEL);
    EXPECT_EQ(parse_color(zeros + QStringLiteral("1 2 3")), (Rgb{1, 2, 3}));
    // Zeros alone are neither a 3- or 6-digit hex form nor a triple.
    EXPECT_EQ(parse_error(zeros), CATCH_ALL);
    EXPECT_EQ(parse_error(QString(100000, u' ')), CATCH_ALL);
    EXPECT_EQ(parse_error(QString(100000, u'#')), CATCH_ALL);
    // Lone surrogates are characters like any other: refused, never misread.
    EXPECT_EQ(parse_error(QString(QChar(0xD835)) + "0 0 0"), CATCH_ALL);
    EXPECT_EQ(parse_error("0 0 0" + QString(QChar(0xDFD5))), CATCH_ALL);
}

TEST(Fixed, roundsTheExactBinaryValueTiesToEven)
{
    struct Row { double value; int decimals; const char *text; };
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 2 and
    // 8. -0.004 keeps its sign as "-0.00".
    const Row rows[] = {
        {0.125, 2, "0.12"},    // an exact tie goes to the even digit
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},    // the double lies below 2.675
        {1.005, 2, "1.00"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {169.67741935483872, 1, "169.7"},
        {359.76470588235293, 2, "359.76"},
        {-0.004, 2, "-0.00"},
        {100.0, 2, "100.00"},
        {1e20, 2, "100000000000000000000.00"},
        {0.0, 3, "0.000"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(fixed(row.value, row.decimals), QString::fromLatin1(row.text));
    }
    // The largest double has 309 integer digits, plus the point and two decimals.
    EXPECT_EQ(fixed(std::numeric_limits<double>::max(), 2).size(), 309 + 3);
}

TEST(Conversions, followTheHexconeModels)
{
    // A gray has no hue, so h and s come out as 0.
    const Hsv gray = rgb_to_hsv(128 / 255.0, 128 / 255.0, 128 / 255.0);
    EXPECT_EQ(gray.h, 0.0);
    EXPECT_EQ(gray.s, 0.0);
    EXPECT_EQ(gray.v, 128 / 255.0);

    const Hsv teal = rgb_to_hsv(139 / 255.0, 232 / 255.0, 216 / 255.0);
    EXPECT_EQ(teal.h, 0.471326164874552);
    EXPECT_EQ(teal.s, 0.4008620689655173);
    EXPECT_EQ(teal.v, 0.9098039215686274);
    EXPECT_EQ(to_rgb(hsv_to_rgb(teal.h, teal.s, teal.v)), (Rgb{139, 232, 216}));

    // Hue 1.0 wraps to 0: pure red.
    const Fractions red = hsv_to_rgb(1.0, 1.0, 1.0);
    EXPECT_EQ(red.r, 1.0);
    EXPECT_EQ(red.g, 0.0);
    EXPECT_EQ(red.b, 0.0);
    // With v 0.5 the top channel is 127.5, giving 128. The low channel is v(1 - s) = 0.25, so
    // 63.75 gives 64.
    EXPECT_EQ(to_rgb(hsv_to_rgb(0.5, 0.5, 0.5)), (Rgb{64, 128, 128}));

    const Hls hls_gray = rgb_to_hls(0.2, 0.2, 0.2);
    EXPECT_EQ(hls_gray.h, 0.0);
    EXPECT_EQ(hls_gray.s, 0.0);
    EXPECT_EQ(hls_gray.l, 0.2);

    // Hues out of the usual range never reach an integer conversion unchecked.
    EXPECT_EQ(to_rgb(hsv_to_rgb(1e300, 1.0, 1.0)), to_rgb(hsv_to_rgb(0.0, 1.0, 1.0)));
    // A NaN or infinite hue ends as red, the same as hue 0.
    EXPECT_EQ(to_rgb(hsv_to_rgb(std::nan(""), 1.0, 1.0)), (Rgb{255, 0, 0}));
    EXPECT_EQ(to_rgb(hsv_to_rgb(-INFINITY, 1.0, 1.0)), (Rgb{255, 0, 0}));
}

TEST(Conversions, roundingRuleAndFlooredModulo)
{
    // Ties round to even: 127.5 gives 128, 76.5 gives 76 and 178.5 gives 178.
    EXPECT_EQ(to_channel(0.5), 128);                // 127.5
    EXPECT_EQ(to_channel(0.3), 76);                 // 76.5
    EXPECT_EQ(to_channel(0.7), 178);                // 178.5
    // 255 × this is 127.4999…, the green of hslGreenOfTheHelpExampleFallsJustBelowOneHalf: it
    // rounds down.
    EXPECT_EQ(to_channel(0.49999999999999956), 127);
    EXPECT_EQ(to_channel(0.0), 0);
    EXPECT_EQ(to_channel(1.0), 255);
    // NaN gives 0; values below 0 or above 1, infinity included, clamp to 0 or 255.
    EXPECT_EQ(to_channel(std::nan("")), 0);
    EXPECT_EQ(to_channel(INFINITY), 255);
    EXPECT_EQ(to_channel(-2.0), 0);

    // The result takes the divisor's sign: -30 gives 330, and 30 with -360 gives -330.
    EXPECT_EQ(floor_mod(-30, 360), 330);
    EXPECT_EQ(floor_mod(-150, 360), 210);
    EXPECT_EQ(floor_mod(-0.25, 1), 0.75);
    EXPECT_EQ(floor_mod(720, 360), 0);
    // An exact multiple gives +0, never -0.
    EXPECT_FALSE(std::signbit(floor_mod(-360, 360)));
    EXPECT_EQ(floor_mod(30, -360), -330);
    EXPECT_EQ(floor_mod(-1e-20, 1.0), 1.0);         // the sum rounds up to the divisor
    // Infinity and NaN give NaN, which the hue conversions above still turn into a channel.
    EXPECT_TRUE(std::isnan(floor_mod(INFINITY, 360)));
    EXPECT_TRUE(std::isnan(floor_mod(std::nan(""), 360)));
}

}  // namespace
