// The cost of showing a new current color on a constructed, laid-out window: one
// set_rgb refreshes the preview with the color's name and hue family, the value fields,
// the channels, the hue label and slider, the hue marker, the contrast preview with the
// nearest passing color, rebuilds the harmony strip (each swatch named) and recolors and
// renames the eleven tints and shades. A quarter of a 60 Hz frame is 4167 µs.
#include "hueloft/hueloft.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

struct Workbench {
    QTemporaryDir dir;
    QWidget root;
    std::unique_ptr<Hueloft> hueloft;

    explicit Workbench(const QString &harmony)
    {
        hueloft = std::make_unique<Hueloft>(&root, dir.filePath(QStringLiteral("workspace.json")));
        hueloft->clipboard = std::make_unique<MemoryClipboard>();
        hueloft->harmony_var = harmony;
        root.resize(1220, 920);
        root.show();
        QCoreApplication::processEvents();
        // The rows this measures are there: the name under the preview and the scale.
        if (!root.findChild<QWidget *>(QStringLiteral("color_name")) || !root.findChild<QWidget *>(QStringLiteral("scale_strip")))
            std::abort();
    }
};

// Two colors of different hue and ink, so every display really changes on each call.
const Rgb COLORS[2] = {{0, 128, 255}, {243, 217, 121}};

void BM_set_rgb(benchmark::State &state)
{
    Workbench bench(state.range(0) ? QStringLiteral("Shades & tints") : QStringLiteral("Analogous"));
    int i = 0;
    for (auto _ : state) {
        bench.hueloft->set_rgb(COLORS[i++ & 1]);
        // The replaced harmony swatches are deleted here, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bench.hueloft->pending_save().stop();
}
BENCHMARK(BM_set_rgb)->Arg(0)->Arg(1)->ArgName("five_swatches")->Unit(benchmark::kMicrosecond)->Repetitions(7);

// The same, followed by the repaint that the event loop then does for the changed widgets.
void BM_set_rgb_and_paint(benchmark::State &state)
{
    Workbench bench(QStringLiteral("Analogous"));
    int i = 0;
    for (auto _ : state) {
        bench.hueloft->set_rgb(COLORS[i++ & 1]);
        bench.hueloft->pending_draw.stop();  // the debounced texture redraw is measured elsewhere
        QCoreApplication::processEvents();
    }
    bench.hueloft->pending_save().stop();
}
BENCHMARK(BM_set_rgb_and_paint)->Unit(benchmark::kMicrosecond)->Repetitions(7);

}  // namespace
