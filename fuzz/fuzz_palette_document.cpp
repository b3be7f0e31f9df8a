// Random sequences of palette operations against one document. After every operation the
// palette holds 1 to 128 colors, the selection is unset or a position of the palette, the
// two histories hold at most 50 steps together (each step a palette of 1 to 128 colors with
// a selection that fits it), a refused operation changed nothing and sent no change signal,
// a change sent exactly one, and an undo followed by a redo (or a redo by an undo) gives back
// the very same state.
//
// Input: one byte per operation, its low four bits choosing the operation, followed by the
// bytes that operation takes (positions, counts, channels, a name's length); missing bytes
// read as 0.
#include "colors/limits.h"
#include "model/palette_document.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

using colors::Palette;
using colors::Rgb;
using model::Outcome;
using model::PaletteDocument;
using model::PaletteState;

class Input {
public:
    Input(const uint8_t *data, size_t size) : data(data), size(size) {}
    bool done() const { return at >= size; }
    int byte() { return at < size ? data[at++] : 0; }
    Rgb color()
    {
        const int r = byte(), g = byte();
        return {r, g, byte()};
    }
    Palette colors(int count)
    {
        Palette palette;
        for (int i = 0; i < count; ++i)
            palette.push_back(color());
        return palette;
    }
    QString name()
    {
        QString text;
        for (int length = byte() % 12; length > 0; --length)
            text.append(QChar(char16_t(0x20 + byte() % 0x60)));
        return text;
    }

private:
    const uint8_t *data;
    size_t size;
    size_t at = 0;
};

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool fits(const Palette &colors, std::optional<int> selected)
{
    return !colors.empty() && colors.size() <= size_t(limits::MAX_SWATCHES)
           && (!selected || (*selected >= 0 && *selected < int(colors.size())));
}

void check_invariants(const PaletteDocument &document)
{
    require(fits(document.colors(), document.selected_index()));
    require(document.undo_stack().size() + document.redo_stack().size() <= size_t(limits::MAX_HISTORY));
    for (const auto *stack : {&document.undo_stack(), &document.redo_stack()}) {
        for (const model::HistoryEntry &entry : *stack)
            require(fits(entry.palette, entry.selected_index));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    PaletteDocument document;
    int signals_sent = 0;
    QObject::connect(&document, &PaletteDocument::changed, [&signals_sent] { ++signals_sent; });

    for (int steps = 0; !input.done() && steps < 2000; ++steps) {
        const PaletteState before = document.snapshot();
        signals_sent = 0;
        const int count = int(document.colors().size());
        Outcome outcome;
        bool reports = true;  // whether the operation returns what it did
        switch (input.byte() % 11) {
        case 0:
            outcome = document.extend_palette(input.colors(input.byte() % 6));
            break;
        case 1:
            outcome = document.extend_palette(input.colors(100 + input.byte() % 40));
            break;
        case 2:
            outcome = document.select_swatch(input.byte() % (count + 2) - 1);
            break;
        case 3:
            outcome = document.replace_color(input.color());
            break;
        case 4:
            outcome = document.remove_color();
            break;
        case 5:
            outcome = document.remove_swatch(input.byte() % (count + 2) - 1);
            break;
        case 6: {
            const int from = input.byte() % (count + 1);
            outcome = document.move_swatch(from, input.byte() % (count + 1));
            break;
        }
        case 7: {
            const QString name = input.name();
            outcome = document.open_palette(name, input.colors(input.byte() % 131));
            break;
        }
        case 8:
            outcome = document.undo();
            break;
        case 9:
            outcome = document.redo();
            break;
        default:
            reports = false;
            if (input.byte() % 2)
                document.set_name(input.name());
            else
                document.checkpoint();
            break;
        }
        check_invariants(document);
        if (reports) {
            require(signals_sent == (outcome.changed ? 1 : 0));
            if (!outcome.changed)
                require(document.snapshot() == before);
        } else {
            require(signals_sent <= 1);
        }

        // Undo then redo, and redo then undo, come back to the very same state.
        const PaletteState now = document.snapshot();
        if (!document.undo_stack().empty()) {
            require(document.undo().changed && document.redo().changed);
            require(document.snapshot() == now);
        }
        if (!document.redo_stack().empty()) {
            require(document.redo().changed && document.undo().changed);
            require(document.snapshot() == now);
        }
        check_invariants(document);
    }
    return 0;
}
