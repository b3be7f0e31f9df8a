// The palette shelf at its fullest: redrawing 128 swatches that all changed,
// growing the shelf from 1 to 128 swatches, selecting a swatch (which also
// refreshes every display of the current color), and pasting 64 colors.
#include "hueloft/hueloft.h"
#include "palette_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

Palette distinct_colors(int n, int seed = 0)
{
    Palette palette;
    for (int i = 0; i < n; ++i)
        palette.push_back(Rgb{(i * 53 + seed) % 256, (i * 97) % 256, (i * 29 + 2 * seed) % 256});
    return palette;
}

// One workbench on a shown offscreen window, its workspace in a temporary folder
// and its clipboard in memory.
struct Workbench {
    QTemporaryDir dir;
    QWidget root;
    std::unique_ptr<Hueloft> hueloft;
    MemoryClipboard *clip = nullptr;

    explicit Workbench(int swatches)
    {
        hueloft = std::make_unique<Hueloft>(&root, dir.filePath(QStringLiteral("workspace.json")));
        auto memory = std::make_unique<MemoryClipboard>();
        clip = memory.get();
        hueloft->clipboard = std::move(memory);
        root.show();
        put_palette(*hueloft, distinct_colors(swatches));
        hueloft->render_palette();
        QCoreApplication::processEvents();
    }
};

// Every one of the 128 swatches changes color and text on each call: the shelf
// alternates between two palettes.
void BM_render_palette_128(benchmark::State &state)
{
    Workbench bench(128);
    const Palette palettes[2] = {distinct_colors(128, 1), distinct_colors(128, 2)};
    int turn = 0;
    for (auto _ : state) {
        put_palette(*bench.hueloft, palettes[turn ^= 1]);
        bench.hueloft->render_palette();
    }
}

// The same, together with the layout and painting that follow in the event loop.
void BM_render_palette_128_with_events(benchmark::State &state)
{
    Workbench bench(128);
    const Palette palettes[2] = {distinct_colors(128, 1), distinct_colors(128, 2)};
    int turn = 0;
    for (auto _ : state) {
        put_palette(*bench.hueloft, palettes[turn ^= 1]);
        bench.hueloft->render_palette();
        QCoreApplication::processEvents();
    }
}

// The largest growth at once: from one swatch to 128 (127 new buttons).
void BM_render_palette_1_to_128(benchmark::State &state)
{
    Workbench bench(1);
    const Palette full = distinct_colors(128, 3);
    for (auto _ : state) {
        state.PauseTiming();
        put_palette(*bench.hueloft, {full.front()});
        bench.hueloft->render_palette();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        put_palette(*bench.hueloft, full);
        bench.hueloft->render_palette();
    }
}

void BM_select_swatch_128(benchmark::State &state)
{
    Workbench bench(128);
    int index = 0;
    for (auto _ : state) {
        bench.hueloft->select_swatch(index);
        index = (index + 37) % 128;
    }
}

void BM_paste_palette_64(benchmark::State &state)
{
    Workbench bench(64);
    const Palette start = bench.hueloft->colors();
    bench.clip->content = colors::palette_text(start, u"HEX");
    for (auto _ : state) {
        state.PauseTiming();
        put_palette(*bench.hueloft, start);
        bench.hueloft->render_palette();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        bench.hueloft->paste_palette();
    }
    if (bench.hueloft->colors().size() != 128)
        state.SkipWithError("the paste was refused");
}

}  // namespace

BENCHMARK(BM_render_palette_128)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_render_palette_128_with_events)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_render_palette_1_to_128)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_select_swatch_128)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_paste_palette_64)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
