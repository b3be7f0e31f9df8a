#include "colors/colors.h"

#include <benchmark/benchmark.h>

static void BM_parse_color_hex(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(colors::rgb_hex({1, 2, 3}));
}
BENCHMARK(BM_parse_color_hex);
