// Luminance, contrast ratio and ink, against the accessibility figures.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace colors;

namespace {

// Checks the luminance, contrast-ratio and ink helpers against a table of known colors, and checks
// rules that must hold for any pair of colors. Results are compared as fixed-decimal text, so each
// expectation pins the rounding as well as the value. The remaining tests probe three edges: the
// end of the linear part of the channel curve, the gray where the chosen ink flips, and a color a
// few billionths above the luminance where white and black ink tie.
const Rgb WHITE{255, 255, 255};
const Rgb BLACK{0, 0, 0};

TEST(Contrast, luminanceRatiosAndInkOfKnownColors)
{
    // Expected figures are text so the check covers the digits a user sees: luminance to six
    // decimals, ratios to two, and the ink as hex.
    struct Row { Rgb color; const char *luminance, *to_white, *to_black, *ink; };
    const Row rows[] = {
        {{0, 0, 0}, "0.000000", "21.00", "1.00", "#FFFFFF"},
        {{255, 255, 255}, "1.000000", "1.00", "21.00", "#000000"},
        {{117, 117, 117}, "0.177888", "4.61", "4.56", "#FFFFFF"},
        {{118, 118, 118}, "0.181164", "4.54", "4.62", "#000000"},
        {{128, 128, 128}, "0.215861", "3.95", "5.32", "#000000"},
        {{23, 145, 237}, "0.265474", "3.33", "6.31", "#000000"},
        {{0, 128, 255}, "0.226583", "3.80", "5.53", "#000000"},
        {{255, 0, 0}, "0.212600", "4.00", "5.25", "#000000"},
        {{0, 255, 0}, "0.715200", "1.37", "15.30", "#000000"},
        {{0, 0, 255}, "0.072200", "8.59", "2.44", "#FFFFFF"},
        {{139, 232, 216}, "0.681601", "1.44", "14.63", "#000000"},
        {{16, 21, 31}, "0.007454", "18.28", "1.15", "#FFFFFF"},
        {{10, 10, 10}, "0.003035", "19.80", "1.06", "#FFFFFF"},
        {{11, 11, 11}, "0.003347", "19.68", "1.07", "#FFFFFF"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rgb_hex(row.color).toStdString());
        EXPECT_EQ(fixed(luminance(row.color), 6), QLatin1String(row.luminance));
        EXPECT_EQ(fixed(contrast(row.color, WHITE), 2), QLatin1String(row.to_white));
        // Black goes first here and white goes second in the line above, so the table exercises
        // both argument orders.
        EXPECT_EQ(fixed(contrast(BLACK, row.color), 2), QLatin1String(row.to_black));
        EXPECT_EQ(ink(row.color), QLatin1String(row.ink));
    }
    EXPECT_LT(contrast({255, 0, 0}, WHITE), 4.0);   // 3.9985..., shown as 4.00
}

TEST(Contrast, ratioIsSymmetricAndBounded)
{
    // Equality is exact, not within a tolerance, because black and white have luminance exactly 0
    // and 1.
    EXPECT_EQ(contrast(BLACK, WHITE), 21.0);
    EXPECT_EQ(contrast(WHITE, BLACK), 21.0);
    const Rgb samples[] = {{0, 0, 0}, {23, 145, 237}, {207, 13, 204}, {255, 255, 255}, {1, 2, 3}};
    for (const Rgb &a : samples) {
        EXPECT_EQ(contrast(a, a), 1.0);
        for (const Rgb &b : samples)
            EXPECT_EQ(contrast(a, b), contrast(b, a));
    }
}

TEST(Contrast, linearBranchEndsAtChannelTen)
{
    // Dividing by 0.2126 removes the red weight and leaves the linearised channel; 10 and 11 sit
    // on either side of the switch from the straight segment to the power curve.
    EXPECT_EQ(fixed(luminance({10, 0, 0}) / 0.2126, 7), "0.0030353");
    EXPECT_EQ(fixed(luminance({11, 0, 0}) / 0.2126, 7), "0.0033465");
    // Exact equality shows that channel 10 still takes the straight formula, value / 255 / 12.92,
    // with no power curve applied.
    EXPECT_EQ(luminance({10, 0, 0}), 0.2126 * (10 / 255.0 / 12.92));
}

TEST(Contrast, grayInkSwitchesBetween117And118)
{
    // All 256 grays are swept, so a second flip of the ink anywhere else would also fail.
    for (int c = 0; c <= 255; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(ink({c, c, c}), c <= 117 ? "#FFFFFF" : "#000000");
    }
}

TEST(Contrast, colorNearestTheInkBoundStillGetsBlack)
{
    // (207, 13, 204) lies 6e-9 above the luminance at which both inks tie.
    const double bound = std::sqrt(0.0525) - 0.05;
    // With ratios (L + 1.05... no: with (1 + 0.05) / (L + 0.05) against white and (L + 0.05) /
    // 0.05 against black, the two ratios are equal when (L + 0.05)² = 0.0525, which gives the
    // bound. Both limits matter, because a small change in the luminance arithmetic could push
    // this color to the other ink.
    EXPECT_GT(luminance({207, 13, 204}) - bound, 5e-9);
    EXPECT_LT(luminance({207, 13, 204}) - bound, 7e-9);
    EXPECT_EQ(ink({207, 13, 204}), "#000000");
}

}  // namespace
