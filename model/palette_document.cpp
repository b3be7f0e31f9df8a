/*
 * Carries out the palette document's edits. Each edit checks its precondition first, then calls
 * record to push the present name, colors and selection onto the undo stack and clear redo,
 * changes the state, emits changed and returns an Outcome. A refused edit returns before record,
 * so it leaves no history step. undo and redo share restore, which swaps the present state with
 * the top of one stack. select_swatch, set_name and reset change the state without a history step.
 */
#include "model/palette_document.h"

namespace model {

namespace {

const QString LIMIT_MESSAGE = QStringLiteral("Palette limit: 128 colors. Remove a swatch or start another palette.");
const QString NO_REPLACE_TARGET = QStringLiteral("Select a palette swatch first, then choose its replacement color.");
const QString REPLACED = QStringLiteral("Selected swatch replaced. Undo is available.");
const QString NO_REMOVE_TARGET = QStringLiteral("Select a swatch before removing it.");
const QString LAST_SWATCH = QStringLiteral("Keep at least one color in the palette.");
const QString REMOVED = QStringLiteral("Swatch removed. Undo is available.");
const QString NOTHING_TO_RESTORE = QStringLiteral("No palette change to restore.");
const QString UNDONE = QStringLiteral("Undid palette change.");
const QString REDONE = QStringLiteral("Redid palette change.");

// One-based, two-digit swatch numbers for the status line: index 4 gives "05", index 11 gives
// "12".
QString number(int index) { return QString::number(index + 1).rightJustified(2, u'0'); }

}  // namespace

PaletteDocument::PaletteDocument(QObject *parent) : QObject(parent) {}

void PaletteDocument::checkpoint()
{
    record();
    emit changed();
}

void PaletteDocument::record()
{
    // The snapshot is taken before the edit, so undo returns to it; trimming erases the oldest
    // steps from the front.
    state.undo_stack.push_back(present());
    if (state.undo_stack.size() > size_t(limits::MAX_HISTORY))
        state.undo_stack.erase(state.undo_stack.begin(), state.undo_stack.end() - limits::MAX_HISTORY);
    // A new edit makes the redo history unreachable, so it is dropped.
    state.redo_stack.clear();
}

Outcome PaletteDocument::extend_palette(const Palette &new_colors)
{
    // An empty list is no change, and its status is empty.
    if (new_colors.empty())
        return {};
    // Checked before record, so a refused add leaves both the palette and the history untouched.
    if (state.colors.size() + new_colors.size() > size_t(limits::MAX_SWATCHES))
        return {false, LIMIT_MESSAGE};
    record();
    state.colors.insert(state.colors.end(), new_colors.begin(), new_colors.end());
    state.selected_index = int(state.colors.size()) - 1;
    emit changed();
    return {true, QStringLiteral("Added %1 color(s). Palette has %2 swatches.")
                      .arg(new_colors.size())
                      .arg(state.colors.size())};
}

Outcome PaletteDocument::select_swatch(int index)
{
    // An out-of-range index does nothing; undo still brings back the selection stored with each
    // step.
    if (!valid_index(index))
        return {};
    state.selected_index = index;
    emit changed();
    // The status is one-based: index 0 reads "Swatch 1".
    return {true, QStringLiteral("Swatch %1 selected. Copy, replace, or remove it.").arg(index + 1)};
}

Outcome PaletteDocument::replace_color(const Rgb &color)
{
    if (!valid_index(state.selected_index))
        return {false, NO_REPLACE_TARGET};
    record();
    state.colors[size_t(*state.selected_index)] = color;
    emit changed();
    return {true, REPLACED};
}

Outcome PaletteDocument::remove_color()
{
    if (!valid_index(state.selected_index))
        return {false, NO_REMOVE_TARGET};
    return remove_swatch(*state.selected_index);
}

Outcome PaletteDocument::remove_swatch(int index)
{
    if (!valid_index(index))
        return {};
    // Refused before record, so the palette can never become empty.
    if (state.colors.size() <= 1)
        return {false, LAST_SWATCH};
    record();
    state.colors.erase(state.colors.begin() + index);
    // The selection is cleared, not moved to a neighbour, even when the removed swatch was not the
    // selected one.
    state.selected_index.reset();
    emit changed();
    return {true, REMOVED};
}

Outcome PaletteDocument::move_swatch(int from, int to)
{
    if (!valid_index(from) || !valid_index(to) || from == to)
        return {};
    record();
    // Copied before the erase; inserting after the removal makes to the final position, so moving
    // 0 to 2 in [A,B,C] gives [B,C,A].
    const Rgb moved = state.colors[size_t(from)];
    state.colors.erase(state.colors.begin() + from);
    state.colors.insert(state.colors.begin() + to, moved);
    state.selected_index = to;
    emit changed();
    return {true, QStringLiteral("Moved swatch %1 to %2.").arg(number(from), number(to))};
}

Outcome PaletteDocument::open_palette(const QString &name, const Palette &new_colors)
{
    // An empty or oversized palette is ignored with an empty Outcome; the caller writes the
    // status.
    if (new_colors.empty() || new_colors.size() > size_t(limits::MAX_SWATCHES))
        return {};
    record();
    state.colors = new_colors;
    state.selected_index.reset();
    state.name = name;
    emit changed();
    return {true, {}};
}

Outcome PaletteDocument::undo() { return restore(state.undo_stack, state.redo_stack, UNDONE); }

Outcome PaletteDocument::redo() { return restore(state.redo_stack, state.undo_stack, REDONE); }

// The present state goes onto the other stack untrimmed: only a recorded step adds to the two
// stacks together, so they never hold more than MAX_HISTORY between them.
Outcome PaletteDocument::restore(std::vector<HistoryEntry> &source, std::vector<HistoryEntry> &target,
                                 const QString &message)
{
    if (source.empty())
        return {false, NOTHING_TO_RESTORE};
    // The present state moves onto the opposite stack before the top is taken, so a redo after an
    // undo brings it back.
    target.push_back(present());
    HistoryEntry entry = std::move(source.back());
    source.pop_back();
    state.colors = std::move(entry.palette);
    state.selected_index = entry.selected_index;
    state.name = std::move(entry.name);
    emit changed();
    return {true, message};
}

void PaletteDocument::set_name(const QString &text)
{
    // Identical text emits nothing, so no redraw follows.
    if (text == state.name)
        return;
    state.name = text;
    emit changed();
}

void PaletteDocument::reset(PaletteState new_state)
{
    // Both stacks are replaced too, so the previous palette's history is lost unless the caller
    // took a snapshot first.
    state = std::move(new_state);
    emit changed();
}

}  // namespace model
