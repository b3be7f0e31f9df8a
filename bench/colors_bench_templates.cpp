// Palette templates and the text formats: a template with every placeholder rendering 128
// colors, and each text row writing (and, where it reads, reading) 128 colors.
#include "colors/colors.h"
#include "colors/palette_templates.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace colors;

namespace {

// Fixed seed and a fixed name, so every format in this file writes and reads the same 128 colors.
NamedPalette palette_of_128()
{
    std::mt19937 random(128);
    std::uniform_int_distribution<int> channel(0, 255);
    NamedPalette palette;
    palette.name = QStringLiteral("Benchmark palette");
    palette.palette.resize(128);
    for (Rgb &c : palette.palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

// Reads the file and renders it, as an export through a user's template does.
void BM_template_every_placeholder_128(benchmark::State &state)
{
    // The header line gives a name and a file filter, and the colors section uses every
    // placeholder.
    const QByteArray file =
        "Hueloft template: Everything (*.txt)\n"
        "/* {{name}} ({{slug}}, {{slug_snake}}, {{slug_camel}}) */\n"
        "{{#colors}}\n"
        "{{index}} {{nn}} {{step}} {{hex}} {{hex_lower}} {{hex_digits}} {{r}} {{g}} {{b}} {{r01}} {{g01}} "
        "{{b01}} {{hsl}} {{oklch}} {{color_name}}{{^last}},{{/last}}\n"
        "{{/colors}}\n";
    const NamedPalette palette = palette_of_128();
    // A namer that always answers the same text keeps color naming's own cost out of the timing.
    const ColorNamer namer = [](const Rgb &) { return QStringLiteral("Name"); };
    for (auto _ : state) {
        // Reading the template inside the loop times the parse of the file together with the
        // render, as an export does.
        const PaletteTemplate t = read_template(file);
        benchmark::DoNotOptimize(render_template(t.body, palette, namer));
    }
}

void BM_write_128(benchmark::State &state, const char *id)
{
    // The id must name a format of the table, as the pointer from palette_format is used at once.
    const PaletteFormat &format = *palette_format(QString::fromLatin1(id));
    const NamedPalette palette = palette_of_128();
    for (auto _ : state)
        benchmark::DoNotOptimize(format.write(palette));
}

void BM_read_128(benchmark::State &state, const char *id)
{
    const PaletteFormat &format = *palette_format(QString::fromLatin1(id));
    // Each reader is timed on its own writer's output, made once before the loop.
    const QByteArray bytes = format.write(palette_of_128());
    for (auto _ : state)
        benchmark::DoNotOptimize(format.read(bytes));
}

void BM_sniff_128(benchmark::State &state, const char *id)
{
    // format_of is given only the bytes, so it tells the format from the content alone; its input
    // is the hex or paintnet writer's output.
    const QByteArray bytes = palette_format(QString::fromLatin1(id))->write(palette_of_128());
    for (auto _ : state)
        benchmark::DoNotOptimize(format_of(bytes));
}

}  // namespace

BENCHMARK(BM_template_every_placeholder_128)->Unit(benchmark::kMicrosecond);
// Seven text formats are written; only hex and paintnet are also read and sniffed.
BENCHMARK_CAPTURE(BM_write_128, scss, "scss")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_write_128, less, "less")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_write_128, tailwind, "tailwind")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_write_128, android, "android")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_write_128, swift, "swift")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_write_128, hex, "hex")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_write_128, paintnet, "paintnet")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_read_128, hex, "hex")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_read_128, paintnet, "paintnet")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_sniff_128, hex, "hex")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_sniff_128, paintnet, "paintnet")->Unit(benchmark::kMicrosecond);
