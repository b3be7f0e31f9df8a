// The library at its largest expected size: 1,000 palettes of 128 colors. Listing it (the
// folder read on a thread after the first frame, then the list shown), the search filter and
// the "Near this color" toggle on it, and switching palettes with its two file writes.
#include "hueloft/hueloft.h"
#include "hueloft/widgets/library_panel.h"
#include "model/library.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int PALETTES = 1000;

// One library for every benchmark of the run, made once.
struct BigLibrary {
    QTemporaryDir dir;
    QString state() const { return dir.filePath(QStringLiteral("workspace.json")); }

    BigLibrary()
    {
        model::Library library;
        library.set_folder(model::library_folder(state()));
        for (int p = 0; p < PALETTES; ++p) {
            Palette colors;
            for (int i = 0; i < 128; ++i)
                colors.push_back({(p * 7 + i * 3) % 256, (p * 13 + i * 5) % 256, (p * 29 + i) % 256});
            library.add(QStringLiteral("Palette %1").arg(p), colors, colors.front());
        }
    }
};

BigLibrary &big_library()
{
    static BigLibrary library;
    return library;
}

struct Workbench {
    QWidget root;
    std::unique_ptr<Hueloft> hueloft;

    Workbench()
    {
        hueloft = std::make_unique<Hueloft>(&root, big_library().state());
        hueloft->clipboard = std::make_unique<MemoryClipboard>();
        root.resize(1220, 920);
        hueloft->library_listed(model::read_library(model::library_folder(big_library().state())));
    }
    LibraryPanel *panel() const { return root.findChild<LibraryPanel *>(QStringLiteral("library_panel")); }
};

// What the listing thread does: reading every file of the folder.
void BM_read_library(benchmark::State &state)
{
    const QString folder = model::library_folder(big_library().state());
    for (auto _ : state)
        benchmark::DoNotOptimize(model::read_library(folder));
}
BENCHMARK(BM_read_library)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

// What the window then does with the entries: the list shown, its first rows painted.
void BM_show_listed_library(benchmark::State &state)
{
    Workbench bench;
    bench.root.show();
    QCoreApplication::processEvents();
    const std::vector<model::LibraryEntry> entries = model::read_library(model::library_folder(big_library().state()));
    for (auto _ : state) {
        bench.hueloft->library_listed(entries);
        bench.panel()->repaint();
    }
}
BENCHMARK(BM_show_listed_library)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_search_filter(benchmark::State &state)
{
    Workbench bench;
    int i = 0;
    for (auto _ : state)
        bench.panel()->search()->setText((i++ & 1) ? QStringLiteral("palette 9") : QStringLiteral("palette 12"));
}
BENCHMARK(BM_search_filter)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_near_toggle(benchmark::State &state)
{
    Workbench bench;
    bench.hueloft->set_rgb({70, 130, 180});
    for (auto _ : state)
        bench.panel()->near_toggle()->toggle();
}
BENCHMARK(BM_near_toggle)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Switching back and forth between two palettes of 128 colors after an edit, with both writes (the left
// palette's library file and the workspace), each through a temporary file flushed to disk.
void BM_switch_palette(benchmark::State &state)
{
    Workbench bench;
    const QString files[2] = {QStringLiteral("Palette-1.json"), QStringLiteral("Palette-2.json")};
    int i = 0;
    bench.hueloft->switch_palette(files[1]);
    for (auto _ : state) {
        // An edit first, so that the palette left is written to its file.
        bench.hueloft->select_swatch(0);
        bench.hueloft->set_rgb({i & 255, 1, 2});
        bench.hueloft->replace_color();
        bench.hueloft->switch_palette(files[i++ & 1]);
    }
}
BENCHMARK(BM_switch_palette)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

// The two writes alone, as the switch makes them.
void BM_switch_writes(benchmark::State &state)
{
    Workbench bench;
    bench.hueloft->switch_palette(QStringLiteral("Palette-1.json"));
    for (auto _ : state) {
        bench.hueloft->library().store(QStringLiteral("Palette-1.json"), bench.hueloft->name(), bench.hueloft->colors(),
                                       bench.hueloft->rgb());
        bench.hueloft->save_state();
    }
}
BENCHMARK(BM_switch_writes)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

}  // namespace
