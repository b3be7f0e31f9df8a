// The pickers on a constructed workbench: a full redraw of the color field's texture,
// and one pointer event of a drag on the field with every display refreshed.
#include "hueloft/art/artwork.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/hueloft.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One workbench on a hidden window with its workspace in a temporary folder,
// its color field at the size the window asks for: 600 x 285 inside the ring.
struct Workbench {
    QTemporaryDir dir;
    QWidget root;
    std::unique_ptr<Hueloft> hueloft;
    ColorField *sv = nullptr;

    Workbench()
    {
        hueloft = std::make_unique<Hueloft>(&root, dir.filePath(QStringLiteral("workspace.json")));
        sv = root.findChild<ColorField *>(QStringLiteral("sv"));
        sv->resize(604, 289);
        hueloft->draw_sv();
    }
};

void BM_field_texture(benchmark::State &state)
{
    double hue = 0;
    for (auto _ : state) {
        QImage image = field_texture(hue, 600, 285);
        benchmark::DoNotOptimize(image.constBits());
        hue = hue < 0.99 ? hue + 0.01 : 0;
    }
}
BENCHMARK(BM_field_texture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_draw_sv(benchmark::State &state)
{
    Workbench bench;
    Hueloft &hl = *bench.hueloft;
    for (auto _ : state) {
        hl.current_color().h = hl.h() < 0.99 ? hl.h() + 0.01 : 0;
        hl.draw_sv();
        benchmark::DoNotOptimize(bench.sv->texture().constBits());
    }
}
BENCHMARK(BM_draw_sv)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_pick_sv_drag_event(benchmark::State &state)
{
    Workbench bench;
    ColorField *sv = bench.sv;
    int step = 0;
    for (auto _ : state) {
        const QPointF at(2 + (step * 37) % 600, 2 + (step * 11) % 285);
        QMouseEvent move(QEvent::MouseMove, at, sv->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(sv, &move);
        ++step;
    }
    benchmark::DoNotOptimize(bench.hueloft->rgb());
}
BENCHMARK(BM_pick_sv_drag_event)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// What a drag costs on screen besides the event: one repaint of the whole field.
void BM_field_repaint(benchmark::State &state)
{
    Workbench bench;
    ColorField *sv = bench.sv;
    QImage target(sv->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        sv->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_field_repaint)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
