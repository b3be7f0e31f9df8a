// The single-color text forms: reading each of the three forms, and writing HSL.
#include "colors/colors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

void parse(benchmark::State &state, const QString &text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::parse_color(text));
}

void BM_parse_color_hex(benchmark::State &state) { parse(state, QStringLiteral("#1791ED")); }
void BM_parse_color_rgb(benchmark::State &state) { parse(state, QStringLiteral("rgb(23, 145, 237)")); }
void BM_parse_color_hsl(benchmark::State &state) { parse(state, QStringLiteral("hsl(205.79, 85.60%, 50.98%)")); }

// A realistic mix: equal shares of #RRGGBB, #RGB, rgb() and hsl() texts of random colors,
// shuffled, read one after another (4096 texts, so the branch predictor cannot learn them).
void BM_parse_color_mix(benchmark::State &state)
{
    std::mt19937 random(1791);
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<QString> texts;
    for (int i = 0; i < 1024; ++i) {
        const colors::Rgb c{channel(random), channel(random), channel(random)};
        texts.push_back(colors::rgb_hex(c));
        texts.push_back(colors::rgb_hex({c.r / 17 * 17, c.g / 17 * 17, c.b / 17 * 17}).remove(2, 1).remove(3, 1).remove(4, 1));
        texts.push_back(colors::rgb_text(c));
        texts.push_back(colors::hsl_text(c));
    }
    std::shuffle(texts.begin(), texts.end(), random);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colors::parse_color(texts[next]));
        next = (next + 1) & (texts.size() - 1);
    }
}

void BM_hsl_text(benchmark::State &state)
{
    const colors::Rgb color{23, 145, 237};
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::hsl_text(color));
}

}  // namespace

BENCHMARK(BM_parse_color_hex);
BENCHMARK(BM_parse_color_rgb);
BENCHMARK(BM_parse_color_hsl);
BENCHMARK(BM_parse_color_mix);
BENCHMARK(BM_hsl_text);
