// Generating and naming colors: tint and shade scales, blends, the nearest passing color,
// color names and hue families, each over a spread of colors.
#include "colors/colors.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Colors spread over the cube, the same every run.
std::vector<colors::Rgb> spread(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<colors::Rgb> out;
    for (int k = 0; k < count; ++k)
        out.push_back({channel(random), channel(random), channel(random)});
    return out;
}

void BM_tint_shade_scale(benchmark::State &state)
{
    const std::vector<colors::Rgb> colors = spread(1024, 1);
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::tint_shade_scale(colors[k++ & 1023]));
}

void BM_blend_16(benchmark::State &state)
{
    const std::vector<colors::Rgb> colors = spread(1024, 2);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colors::blend(colors[k & 1023], colors[(k + 1) & 1023], 16));
        ++k;
    }
}

// Pairs whose color fails the ratio, so that every call searches.
void nearest_passing(benchmark::State &state, double ratio)
{
    std::vector<std::pair<colors::Rgb, colors::Rgb>> pairs;
    const std::vector<colors::Rgb> colors = spread(8192, 3);
    for (size_t k = 0; k + 1 < colors.size() && pairs.size() < 1024; k += 2)
        if (colors::contrast(colors[k], colors[k + 1]) < ratio &&
            (colors::contrast({255, 255, 255}, colors[k + 1]) >= ratio || colors::contrast({0, 0, 0}, colors[k + 1]) >= ratio))
            pairs.emplace_back(colors[k], colors[k + 1]);
    size_t k = 0;
    for (auto _ : state) {
        const auto &[color, background] = pairs[k++ % pairs.size()];
        benchmark::DoNotOptimize(colors::nearest_passing(color, background, ratio));
    }
}
void BM_nearest_passing_AA(benchmark::State &state) { nearest_passing(state, 4.5); }
void BM_nearest_passing_AAA(benchmark::State &state) { nearest_passing(state, 7); }

void BM_color_name(benchmark::State &state)
{
    const std::vector<colors::Rgb> colors = spread(1024, 4);
    colors::color_name(colors[0]);   // the tree is made on first use
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::color_name(colors[k++ & 1023]));
}


void BM_hue_family(benchmark::State &state)
{
    const std::vector<colors::Rgb> colors = spread(1024, 5);
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::hue_family(colors[k++ & 1023]));
}

}  // namespace

BENCHMARK(BM_tint_shade_scale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_blend_16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_nearest_passing_AA)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_nearest_passing_AAA)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_color_name);
BENCHMARK(BM_hue_family);
