// Tint and shade scales and blends: the pinned color, lightness, spacing, chroma shape, grays.
#include "colors/colors.h"
#include "tests/colors/scale_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

using namespace colors;

namespace {

using scale_properties::delta_e;
using scale_properties::hex;
using scale_properties::scale_fault;

TEST(TintShadeScale, pinsTheColorAtTheStepOfNearestLightness)
{
    struct Row { Rgb color; int step; };
    const Row rows[] = {
        {{255, 255, 255}, 50}, {{250, 250, 250}, 50}, {{255, 255, 0}, 50},
        {{139, 232, 216}, 200}, {{23, 145, 237}, 500}, {{255, 0, 0}, 500},
        {{128, 128, 128}, 500}, {{0, 0, 255}, 700}, {{0, 0, 128}, 950}, {{0, 0, 0}, 950},
        // Very light colors at 100, whose step 50 would come within 0.018 of them and moves
        // on towards white.
        {{246, 237, 237}, 100}, {{246, 236, 243}, 100}, {{235, 240, 246}, 100},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(hex(row.color));
        EXPECT_EQ(SCALE_STEPS[size_t(scale_pin(row.color))], row.step);
        EXPECT_EQ(scale_fault(row.color), "");
    }
}

TEST(TintShadeScale, keepsItsPropertiesOverTheColorCube)
{
    // Every 17th channel value (0, 17, …, 255) and random colors; the exhaustive sweep
    // (scale_sweep) checks every color.
    std::vector<Rgb> colors;
    for (int r = 0; r <= 255; r += 17)
        for (int g = 0; g <= 255; g += 17)
            for (int b = 0; b <= 255; b += 17)
                colors.push_back({r, g, b});
    std::mt19937 random(25);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int k = 0; k < 3000; ++k)
        colors.push_back({channel(random), channel(random), channel(random)});
    // Near white and near black, where the steps crowd.
    for (int k = 0; k < 2000; ++k) {
        std::uniform_int_distribution<int> light(225, 255), dark(0, 40);
        colors.push_back({light(random), light(random), light(random)});
        colors.push_back({dark(random), dark(random), dark(random)});
    }
    int faults = 0;
    for (const Rgb &c : colors) {
        const std::string fault = scale_fault(c);
        if (!fault.empty() && ++faults <= 10)
            ADD_FAILURE() << hex(c) << ": " << fault;
    }
    EXPECT_EQ(faults, 0);
}

TEST(TintShadeScale, grayGivesGrays)
{
    for (int v = 0; v <= 255; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(scale_fault({v, v, v}), "");
    }
    const std::array<Rgb, 11> gray = tint_shade_scale({128, 128, 128});
    EXPECT_EQ(gray.front(), (Rgb{245, 245, 245}));
    EXPECT_EQ(gray.back(), (Rgb{41, 41, 41}));
}

TEST(TintShadeScale, chromaFollowsTheReferenceShapeAndTheHueStays)
{
    // Moderate colors, whose steps all fit in sRGB without losing chroma: the shape shows unclipped.
    for (const Rgb &color : {Rgb{70, 110, 160}, Rgb{170, 90, 80}, Rgb{80, 140, 80}}) {
        SCOPED_TRACE(hex(color));
        const std::array<Rgb, 11> scale = tint_shade_scale(color);
        const Oklch own = rgb_to_oklch(color);
        double chroma[11];
        for (size_t k = 0; k < 11; ++k) {
            const Oklch lch = rgb_to_oklch(scale[k]);
            chroma[k] = lch.c;
            if (lch.c > 0.02) {
                const double turn = std::fabs(lch.h - own.h);
                EXPECT_LT(std::min(turn, 360 - turn), 3.0) << "step " << SCALE_STEPS[k];
            }
        }
        const double peak = *std::max_element(chroma, chroma + 11);
        const size_t at = size_t(std::max_element(chroma, chroma + 11) - chroma);
        EXPECT_TRUE(SCALE_STEPS[at] == 500 || SCALE_STEPS[at] == 600) << SCALE_STEPS[at];
        EXPECT_LT(chroma[0], peak / 10);
        EXPECT_NEAR(chroma[10] / peak, 0.4, 0.05);
        // Rising to the peak, falling after it (a little slack for 8-bit rounding).
        for (size_t k = 0; k < 10; ++k) {
            if (k < at)
                EXPECT_LT(chroma[k], chroma[k + 1] + 0.002) << SCALE_STEPS[k];
            else
                EXPECT_GT(chroma[k] + 0.002, chroma[k + 1]) << SCALE_STEPS[k];
        }
    }
}

