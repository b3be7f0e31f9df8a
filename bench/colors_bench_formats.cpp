// Palette file formats of the format table: writing and reading 128 colors in each (a Procreate
// palette holds at most 30, so its writer is measured with 30 and its reader with a file of 128).
#include "colors/colors.h"
#include "colors/palette_io.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>

using namespace colors;

namespace {

// The fixed seed makes the colors repeat from call to call, and a smaller size gives the first
// colors of a larger one: palette_of(30) is the start of palette_of(128).
Palette palette_of(size_t size)
{
    std::mt19937 random(128);
    std::uniform_int_distribution<int> channel(0, 255);
    Palette palette(size);
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

const QString NAME = QStringLiteral("Benchmark palette");

// The Procreate format, id swatches, is written with PROCREATE_MAX_COLORS colors since its writer
// takes no more; every other format gets 128.
size_t writable(QStringView id) { return id == u"swatches" ? PROCREATE_MAX_COLORS : 128; }

void BM_write(benchmark::State &state, const char *id)
{
    // The id must name an entry of the format table, as the returned pointer is dereferenced at
    // once.
    const PaletteFormat &format = *palette_format(QString::fromLatin1(id));
    const NamedPalette file{NAME, palette_of(writable(format.id)), 0, std::nullopt};
    for (auto _ : state)
        benchmark::DoNotOptimize(format.write(file));
    // Recording the count lets the swatches row, with fewer colors, be told apart from the
    // 128-color rows.
    state.counters["colors"] = double(file.palette.size());
}

// Procreate's own layout of 128 swatches, which its writer would refuse.
QByteArray swatches_of_128()
{
    QJsonArray swatches;
    for (const Rgb &c : palette_of(128)) {
        // Channels are scaled to 0..1 before conversion, and hue, saturation and value go into the
        // keys named hue, saturation and brightness, with alpha 1.
        const Hsv hsv = rgb_to_hsv(c.r / 255.0, c.g / 255.0, c.b / 255.0);
        swatches.append(QJsonObject{{QStringLiteral("hue"), hsv.h}, {QStringLiteral("saturation"), hsv.s},
                                    {QStringLiteral("brightness"), hsv.v}, {QStringLiteral("alpha"), 1},
                                    {QStringLiteral("colorSpace"), 0}});
    }
    const QJsonArray document{QJsonObject{{QStringLiteral("name"), NAME}, {QStringLiteral("swatches"), swatches}}};
    // The JSON array holding one named palette is zipped as Swatches.json.
    return palette_io::zip_bytes({{QStringLiteral("Swatches.json"), QJsonDocument(document).toJson()}});
}

void BM_read(benchmark::State &state, const char *id)
{
    const PaletteFormat &format = *palette_format(QString::fromLatin1(id));
    // Every other format reads back what its own writer made, once, before timing.
    const QByteArray bytes = format.id == u"swatches" ? swatches_of_128() : format.write({NAME, palette_of(128), 0, std::nullopt});
    size_t colors = 0;
    for (auto _ : state) {
        const NamedPalette got = format.read(bytes);
        // Kept from the last read, so the counter reports what the reader returned rather than
        // what was written.
        colors = got.palette.size();
        benchmark::DoNotOptimize(got);
    }
    state.counters["colors"] = double(colors);
}

// A full Procreate palette, as Procreate itself holds them: 30 colors.
void BM_read_swatches_30(benchmark::State &state)
{
    const QByteArray bytes = swatches_bytes(NAME, palette_of(PROCREATE_MAX_COLORS));
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_swatches(bytes));
    state.counters["colors"] = double(PROCREATE_MAX_COLORS);
}

}  // namespace

// Each id yields a write and a read benchmark named after it, with #id passing the same id as the
// string palette_format looks up.
#define FORMAT_BENCHMARKS(id)                                                                           \
    BENCHMARK_CAPTURE(BM_write, id, #id)->Unit(benchmark::kMicrosecond);                                \
    BENCHMARK_CAPTURE(BM_read, id, #id)->Unit(benchmark::kMicrosecond);

FORMAT_BENCHMARKS(tokens)
FORMAT_BENCHMARKS(soc)
FORMAT_BENCHMARKS(kpl)
FORMAT_BENCHMARKS(aco)
FORMAT_BENCHMARKS(act)
FORMAT_BENCHMARKS(swatches)
BENCHMARK(BM_read_swatches_30)->Unit(benchmark::kMicrosecond);
