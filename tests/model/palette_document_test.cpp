// The palette rules without a window: limits, selection, history, and one change signal
// for every change.
#include "model/current_color.h"
#include "model/palette_document.h"

#include <gtest/gtest.h>


using namespace model;
using colors::Palette;
using colors::Rgb;

namespace colors {
// Tests PaletteDocument's editing rules and CurrentColor's hue, saturation and value bookkeeping
// on the model alone. Each test makes a fresh document and seeds it through fill. Some tests then
// attach a Signals counter and run operations. They check the returned Outcome (changed flag and
// exact status text), the colors, the selection, the undo and redo stacks, and how many change
// signals fired. Refusals are compared against a snapshot taken beforehand, so a refused operation
// must leave the whole state equal. PrintTo lets gtest show an Rgb in failure messages as (r, g,
// b).
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

// Each swatch's three channels all equal i modulo 256, so swatch i is (i, i, i) while i stays
// under 256. A count of zero gives an empty palette.
Palette grays(int count)
{
    Palette palette;
    for (int i = 0; i < count; ++i)
        palette.push_back({i % 256, i % 256, i % 256});
    return palette;
}

// A document holding `colors`, with no history.
void fill(PaletteDocument &document, const Palette &colors, std::optional<int> selected = std::nullopt)
{
    // Every seeded document is named Test, which later name checks compare against. The optional
    // selection passes straight through to the state.
    document.reset({QStringLiteral("Test"), colors, selected, {}, {}});
}

// Counts the change signals an operation sends.
struct Signals {
    // Each test builds this after fill, so the reset that seeds the document is never counted and
    // the count covers only the operations that follow.
    explicit Signals(PaletteDocument &document)
    {
        QObject::connect(&document, &PaletteDocument::changed, [this] { ++count; });
    }
    int count = 0;
};

// A fresh document carries a name, five colors, no selection and an empty undo stack. The second
// color is checked by value as a sample of the default palette.
TEST(PaletteDocument, startsWithTheDefaultPaletteAndNoHistory)
{
    PaletteDocument document;
    EXPECT_EQ(document.name(), QStringLiteral("My first palette"));
    EXPECT_EQ(document.colors().size(), 5u);
    EXPECT_EQ(document.colors()[1], (Rgb{255, 183, 155}));
    EXPECT_FALSE(document.selected_index());
    EXPECT_TRUE(document.undo_stack().empty());
}

// The limit is 128 colors and a batch is added whole or not at all. 127 + 3 = 130 is refused even
// though one more would fit, 127 + 1 reaches exactly 128, and 128 + 1 is refused.
TEST(PaletteDocument, extend_isAllOrNothingUnderTheLimit)
{
    struct Case {
        int before, adding;
        bool added;
    };
    for (const Case c : {Case{5, 1, true}, Case{127, 3, false}, Case{127, 1, true}, Case{128, 1, false}}) {
        PaletteDocument document;
        fill(document, grays(c.before));
        Signals seen(document);
        // The batch is c.adding copies of one color, so only its length matters against the limit.
        const Outcome outcome = document.extend_palette(Palette(size_t(c.adding), Rgb{1, 2, 3}));
        SCOPED_TRACE(c.before);
        EXPECT_EQ(outcome.changed, c.added);
        EXPECT_EQ(seen.count, c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(int(document.colors().size()), c.before + c.adding);
            // After adding, the selection moves to the last new swatch: 5 + 1 selects index 5.
            EXPECT_EQ(document.selected_index(), c.before + c.adding - 1);
            // The status names both the batch size and the new total: 127 + 1 reads "Added 1
            // color(s). Palette has 128 swatches."
            EXPECT_EQ(outcome.status, QStringLiteral("Added %1 color(s). Palette has %2 swatches.")
                                          .arg(c.adding)
                                          .arg(c.before + c.adding));
            EXPECT_EQ(document.undo_stack().size(), 1u);
        } else {
            EXPECT_EQ(outcome.status,
                      QStringLiteral("Palette limit: 128 colors. Remove a swatch or start another palette."));
            EXPECT_EQ(int(document.colors().size()), c.before);
            EXPECT_TRUE(document.undo_stack().empty());
        }
    }
}

// Each refusal must return changed false, its exact status, an unchanged snapshot and no signal.
// The status is empty for the silent refusals: out-of-range select or move, a move onto itself,
// and opening an empty palette.
TEST(PaletteDocument, refusalsLeaveEverythingAsItWas)
{
    struct Case {
        const char *what;
        Palette colors;
        std::optional<int> selected;
        // The captureless lambdas in the table below convert to this plain function pointer.
        Outcome (*operation)(PaletteDocument &);
        QString status;
    };
    // Removing needs both a selection and a second color. Undo and redo with empty stacks share
    // one status text.
    const Case cases[] = {
        {"replace, nothing selected", grays(3), std::nullopt,
         [](PaletteDocument &d) { return d.replace_color({9, 9, 9}); },
         QStringLiteral("Select a palette swatch first, then choose its replacement color.")},
        {"remove, nothing selected", grays(1), std::nullopt, [](PaletteDocument &d) { return d.remove_color(); },
         QStringLiteral("Select a swatch before removing it.")},
        {"remove the last swatch", grays(1), 0, [](PaletteDocument &d) { return d.remove_color(); },
         QStringLiteral("Keep at least one color in the palette.")},
        {"undo, no history", grays(2), 1, [](PaletteDocument &d) { return d.undo(); },
         QStringLiteral("No palette change to restore.")},
        {"redo, no history", grays(2), 1, [](PaletteDocument &d) { return d.redo(); },
         QStringLiteral("No palette change to restore.")},
        {"select out of range", grays(2), std::nullopt, [](PaletteDocument &d) { return d.select_swatch(2); }, {}},
        {"move out of range", grays(2), std::nullopt, [](PaletteDocument &d) { return d.move_swatch(0, 5); }, {}},
        {"move onto itself", grays(2), std::nullopt, [](PaletteDocument &d) { return d.move_swatch(1, 1); }, {}},
        {"open nothing", grays(2), std::nullopt,
         [](PaletteDocument &d) { return d.open_palette(QStringLiteral("x"), {}); }, {}},
    };
    for (const Case &c : cases) {
        PaletteDocument document;
        fill(document, c.colors, c.selected);
        // The snapshot is a whole PaletteState, the same type fill seeds from, so equality
        // afterward covers every part of the state at once.
        const PaletteState before = document.snapshot();
        Signals seen(document);
        const Outcome outcome = c.operation(document);
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(document.snapshot(), before);
        EXPECT_EQ(seen.count, 0);
    }
}

// Three edits on three colors each return their status, record one undo step and send one signal,
// for three of each at the end.
TEST(PaletteDocument, replaceRemoveAndMove_recordOneStepEach)
{
    PaletteDocument document;
    fill(document, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 1);
    Signals seen(document);

    EXPECT_EQ(document.replace_color({2, 2, 2}).status, QStringLiteral("Selected swatch replaced. Undo is available."));
    EXPECT_EQ(document.selected_index(), 1);  // kept; an identical color still makes a step
    // Swatches are numbered from one and padded to two digits, so moving index 1 to 2 reads "02 to
    // 03", and the selection follows the moved swatch to index 2.
    EXPECT_EQ(document.move_swatch(1, 2).status, QStringLiteral("Moved swatch 02 to 03."));
    EXPECT_EQ(document.colors(), (Palette{{1, 1, 1}, {3, 3, 3}, {2, 2, 2}}));
    EXPECT_EQ(document.selected_index(), 2);
    // remove_color takes the selected swatch, here index 2, and then clears the selection.
    EXPECT_EQ(document.remove_color().status, QStringLiteral("Swatch removed. Undo is available."));
    EXPECT_EQ(document.colors(), (Palette{{1, 1, 1}, {3, 3, 3}}));
    EXPECT_FALSE(document.selected_index());
    EXPECT_EQ(document.undo_stack().size(), 3u);
    EXPECT_EQ(seen.count, 3);
}

// Sixty extends on one color overflow a fifty-step history, so only the last fifty can be undone.
// That leaves 1 + 10 = 11 colors, and fifty redos bring back the final colors and selection
// exactly.
TEST(PaletteDocument, history_keepsFiftyStepsAndUndoThenRedoGivesTheSameState)
{
    PaletteDocument document;
    fill(document, grays(1));
    for (int i = 0; i < 60; ++i)
        document.extend_palette({{i, 0, 0}});
    const PaletteState last = document.snapshot();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(document.undo().status, QStringLiteral("Undid palette change."));
    EXPECT_EQ(document.undo().status, QStringLiteral("No palette change to restore."));
    EXPECT_EQ(document.colors().size(), 11u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(document.redo().status, QStringLiteral("Redid palette change."));
    EXPECT_FALSE(document.redo().changed);
    EXPECT_EQ(document.colors(), last.colors);
    EXPECT_EQ(document.selected_index(), last.selected_index);
    // At the end no entry has been lost between the two stacks: their sizes add up to fifty.
    EXPECT_EQ(document.undo_stack().size() + document.redo_stack().size(), 50u);
}

// A rename is not a step of its own, but each step stores the name of its moment. Undoing the
// extend brings back Test, and the redo entry captured then brings back the edited name with its
// spaces untrimmed.
TEST(PaletteDocument, undo_bringsBackTheNameOfItsMoment_andANewChangeEmptiesRedo)
{
    PaletteDocument document;
    fill(document, grays(2));
    document.extend_palette({{9, 9, 9}});
    document.set_name(QStringLiteral("  Edited "));
    document.undo();
    EXPECT_EQ(document.name(), QStringLiteral("Test"));
    EXPECT_EQ(document.colors().size(), 2u);
    document.redo();
    EXPECT_EQ(document.name(), QStringLiteral("  Edited "));
    EXPECT_EQ(document.colors().size(), 3u);
    document.undo();
    // A new step after an undo discards the redo history.
    document.extend_palette({{7, 7, 7}});
    EXPECT_TRUE(document.redo_stack().empty());
}

// Opening replaces the name and colors as one step and drops the selection. The undo restores the
// three grays and selection 2.
TEST(PaletteDocument, openPalette_isOneStepAndClearsTheSelection)
{
    PaletteDocument document;
    fill(document, grays(3), 2);
    EXPECT_TRUE(document.open_palette(QStringLiteral("Opened"), {{5, 5, 5}}).changed);
    EXPECT_EQ(document.name(), QStringLiteral("Opened"));
    EXPECT_FALSE(document.selected_index());
    document.undo();
    EXPECT_EQ(document.colors(), grays(3));
    EXPECT_EQ(document.selected_index(), 2);
}

// remove_swatch takes an explicit index instead of the selection. It keeps the one-color minimum
// and silently refuses indexes outside 0 to size − 1. On success it clears the selection even when
// it was on another swatch, as in the first case (selection 2, remove 0).
TEST(PaletteDocument, removeSwatch_atAPosition)
{
    struct Case {
        const char *what;
        int colors;
        std::optional<int> selected;
        int index;
        bool removed;
        QString status;
    };
    const Case cases[] = {
        {"the first", 3, 2, 0, true, QStringLiteral("Swatch removed. Undo is available.")},
        {"the last", 3, std::nullopt, 2, true, QStringLiteral("Swatch removed. Undo is available.")},
        {"the only one", 1, std::nullopt, 0, false, QStringLiteral("Keep at least one color in the palette.")},
        {"before the first", 3, 1, -1, false, {}},
        {"past the last", 3, 1, 3, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PaletteDocument document;
        fill(document, grays(c.colors), c.selected);
        const PaletteState before = document.snapshot();
        Signals seen(document);
        const Outcome outcome = document.remove_swatch(c.index);
        EXPECT_EQ(outcome.changed, c.removed);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(seen.count, c.removed ? 1 : 0);
        if (c.removed) {
            // The expected palette is rebuilt from grays, which always gives the same colors for
            // the same count.
            Palette expected = grays(c.colors);
            expected.erase(expected.begin() + c.index);
            EXPECT_EQ(document.colors(), expected);
            EXPECT_FALSE(document.selected_index());  // the selection goes with any removal
            EXPECT_EQ(document.undo_stack().size(), 1u);
        } else {
            EXPECT_EQ(document.snapshot(), before);
        }
    }
}

// Selecting, naming and checkpointing: which of them are steps of the history, and which
// send the change signal.
TEST(PaletteDocument, selectNameAndCheckpoint_signalsAndHistory)
{
    PaletteDocument document;
    fill(document, grays(12));
    // A redo entry is made first, to show that selecting and renaming keep it and only the
    // checkpoint clears it.
    document.extend_palette({{1, 2, 3}});
    document.undo();
    ASSERT_EQ(document.redo_stack().size(), 1u);
    Signals seen(document);

    // Selecting numbers from one, so index 9 reads Swatch 10. It sends a signal but adds no undo
    // step.
    const Outcome selected = document.select_swatch(9);
    EXPECT_EQ(selected.status, QStringLiteral("Swatch 10 selected. Copy, replace, or remove it."));
    EXPECT_EQ(document.selected_index(), 9);
    EXPECT_TRUE(document.undo_stack().empty());
    EXPECT_EQ(seen.count, 1);

    document.set_name(QStringLiteral("Test"));  // the same text: nothing changes
    EXPECT_EQ(seen.count, 1);
    document.set_name(QStringLiteral(" Renamed "));
    EXPECT_EQ(document.name(), QStringLiteral(" Renamed "));
    EXPECT_TRUE(document.undo_stack().empty());
    EXPECT_EQ(document.redo_stack().size(), 1u);  // a name is no step, and keeps the redo history
    EXPECT_EQ(seen.count, 2);

    // checkpoint pushes the current name, colors and selection as one undo entry, signals once,
    // and empties redo as an edit would.
    document.checkpoint();
    EXPECT_EQ(seen.count, 3);
    ASSERT_EQ(document.undo_stack().size(), 1u);
    // The entry holds the name as typed, spaces included, and the selection 9 set above.
    EXPECT_EQ(document.undo_stack()[0], (model::HistoryEntry{QStringLiteral(" Renamed "), grays(12), 9}));
    EXPECT_TRUE(document.redo_stack().empty());

    const PaletteState other{QStringLiteral("Other"), {{7, 7, 7}}, 0, {}, {}};
    // reset installs a whole state, here one color with selection 0, and signals once.
    document.reset(other);
    EXPECT_EQ(document.snapshot(), other);
    EXPECT_EQ(seen.count, 4);
}

// A gray has no hue, so set_rgb keeps the previous one and reports zero saturation, while a
// chromatic color like orange updates it. set_hsv(0, 1, 0.5) gives red at half value: 255 × 0.5 =
// 127.5, which lands on 128.
TEST(CurrentColor, aGrayKeepsItsHue_andHsvRoundsToTheNearestChannel)
{
    CurrentColor color;
    color.set_rgb({255, 0, 0});
    color.set_rgb({255, 128, 0});
    const double orange = color.h;
    color.set_rgb({90, 90, 90});
    EXPECT_EQ(color.h, orange);
    EXPECT_EQ(color.s, 0.0);
    color.set_hsv(0.0, 1.0, 0.5);
    EXPECT_EQ(color.rgb, (Rgb{128, 0, 0}));  // 127.5 rounds to even
}

// A color that starts afresh (at start, or loaded) takes all three from its RGB: a gray's
// hue is 0, whatever hue came before.
TEST(CurrentColor, startsAtTheDefaultColor_andAResetGrayHasHueZero)
{
    // The hue is kept as a fraction of a full turn (about 0.47 for the default color), not in
    // degrees. set_rgb with a gray keeps it, while reset recomputes all three from RGB, so v
    // becomes 128/255 and h drops to 0.
    CurrentColor color;
    EXPECT_EQ(color.rgb, (Rgb{139, 232, 216}));
    EXPECT_DOUBLE_EQ(color.h, 0.471326164874552);
    EXPECT_DOUBLE_EQ(color.s, 0.4008620689655173);
    EXPECT_DOUBLE_EQ(color.v, 0.9098039215686274);
    color.set_rgb({128, 128, 128});
    EXPECT_DOUBLE_EQ(color.h, 0.471326164874552);  // kept by a gray
    color.reset({128, 128, 128});
    EXPECT_EQ(color.h, 0.0);
    EXPECT_EQ(color.s, 0.0);
    EXPECT_DOUBLE_EQ(color.v, 128 / 255.0);
}

}  // namespace
