// Picking from the screen. Run on an X server (QT_QPA_PLATFORM=xcb, for example under
// Xvfb with one 1600 × 1200 screen): the time from the shortcut to every overlay
// painted, and the redraw of the magnifier on each pointer step.
#include "hueloft/hueloft.h"
#include "hueloft/platform/overlay_picker.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/magnifier.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Workbench {
    QTemporaryDir dir;
    QWidget root;
    std::unique_ptr<Hueloft> hueloft;
    OverlayScreenPicker *picker = nullptr;
    QWidget *field = nullptr;  // the color field, where the chord is pressed

    Workbench()
    {
        hueloft = std::make_unique<Hueloft>(&root, dir.filePath(QStringLiteral("workspace.json")));
        field = root.findChild<QWidget *>(QStringLiteral("sv"));
        hueloft->clipboard = std::make_unique<MemoryClipboard>();
        picker = dynamic_cast<OverlayScreenPicker *>(hueloft->screen_picker.get());
        root.show();
        QApplication::setActiveWindow(&root);
        QCoreApplication::processEvents();
    }

    void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    }

    // The chord as the user presses it, up to the first paint of every overlay.
    void start_pick()
    {
        field->setFocus();
        press(field, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        while (picker->painted() < int(picker->overlays().size()) || picker->overlays().empty())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }

    void cancel_pick()
    {
        press(picker->overlays().front(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_shortcut_to_overlays_drawn(benchmark::State &state)
{
    Workbench bench;
    if (!bench.picker) {
        state.SkipWithError("needs the overlay picker: run on an X server with QT_QPA_PLATFORM=xcb");
        return;
    }
    for (auto _ : state) {
        bench.start_pick();
        state.PauseTiming();
        bench.cancel_pick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_shortcut_to_overlays_drawn)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->UseRealTime();

// One arrow step: the native pixel moves, the pointer follows, and the magnifier is
// moved and painted again on the overlay.
void BM_pointer_step_redraws_magnifier(benchmark::State &state)
{
    Workbench bench;
    if (!bench.picker) {
        state.SkipWithError("needs the overlay picker: run on an X server with QT_QPA_PLATFORM=xcb");
        return;
    }
    bench.start_pick();
    QWidget *overlay = bench.picker->overlays().front();
    int i = 0;
    for (auto _ : state) {
        bench.press(overlay, (i++ & 1) ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
        QCoreApplication::processEvents();  // the repaint of the areas the magnifier left and entered
    }
    bench.cancel_pick();
}
BENCHMARK(BM_pointer_step_redraws_magnifier)->Unit(benchmark::kMicrosecond)->Repetitions(5)->UseRealTime();

// The magnifier's own painting, on any platform.
void BM_magnifier_paint(benchmark::State &state)
{
    QImage screen(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x)
            screen.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    }
    Magnifier magnifier;
    QImage target(magnifier.size(), QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        magnifier.show_pixels(&screen, QPoint(100 + (i & 255), 100 + (i & 127)));
        ++i;
        magnifier.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_magnifier_paint)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