TEST(TintShadeScale, vividColorsStayInsideSrgbAtTheirHue)
{
    // Pure yellow sits at 50 and asks for fourteen times its chroma further down: every step is
    // brought into sRGB by gamut mapping, which keeps lightness and hue.
    const std::array<Rgb, 11> yellow = tint_shade_scale({255, 255, 0});
    EXPECT_EQ(yellow[0], (Rgb{255, 255, 0}));
    for (size_t k = 1; k < 11; ++k) {
        const Oklch lch = rgb_to_oklch(yellow[k]);
        EXPECT_NEAR(lch.h, rgb_to_oklch({255, 255, 0}).h, 2.0) << SCALE_STEPS[k];
        EXPECT_GT(lch.c, 0.05) << SCALE_STEPS[k];
    }
}

TEST(TintShadeScale, aWholeScaleIsKnownByItsSteps_anythingElseIsNot)
{
    for (const Rgb color : {Rgb{59, 130, 246}, Rgb{250, 250, 245}, Rgb{128, 128, 128}, Rgb{10, 5, 40}}) {
        const std::array<Rgb, 11> scale = tint_shade_scale(color);
        Palette palette(scale.begin(), scale.end());
        EXPECT_EQ(scale_steps_of(palette), std::vector<int>(SCALE_STEPS.begin(), SCALE_STEPS.end()));
        palette[3].g ^= 1;  // one step changed by hand
        EXPECT_TRUE(scale_steps_of(palette).empty());
        palette.pop_back();
        EXPECT_TRUE(scale_steps_of(palette).empty());
    }
}

TEST(Blend, evenSpacingInOklabWithBothEnds)
{
    struct Row { Rgb a, b; int steps; };
    const Row rows[] = {
        {{255, 0, 0}, {0, 0, 255}, 5}, {{0, 0, 0}, {255, 255, 255}, 16},
        {{23, 145, 237}, {255, 255, 0}, 7}, {{16, 21, 31}, {139, 232, 216}, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(hex(row.a) + " " + hex(row.b));
        const Palette p = blend(row.a, row.b, row.steps);
        ASSERT_EQ(int(p.size()), row.steps);
        EXPECT_EQ(p.front(), row.a);
        EXPECT_EQ(p.back(), row.b);
        const double whole = delta_e(row.a, row.b);
        for (size_t k = 0; k + 1 < p.size(); ++k)
            EXPECT_NEAR(delta_e(p[k], p[k + 1]), whole / (row.steps - 1), 0.006) << k;
    }
    // Halfway between black and white is OKLab lightness 0.5: linear light 0.125.
    EXPECT_EQ(blend({0, 0, 0}, {255, 255, 255}, 3), (Palette{{0, 0, 0}, {99, 99, 99}, {255, 255, 255}}));
    EXPECT_EQ(blend({40, 80, 120}, {40, 80, 120}, 4), Palette(4, Rgb{40, 80, 120}));
}

TEST(Blend, refusesAStepCountOutsideTwoToSixteen)
{
    EXPECT_THROW(blend({0, 0, 0}, {255, 255, 255}, 1), std::invalid_argument);
    EXPECT_THROW(blend({0, 0, 0}, {255, 255, 255}, 17), std::invalid_argument);
    EXPECT_EQ(blend({0, 0, 0}, {255, 255, 255}, 16).size(), 16u);
}

}  // namespace
