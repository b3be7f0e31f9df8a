// The single-color text forms: reading each of the three forms, and writing HSL.
#include "colors/colors.h"

#include <benchmark/benchmark.h>

namespace {

void parse(benchmark::State &state, const QString &text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::parse_color(text));
}

void BM_parse_color_hex(benchmark::State &state) { parse(state, QStringLiteral("#1791ED")); }
void BM_parse_color_rgb(benchmark::State &state) { parse(state, QStringLiteral("rgb(23, 145, 237)")); }
void BM_parse_color_hsl(benchmark::State &state) { parse(state, QStringLiteral("hsl(205.79, 85.60%, 50.98%)")); }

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
BENCHMARK(BM_hsl_text);
