// Perceptual color: OKLCH values, reading oklch() in and outside sRGB, color-vision
// simulation, and the scan of a full palette for swatches that look alike.
#include "colors/colors.h"

#include <benchmark/benchmark.h>

namespace {

void BM_rgb_to_oklch(benchmark::State &state)
{
    colors::Rgb color{23, 145, 237};
    for (auto _ : state) {
        benchmark::DoNotOptimize(colors::rgb_to_oklch(color));
        color.g = (color.g + 1) & 255;   // a new color each time: no help from the branch predictor
    }
}

void BM_oklch_text(benchmark::State &state)
{
    const colors::Rgb color{23, 145, 237};
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::oklch_text(color));
}

void parse(benchmark::State &state, const QString &text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::parse_oklch(text));
}

void BM_parse_oklch_in_gamut(benchmark::State &state) { parse(state, QStringLiteral("oklch(0.64198 0.16839 248.60)")); }
void BM_parse_oklch_mapped(benchmark::State &state) { parse(state, QStringLiteral("oklch(0.7 0.4 150)")); }
void BM_parse_oklch_mapped_far(benchmark::State &state) { parse(state, QStringLiteral("oklch(0.4 0.5 300)")); }

void BM_simulate_vision(benchmark::State &state)
{
    const auto vision = colors::Vision(state.range(0));
    colors::Rgb color{23, 145, 237};
    for (auto _ : state) {
        benchmark::DoNotOptimize(colors::simulate_vision(color, vision));
        color.r = (color.r + 1) & 255;
    }
}

// 128 swatches spread over the cube, the largest palette there can be.
void BM_confusable_pairs_128(benchmark::State &state)
{
    colors::Palette palette;
    for (int k = 0; k < 128; ++k)
        palette.push_back({(k * 37) & 255, (k * 91) & 255, (k * 53) & 255});
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::confusable_pairs(palette, colors::Vision::deuteranopia));
}

}  // namespace

BENCHMARK(BM_rgb_to_oklch);
BENCHMARK(BM_oklch_text);
BENCHMARK(BM_parse_oklch_in_gamut);
BENCHMARK(BM_parse_oklch_mapped);
BENCHMARK(BM_parse_oklch_mapped_far);
BENCHMARK(BM_simulate_vision)->DenseRange(1, 4)->ArgName("vision");
BENCHMARK(BM_confusable_pairs_128)->Unit(benchmark::kMicrosecond);
