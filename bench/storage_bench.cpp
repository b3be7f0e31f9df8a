// Saving a full workspace (128 colors, through the flushed temporary file and the
// backup) and exporting the artwork of 128 swatches as a 20480 x 240 PNG.
#include "hueloft/hueloft.h"
#include "palette_state.h"
#include "scripted_dialogs.h"

#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

Palette distinct_colors(int n)
{
    Palette palette;
    for (int i = 0; i < n; ++i)
        palette.push_back(Rgb{(i * 53) % 256, (i * 97) % 256, (i * 29) % 256});
    return palette;
}

// One workbench with 128 colors, its workspace in a temporary folder, scripted dialogs.
struct Workbench {
    QTemporaryDir dir;
    QWidget root;
    std::unique_ptr<Hueloft> hueloft;
    ScriptedDialogs *dialogs = nullptr;

    Workbench()
    {
        hueloft = std::make_unique<Hueloft>(&root, dir.filePath(QStringLiteral("Quorvane/Hueloft/workspace.json")));
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        hueloft->dialogs = std::move(scripted);
        put_palette(*hueloft, distinct_colors(MAX_SWATCHES));
        hueloft->render_palette();
    }
};

void BM_save_state_128_colors(benchmark::State &state)
{
    Workbench bench;
    bench.hueloft->save_state();  // the folder and a previous file exist, as in normal use
    for (auto _ : state) {
        if (!bench.hueloft->save_state())
            state.SkipWithError("save failed");
    }
}

void BM_export_art_png_128_swatches(benchmark::State &state)
{
    Workbench bench;
    const QString path = bench.dir.filePath(QStringLiteral("palette.png"));
    for (auto _ : state) {
        bench.dialogs->paths = {path};
        bench.hueloft->export_art();
    }
    if (bench.hueloft->status() != QStringLiteral("Exported ") + path)
        state.SkipWithError("export failed");
}

}  // namespace

BENCHMARK(BM_save_state_128_colors)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_export_art_png_128_swatches)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
