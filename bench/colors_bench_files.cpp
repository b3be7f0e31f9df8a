// Palette files of other programs: writing and reading 128 colors as a GIMP palette and
// as Adobe swatch exchange bytes.
#include "colors/colors.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace colors;

namespace {

// Seeded with the fixed value 128, so every call returns the same 128 colors, each channel drawn
// uniformly from 0 to 255 in r, g, b order.
Palette palette_of_128()
{
    std::mt19937 random(128);
    std::uniform_int_distribution<int> channel(0, 255);
    Palette palette(128);
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

const QString NAME = QStringLiteral("Benchmark palette");

// The palette is made outside the loop, so generating it stays out of the timing.
void BM_gpl_text_128(benchmark::State &state)
{
    const Palette palette = palette_of_128();
    for (auto _ : state)
        benchmark::DoNotOptimize(gpl_text(NAME, palette));
}

void BM_parse_gpl_128(benchmark::State &state)
{
    // The text is written once, before the timed loop, so each iteration measures only parse_gpl
    // reading what gpl_text produced.
    const QString text = gpl_text(NAME, palette_of_128());
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_gpl(text));
}

void BM_ase_bytes_128(benchmark::State &state)
{
    const Palette palette = palette_of_128();
    for (auto _ : state)
        benchmark::DoNotOptimize(ase_bytes(NAME, palette));
}

void BM_parse_ase_128(benchmark::State &state)
{
    // As for GPL: the bytes come from ase_bytes once, and only parse_ase is timed.
    const QByteArray bytes = ase_bytes(NAME, palette_of_128());
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_ase(bytes));
}

}  // namespace

BENCHMARK(BM_gpl_text_128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_parse_gpl_128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ase_bytes_128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_parse_ase_128)->Unit(benchmark::kMicrosecond);
