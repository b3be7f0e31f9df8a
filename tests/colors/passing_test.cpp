// nearest_passing: the color itself, no answer, and a dense search over lightness and chroma.
#include "colors/colors.h"
#include "colors/oklab.h"
#include "colors/srgb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace colors;

namespace {

const Rgb WHITE{255, 255, 255}, BLACK{0, 0, 0};

double delta_e(const Rgb &p, const Rgb &q)
{
    const Oklab a = rgb_to_oklab(p), b = rgb_to_oklab(q);
    return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

std::string hex(const Rgb &c) { return rgb_hex(c).toStdString(); }

// contrast() by the same steps, its channels' linear values looked up rather than computed.
double quick_contrast(const Rgb &p, const Rgb &q)
{
    const auto y = [](const Rgb &c) {
        const srgb::Linear x = srgb::linear(c);
        return 0.2126 * x.r + 0.7152 * x.g + 0.0722 * x.b;
    };
    const double a = y(p), b = y(q);
    return ((a >= b ? a : b) + 0.05) / ((a >= b ? b : a) + 0.05);
}

// The reference: every point of a grid over lightness (0 to 1) and chroma (0 to the color's
// own) at the color's OKLCH hue that lies in sRGB, rounded to 8 bits, kept when it passes;
// the nearest of those in ΔEOK.
struct Dense {
    std::optional<Rgb> color;
    double distance = std::numeric_limits<double>::infinity();
};

Dense dense_search(const Rgb &color, const Rgb &background, double ratio)
{
    constexpr double STEP = 0.0025;
    constexpr int LIGHTNESS_STEPS = 400;
    // Rounding to 8 bits moves a point by well under this: farther points cannot win.
    constexpr double ROUNDING = 0.003;
    const Oklch own = rgb_to_oklch(color);
    const double cos_h = std::cos(own.h * std::numbers::pi / 180), sin_h = std::sin(own.h * std::numbers::pi / 180);
    Dense best;
    // White and black, the ends of the grid's gray column, first: they bound the search.
    for (const Rgb &end : {WHITE, BLACK})
        if (contrast(end, background) >= ratio && delta_e(end, color) < best.distance)
            best = {end, delta_e(end, color)};
    // From the color's own chroma down, each row only where it can come nearer than the best.
    for (int i = int(std::ceil(own.c / STEP)); i >= 0; --i) {
        const double c = std::min(own.c, i * STEP);
        const double dc = c - own.c;
        const double reach2 = (best.distance + ROUNDING) * (best.distance + ROUNDING) - dc * dc;
        if (reach2 < 0)
            continue;
        const double reach = std::sqrt(reach2);
        const int first = std::max(0, int(std::ceil((own.l - reach) / STEP)));
        const int last = std::min(LIGHTNESS_STEPS, int(std::floor((own.l + reach) / STEP)));
        for (int j = first; j <= last; ++j) {
            const double l = j * STEP;
            const srgb::Linear x = oklab::to_linear({l, c * cos_h, c * sin_h});
            constexpr double E = 1e-9;
            if (!(x.r >= -E && x.r <= 1 + E && x.g >= -E && x.g <= 1 + E && x.b >= -E && x.b <= 1 + E))
                continue;
            const Rgb candidate = srgb::to_rgb(x);
            if (quick_contrast(candidate, background) < ratio)
                continue;
            const double d = delta_e(candidate, color);
            if (d < best.distance)
                best = {candidate, d};
        }
    }
    return best;
}

TEST(NearestPassing, theQuickContrastOfTheSearchIsContrast)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int k = 0; k < 10000; ++k) {
        const Rgb p{channel(random), channel(random), channel(random)}, q{channel(random), channel(random), channel(random)};
        ASSERT_EQ(quick_contrast(p, q), contrast(p, q)) << hex(p) << " " << hex(q);
    }
}

