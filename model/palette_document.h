// One palette being edited: its name, its colors, the selected swatch and its own undo and
// redo history. Every operation enforces the palette's limits, says what it did in one
// sentence for the status line, and announces a change with one `changed` signal, so a
// view that redraws on that signal cannot miss an edit.
#pragma once

#include "colors/colors.h"
#include "colors/limits.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace model {

using colors::Palette;
using colors::Rgb;

// One undo or redo snapshot of the palette state.
struct HistoryEntry {
    QString name;                       // the name text exactly as it stood
    Palette palette;                    // an independent copy
    std::optional<int> selected_index;  // set or unset
    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

// What an operation did: whether it changed anything, and the sentence for the status line.
struct Outcome {
    bool changed = false;
    QString status;
};

// Everything a palette document holds, as a value: what a library keeps of a palette that
// is not being edited, so that its history comes back when the user returns to it.
struct PaletteState {
    QString name;
    Palette colors;
    std::optional<int> selected_index;
    std::vector<HistoryEntry> undo_stack;
    std::vector<HistoryEntry> redo_stack;
    friend bool operator==(const PaletteState &, const PaletteState &) = default;
};

inline const QString DEFAULT_NAME = QStringLiteral("My first palette");
inline const Palette DEFAULT_PALETTE = {{139, 232, 216}, {255, 183, 155}, {185, 174, 255}, {243, 217, 121}, {16, 21, 31}};

class PaletteDocument : public QObject {
    Q_OBJECT

public:
    explicit PaletteDocument(QObject *parent = nullptr);

    const QString &name() const { return state.name; }
    const Palette &colors() const { return state.colors; }
    std::optional<int> selected_index() const { return state.selected_index; }
    const std::vector<HistoryEntry> &undo_stack() const { return state.undo_stack; }
    const std::vector<HistoryEntry> &redo_stack() const { return state.redo_stack; }
    const PaletteState &snapshot() const { return state; }

    // Records the present state as one undo step (the newest MAX_HISTORY are kept) and
    // empties the redo history. The operations below record their own steps.
    void checkpoint();

    // Appends colors and selects the last one; all or nothing under the swatch limit.
    Outcome extend_palette(const Palette &new_colors);
    // Selects a swatch (no history step); the caller makes its color the current one.
    Outcome select_swatch(int index);
    // Puts a color in the selected swatch's place.
    Outcome replace_color(const Rgb &color);
    // Removes the selected swatch, never the last one.
    Outcome remove_color();
    // Removes the swatch at a position, never the last one; the selection goes with it.
    Outcome remove_swatch(int index);
    // Moves a swatch to another position and selects it there.
    Outcome move_swatch(int from, int to);
    // Opens a palette read from a file (name already fit to be a palette name): one history
    // step, the palette and name replaced, nothing selected. The status is the caller's.
    Outcome open_palette(const QString &name, const Palette &colors);
    Outcome undo();
    Outcome redo();

    // The name as typed: no history step of its own, since every step carries the name.
    void set_name(const QString &text);
    // Replaces the whole state without a history step: loading, or switching palettes.
    void reset(PaletteState new_state);

signals:
    void changed();

private:
    void record();
    Outcome restore(std::vector<HistoryEntry> &source, std::vector<HistoryEntry> &target, const QString &message);
    HistoryEntry present() const { return {state.name, state.colors, state.selected_index}; }
    bool valid_index(std::optional<int> index) const
    {
        return index && *index >= 0 && *index < int(state.colors.size());
    }

    PaletteState state{DEFAULT_NAME, DEFAULT_PALETTE, std::nullopt, {}, {}};
};

}  // namespace model
