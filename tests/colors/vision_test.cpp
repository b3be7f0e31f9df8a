// Color-vision simulation and the scan for swatches that look alike.
#include "colors/colors.h"
#include "colors/srgb.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <tuple>

using namespace colors;

namespace colors {
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

constexpr Vision DEFICIENCIES[] = {Vision::protanopia, Vision::deuteranopia, Vision::tritanopia,
                                   Vision::achromatopsia};

TEST(Vision, simulatedColorsOfKnownColors)
{
    // Columns: protanopia, deuteranopia, tritanopia, achromatopsia.
    struct Row { Rgb color; const char *seen[4]; };
    const Row rows[] = {
        {{255, 0, 0}, {"#6D5F00", "#A39000", "#FF000F", "#7F7F7F"}},
        {{0, 255, 0}, {"#FFE500", "#EFD63A", "#00F7D9", "#DCDCDC"}},
        {{0, 0, 255}, {"#0059FF", "#003DFB", "#006B96", "#4C4C4C"}},
        {{0, 128, 255}, {"#298EFF", "#0079FD", "#009FB3", "#838383"}},
        {{139, 232, 216}, {"#E0DED7", "#D0D2D9", "#68EBE3", "#D7D7D7"}},
        {{0, 0, 0}, {"#000000", "#000000", "#000000", "#000000"}},
        {{255, 255, 255}, {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rgb_hex(row.color).toStdString());
        EXPECT_EQ(simulate_vision(row.color, Vision::normal), row.color);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(rgb_hex(simulate_vision(row.color, DEFICIENCIES[k])), QLatin1String(row.seen[k])) << k;
    }
}

TEST(Vision, everyGrayStaysGray)
{
    for (int k = 0; k <= 255; ++k) {
        for (const Vision vision : DEFICIENCIES) {
            const Rgb seen = simulate_vision({k, k, k}, vision);
            for (const int channel : {seen.r, seen.g, seen.b})
                EXPECT_LE(std::abs(channel - k), 1) << k << " under " << int(vision);
        }
        EXPECT_EQ(simulate_vision({k, k, k}, Vision::achromatopsia), (Rgb{k, k, k}));
    }
}

// Linear light becomes a channel through a table of the values where the channel steps up;
// around every step, and across the whole range, it agrees with encoding and rounding directly.
TEST(Vision, channelTableAgreesWithTheTransferFunction)
{
    const auto direct = [](double x) { return to_channel(srgb::encode(x)); };
    const srgb::ChannelSteps &steps = srgb::channel_steps();
    int faults = 0;
    for (int n = 0; n <= 255; ++n) {
        // The doubles around the linear value of each channel's upper half-step.
        const double centre = srgb::decode((n + 0.5) / 255.0);
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(centre);
        for (std::uint64_t k = bits - 4096; k <= bits + 4096; ++k) {
            const double x = std::bit_cast<double>(k);
            faults += steps.channel(x) != direct(x);
        }
    }
    for (int k = 0; k <= 1'000'000; ++k) {
        const double x = k / 1'000'000.0;
        faults += steps.channel(x) != direct(x);
    }
    EXPECT_EQ(faults, 0);
    for (const double x : {-1.0, -0.0, 1e-300, 1.0, 1.5, std::nan("")})
        EXPECT_EQ(steps.channel(x), direct(x)) << x;
}

TEST(Vision, confusablePairsOfPalettes)
{
    // #FF0000 and #00AA00 look alike without green cones; identical swatches never count.
    const Palette red_green = {{255, 0, 0}, {0, 0, 255}, {0, 170, 0}, {255, 0, 0}};
    const Palette workbench = {{139, 232, 216}, {255, 183, 155}, {185, 174, 255}, {243, 217, 121}, {16, 21, 31}};
    // A ten-color chart palette: under deuteranopia #E377C2 and #17BECF become #99A3BF and
    // #96A5CF (0.023 apart), the green and the red 0.041, the orange and the olive 0.035.
    Palette chart;
    for (const char *hex : {"#1F77B4", "#FF7F0E", "#2CA02C", "#D62728", "#9467BD", "#8C564B", "#E377C2", "#7F7F7F",
                            "#BCBD22", "#17BECF"})
        chart.push_back(parse_color(QString::fromLatin1(hex)));
    constexpr Likeness A = Likeness::alike, H = Likeness::hard_to_tell_apart;
    struct Row { Palette palette; Vision vision; std::vector<std::tuple<int, int, Likeness>> pairs; };
    const Row rows[] = {
        {red_green, Vision::deuteranopia, {{0, 2, A}, {2, 3, A}}},
        {red_green, Vision::normal, {}},
        {red_green, Vision::tritanopia, {}},
        {{{0, 0, 255}, {68, 0, 255}, {51, 51, 238}}, Vision::tritanopia, {{0, 1, A}, {0, 2, A}}},
        {workbench, Vision::achromatopsia, {{0, 1, H}, {0, 3, A}}},
        {workbench, Vision::protanopia, {}},
        {{{139, 232, 216}}, Vision::protanopia, {}},
        {chart, Vision::deuteranopia, {{1, 8, H}, {2, 3, H}, {6, 9, H}}},
        {chart, Vision::protanopia, {{0, 4, A}, {1, 2, A}, {3, 5, H}}},
        {chart, Vision::tritanopia, {{4, 7, H}}},
        // Under ΔEOK 0.02 alike, from 0.02 to under 0.05 hard to tell apart, from 0.05 on neither.
        {chart, Vision::achromatopsia,
         {{0, 3, A}, {0, 4, H}, {0, 5, H}, {0, 7, H}, {1, 6, H}, {1, 9, H}, {2, 7, H}, {3, 4, H}, {3, 5, H},
          {4, 7, A}, {8, 9, H}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.vision));
        std::vector<std::tuple<int, int, Likeness>> got;
        for (const SwatchPair &pair : confusable_pairs(row.palette, row.vision))
            got.emplace_back(pair.first, pair.second, pair.likeness);
        EXPECT_EQ(got, row.pairs);
    }
}

// Real colors that are already close are no finding of the simulation: only pairs at least
// 0.06 apart in full color count, however close they come.
TEST(Vision, closeRealColorsAreNoFinding)
{
    const Palette near_grays = {{120, 120, 120}, {126, 126, 126}, {255, 255, 255}};
    for (const Vision vision : DEFICIENCIES)
        EXPECT_TRUE(confusable_pairs(near_grays, vision).empty()) << int(vision);
}

}  // namespace
