// The mean of an area of pixels in linear light: known mixtures, ties, and refusals.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace colors;

namespace {

std::string hex(const Rgb &color) { return rgb_hex(color).toStdString(); }

Palette repeated(int count, const Rgb &color) { return Palette(std::size_t(count), color); }

Palette joined(Palette a, const Palette &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(MeanInLinearLight, mixesAsLightDoesNotAsTheCodesDo)
{
    const struct {
        const char *name;
        Palette colors;
        Rgb mean;
    } rows[] = {
        // Half the light of white is #BCBCBC; the mean of the codes would give #808080.
        {"black and white", {{0, 0, 0}, {255, 255, 255}}, {188, 188, 188}},
        {"white and black", {{255, 255, 255}, {0, 0, 0}}, {188, 188, 188}},
        {"red and green", {{255, 0, 0}, {0, 255, 0}}, {188, 188, 0}},
        {"one white pixel in 3×3 black", joined(repeated(8, {0, 0, 0}), {{255, 255, 255}}), {94, 94, 94}},
        {"one white pixel in 5×5 black", joined(repeated(24, {0, 0, 0}), {{255, 255, 255}}), {56, 56, 56}},
        {"accent and page background", {{139, 232, 216}, {16, 21, 31}}, {102, 171, 160}},
        {"neighbouring grays", {{100, 100, 100}, {101, 101, 101}}, {101, 101, 101}},
        {"nine of one color", repeated(9, {139, 232, 216}), {139, 232, 216}},
        // Dark channels mix in the straight part of the curve, where a half lands on a tie:
        // 1.5 → 2, 2.5 → 2, 3.5 → 4, as the rounding rule has it everywhere.
        {"ties to even", {{1, 2, 3}, {2, 3, 4}}, {2, 2, 4}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hex(mean_in_linear_light(row.colors)), hex(row.mean));
    }
}

// Decoding and encoding again gives every channel back unchanged.
TEST(MeanInLinearLight, oneColorIsItself)
{
    for (int k = 0; k < 256; ++k) {
        const Rgb color{k, 255 - k, (k * 7) % 256};
        ASSERT_EQ(hex(mean_in_linear_light({color})), hex(color));
        ASSERT_EQ(hex(mean_in_linear_light({color, color, color})), hex(color));
    }
}

TEST(MeanInLinearLight, refusesNoColorsAndChannelsOutOfRange)
{
    EXPECT_THROW(mean_in_linear_light({}), std::invalid_argument);
    for (const Rgb &bad : {Rgb{256, 0, 0}, Rgb{0, -1, 0}, Rgb{0, 0, 1000}}) {
        try {
            mean_in_linear_light({{0, 0, 0}, bad});
            ADD_FAILURE() << "accepted " << bad.r << ", " << bad.g << ", " << bad.b;
        } catch (const ValueError &error) {
            EXPECT_EQ(error.message(), CHANNEL_MESSAGE);
        }
    }
}