TEST(NearestPassing, aPassingColorIsItsOwnAnswer)
{
    struct Row { Rgb color, background; double ratio; };
    const Row rows[] = {
        {{0, 0, 0}, {255, 255, 255}, 7}, {{117, 117, 117}, {255, 255, 255}, 4.5},
        {{255, 255, 255}, {16, 21, 31}, 7}, {{139, 232, 216}, {16, 21, 31}, 4.5},
        {{23, 145, 237}, {23, 145, 237}, 1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(nearest_passing(row.color, row.background, row.ratio), row.color) << hex(row.color);
}

TEST(NearestPassing, nothingWhenNeitherWhiteNorBlackReachesTheRatio)
{
    // #767676 has 4.54 against white and 4.62 against black: AA is in reach, AAA is not.
    EXPECT_TRUE(nearest_passing({200, 30, 30}, {118, 118, 118}, 4.5).has_value());
    EXPECT_EQ(nearest_passing({200, 30, 30}, {118, 118, 118}, 7), std::nullopt);
    EXPECT_EQ(nearest_passing({200, 30, 30}, {255, 0, 0}, 7), std::nullopt);
    EXPECT_EQ(nearest_passing({255, 255, 255}, {0, 0, 0}, 21.5), std::nullopt);
    EXPECT_EQ(nearest_passing({255, 255, 255}, {0, 0, 0}, std::nan("")), std::nullopt);
    // Exactly reachable: only black passes 21 against white.
    EXPECT_EQ(nearest_passing({23, 145, 237}, WHITE, 21), BLACK);
}

TEST(NearestPassing, knownAnswers)
{
    struct Row { Rgb color, background; double ratio; Rgb answer; };
    const Row rows[] = {
        // A gray moves along the grays: #767676 is the lightest gray with AA on white.
        {{128, 128, 128}, WHITE, 4.5, {118, 118, 118}},
        {{200, 200, 200}, BLACK, 21, WHITE},
    };
    for (const Row &row : rows)
        EXPECT_EQ(nearest_passing(row.color, row.background, row.ratio), row.answer) << hex(row.color);
}

TEST(NearestPassing, lowersChromaWhenThatIsNearer)
{
    // Pure blue on black: keeping its chroma it must climb far in lightness; with less chroma
    // it passes nearer.
    const Rgb blue{0, 0, 255};
    const std::optional<Rgb> answer = nearest_passing(blue, BLACK, 4.5);
    ASSERT_TRUE(answer);
    EXPECT_GE(contrast(*answer, BLACK), 4.5);
    EXPECT_LT(rgb_to_oklch(*answer).c, rgb_to_oklch(blue).c - 0.05);
    const Dense dense = dense_search(blue, BLACK, 4.5);
    EXPECT_LE(delta_e(*answer, blue), dense.distance + 0.005);
}

struct Pair {
    Rgb color, background;
    double ratio;
};

struct Outcome {
    std::optional<Rgb> answer;
    Dense dense;
};

TEST(NearestPassing, matchesADenseSearchOnRandomPairs)
{
    std::mt19937 random(2025);
    std::uniform_int_distribution<int> channel(0, 255);
    const double ratios[] = {4.5, 7, 3};
    std::vector<Pair> pairs;
    for (int k = 0; k < 3000; ++k)
        pairs.push_back({{channel(random), channel(random), channel(random)},
                         {channel(random), channel(random), channel(random)}, ratios[k % 3]});

    std::vector<Outcome> outcomes(pairs.size());
    const auto work = [&](size_t first, size_t stride) {
        for (size_t k = first; k < pairs.size(); k += stride) {
            const Pair &p = pairs[k];
            outcomes[k] = {nearest_passing(p.color, p.background, p.ratio),
                           dense_search(p.color, p.background, p.ratio)};
        }
    };
    std::thread other(work, 1, 2);
    work(0, 2);
    other.join();

    int within = 0, answered = 0;
    double worst = 0;
    std::string worst_pair;
    for (size_t k = 0; k < pairs.size(); ++k) {
        const Pair &p = pairs[k];
        const Outcome &o = outcomes[k];
        const std::string what = hex(p.color) + " on " + hex(p.background) + " at " + std::to_string(p.ratio);
        const bool reachable = contrast(WHITE, p.background) >= p.ratio || contrast(BLACK, p.background) >= p.ratio;
        ASSERT_EQ(o.answer.has_value(), reachable) << what;
        if (!o.answer)
            continue;
        ++answered;
        ASSERT_GE(contrast(*o.answer, p.background), p.ratio) << what << ": " << hex(*o.answer);
        ASSERT_TRUE(o.dense.color) << what;
        const double d = delta_e(*o.answer, p.color);
        const double excess = d - o.dense.distance;
        if (excess <= 0.005)
            ++within;
        if (excess > worst) {
            worst = excess;
            worst_pair = what + ": " + hex(*o.answer) + " against the search's " + hex(*o.dense.color);
        }
    }
    RecordProperty("answered", answered);
    RecordProperty("within_0_005", within);
    std::printf("%d of %d answers within 0.005 of the dense search; the worst %.4f beyond it (%s)\n",
                within, answered, worst, worst_pair.c_str());
    EXPECT_GE(within, answered - answered / 100) << worst_pair;
    EXPECT_LT(worst, 0.02) << worst_pair;
}

}  // namespace
