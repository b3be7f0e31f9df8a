// Puts a palette in place behind the workbench's back, with no swatch selected: no history
// step, no redraw and no save, so that a benchmark measures only what it calls.
#pragma once

#include "hueloft/hueloft.h"

#include <QSignalBlocker>

inline void put_palette(Hueloft &workbench, const Palette &colors)
{
    model::PaletteState state = workbench.document().snapshot();
    state.colors = colors;
    state.selected_index.reset();
    const QSignalBlocker quiet(&workbench.document());
    workbench.document().reset(std::move(state));
}
