// The palette shelf and its undo/redo history.
#include "hueloft/hueloft.h"

void Hueloft::checkpoint() {}
void Hueloft::add_color() {}
void Hueloft::add_harmony() {}
void Hueloft::extend_palette(const Palette &) {}
void Hueloft::select_swatch(int) {}
void Hueloft::replace_color() {}
void Hueloft::remove_color() {}
void Hueloft::render_palette() {}
void Hueloft::undo() {}
void Hueloft::redo() {}
void Hueloft::restore_history(std::vector<HistoryEntry> &, std::vector<HistoryEntry> &, const QString &) {}
