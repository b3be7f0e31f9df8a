// The palette shelf: adding, replacing and removing swatches with their refusals,
// the 128-swatch limit, the undo/redo history and the swatch buttons themselves.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

namespace {

// The one sentence every refusal at the limit must show; the single add and the harmony add are
// both checked against it.
const QString LIMIT = QStringLiteral("Palette limit: 128 colors. Remove a swatch or start another palette.");
// Undo and redo on an empty stack share this one sentence.
const QString NOTHING_TO_RESTORE = QStringLiteral("No palette change to restore.");

// n distinct colors.
Palette distinct_colors(int n)
{
    // Red counts up from i and green down from 255 - i, so for n up to 256 no two entries are
    // equal; i = 2 gives {2, 253, 74}, and i = 127 gives {127, 128, 91}.
    Palette palette;
    for (int i = 0; i < n; ++i)
        palette.push_back(Rgb{i, 255 - i, (i * 37) % 256});
    return palette;
}

}  // namespace

// Adds helpers to read the shelf buttons, replace the palette and capture the state a refused
// operation must keep.
class PaletteTest : public WorkbenchTest {
protected:
    // The swatch buttons now on the shelf, in order (buttons waiting for deletion excluded).
    std::vector<QPushButton *> swatches() const
    {
        std::vector<QPushButton *> buttons;
        // Only layout items count: a button taken out of the layout is no longer listed, even
        // before it is deleted.
        QLayout *layout = ui().palette_inner()->layout();
        for (int i = 0; i < layout->count(); ++i) {
            // Items without a widget, such as stretches, give null, and qobject_cast of null is
            // null, so they are skipped.
            if (auto *button = qobject_cast<QPushButton *>(layout->itemAt(i)->widget()))
                buttons.push_back(button);
        }
        return buttons;
    }

    void set_palette(const Palette &palette)
    {
        set_colors(*hueloft, palette);
        // The shelf is rebuilt from the new colors here, before any test reads swatches().
        hueloft->render_palette();
    }

    // Everything a refused operation must leave alone.
    struct Snapshot {
        Palette colors;
        // Empty when no swatch is selected.
        std::optional<int> selected;
        // Stack sizes only, read from undo_stack() and redo_stack().
        size_t undo, redo;
        Rgb rgb;
        QString name;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const
    {
        // The braces fill the fields in declaration order: colors, selected, undo, redo, rgb,
        // name.
        return {hueloft->colors(), hueloft->selected_index(), hueloft->undo_stack().size(), hueloft->redo_stack().size(),
                hueloft->rgb(),    hueloft->name()};
    }

    void show_window()
    {
        root->show();
        QApplication::setActiveWindow(root.get());
        // Clicks and grabs need an exposed, active window; a failed ASSERT here returns only from
        // this helper, not from the test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
};

TEST_F(PaletteTest, startsWithDefaultShelfAndNoHistory)
{
    const auto buttons = swatches();
    // The default shelf has five swatches, each labelled with its two-digit number, a newline and
    // its hex.
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("02\n#FFB79B"));
    EXPECT_FALSE(hueloft->selected_index());
    EXPECT_FALSE(ui().undo_button()->isEnabled());
    EXPECT_FALSE(ui().redo_button()->isEnabled());
}

TEST_F(PaletteTest, addColor_appendsSelectsAndEnablesUndo)
{
    const Rgb current = hueloft->rgb();
    hueloft->add_color();

    ASSERT_EQ(hueloft->colors().size(), 6u);
    EXPECT_EQ(hueloft->colors().back(), current);
    // Index 5 is the sixth swatch, the one just appended; the current color itself stays as it
    // was.
    EXPECT_EQ(hueloft->selected_index(), 5);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Added 1 color(s). Palette has 6 swatches."));
    EXPECT_EQ(hueloft->rgb(), current);
    EXPECT_TRUE(ui().undo_button()->isEnabled());
    EXPECT_FALSE(ui().redo_button()->isEnabled());
    EXPECT_TRUE(hueloft->pending_save().isActive());
    EXPECT_EQ(swatches().size(), 6u);
}

// Each row starts from a fresh window, so empty history is the baseline and a disabled undo proves
// no entry was pushed.
TEST_F(PaletteTest, refusals_reportAndChangeNothing)
{
    struct Row {
        const char *what;
        Palette palette;
        std::optional<int> selected;
        // A pointer to a Hueloft member taking no arguments, called through ->* below.
        void (Hueloft::*operation)();
        QString message;
    };
    // With one swatch and nothing selected, the selection message is expected, not the keep-one
    // message.
    const Row rows[] = {
        {"replace, nothing selected", distinct_colors(5), std::nullopt, &Hueloft::replace_color,
         QStringLiteral("Select a palette swatch first, then choose its replacement color.")},
        {"remove, nothing selected", distinct_colors(5), std::nullopt, &Hueloft::remove_color,
         QStringLiteral("Select a swatch before removing it.")},
        {"remove, one swatch, nothing selected", distinct_colors(1), std::nullopt, &Hueloft::remove_color,
         QStringLiteral("Select a swatch before removing it.")},
        {"remove the single selected swatch", distinct_colors(1), 0, &Hueloft::remove_color,
         QStringLiteral("Keep at least one color in the palette.")},
        {"add at 128", distinct_colors(128), std::nullopt, &Hueloft::add_color, LIMIT},
        {"undo, empty stack", distinct_colors(5), 2, &Hueloft::undo, NOTHING_TO_RESTORE},
        {"redo, empty stack", distinct_colors(5), 2, &Hueloft::redo, NOTHING_TO_RESTORE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // make() rebuilds the window so nothing carries over from the previous row.
        make();
        // The selection is set first and the palette rendered after it.
        set_selected_index(*hueloft, row.selected);
        set_palette(row.palette);
        const Snapshot before = snapshot();

        (hueloft.get()->*row.operation)();

        EXPECT_EQ(hueloft->status(), row.message);
        EXPECT_TRUE(snapshot() == before);
        // No save may be scheduled by a refusal.
        EXPECT_FALSE(hueloft->pending_save().isActive());
        EXPECT_FALSE(ui().undo_button()->isEnabled());
    }
}

TEST_F(PaletteTest, removeColor_dropsSelectedAndUnselects)
{
    set_palette(distinct_colors(4));
    hueloft->select_swatch(1);
    hueloft->remove_color();

    // Removing index 1 of four leaves the entries 0, 2 and 3, in that order.
    EXPECT_EQ(hueloft->colors(), (Palette{distinct_colors(4)[0], distinct_colors(4)[2], distinct_colors(4)[3]}));
    EXPECT_FALSE(hueloft->selected_index());
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch removed. Undo is available."));
    EXPECT_TRUE(ui().undo_button()->isEnabled());
    EXPECT_TRUE(hueloft->pending_save().isActive());
    ASSERT_EQ(swatches().size(), 3u);
    // Labels are renumbered after a rebuild: the old third swatch now reads "02".
    EXPECT_TRUE(swatches()[1]->text().startsWith(QStringLiteral("02\n")));

    // The removal cleared the selection, so a second removal is refused.
    hueloft->remove_color();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Select a swatch before removing it."));
    EXPECT_EQ(hueloft->colors().size(), 3u);
}

// A replace records history even when it writes the same color, and any recorded change empties
// redo.
TEST_F(PaletteTest, replaceColor_keepsSelectionAndRecordsEvenWhenIdentical)
{
    hueloft->select_swatch(3);  // the current color is now that swatch's color
    hueloft->add_color();
    // The add's entry moves to redo, so the one undo entry counted later belongs to the replace.
    hueloft->undo();  // back to swatch 4 selected, one redo entry
    ASSERT_EQ(hueloft->selected_index(), 3);
    ASSERT_EQ(hueloft->redo_stack().size(), 1u);

    hueloft->replace_color();

    EXPECT_EQ(hueloft->status(), QStringLiteral("Selected swatch replaced. Undo is available."));
    EXPECT_EQ(hueloft->selected_index(), 3);
    // Swatch 3 now holds the current color, which select_swatch(3) had taken from that same
    // swatch.
    EXPECT_EQ(hueloft->colors()[3], hueloft->rgb());
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);
    EXPECT_TRUE(hueloft->redo_stack().empty());
    EXPECT_FALSE(ui().redo_button()->isEnabled());

    hueloft->set_rgb(Rgb{1, 2, 3});
    hueloft->replace_color();
    EXPECT_EQ(hueloft->colors()[3], (Rgb{1, 2, 3}));
    // A replace changes the color in place; the count stays at five.
    EXPECT_EQ(hueloft->colors().size(), 5u);
}

TEST_F(PaletteTest, harmonyOver127_refusedWhole_thenSingleAddReaches128)
{
    set_palette(distinct_colors(127));
    hueloft->harmony_var = QStringLiteral("Triadic");

    // 127 plus a triadic harmony would pass 128, so the whole harmony is refused: no partial add
    // and no history.
    hueloft->add_harmony();
    EXPECT_EQ(hueloft->status(), LIMIT);
    EXPECT_EQ(hueloft->colors().size(), 127u);
    EXPECT_TRUE(hueloft->undo_stack().empty());

    // A single add still fits, reaching exactly 128.
    hueloft->add_color();
    EXPECT_EQ(hueloft->colors().size(), 128u);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Added 1 color(s). Palette has 128 swatches."));
    EXPECT_EQ(swatches().size(), 128u);

    hueloft->add_color();
    EXPECT_EQ(hueloft->status(), LIMIT);
    EXPECT_EQ(hueloft->colors().size(), 128u);
    // The one undo entry is the add's; the refused add pushed nothing.
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);
}

TEST_F(PaletteTest, addHarmony_selectsLastAddedAndUndoKeepsCurrentColor)
{
    hueloft->select_swatch(1);
    const Rgb current = hueloft->rgb();
    hueloft->harmony_var = QStringLiteral("Tetradic");

    hueloft->add_harmony();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Added 4 color(s). Palette has 9 swatches."));
    // Five defaults plus four tetradic colors make nine; index 8 is the last one added.
    EXPECT_EQ(hueloft->selected_index(), 8);
    // The appended colors are exactly the harmony of the color that was current at the add.
    EXPECT_EQ(Palette(hueloft->colors().begin() + 5, hueloft->colors().end()), colors::harmony(current, u"Tetradic"));

    hueloft->undo();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Undid palette change."));
    EXPECT_EQ(hueloft->colors().size(), 5u);
    // Undo brings back the selection that existed before the add, index 1, not the one the add
    // made.
    EXPECT_EQ(hueloft->selected_index(), 1);
    EXPECT_EQ(hueloft->rgb(), current);
    // The only entry has moved to redo.
    EXPECT_FALSE(ui().undo_button()->isEnabled());
    EXPECT_TRUE(ui().redo_button()->isEnabled());
}

TEST_F(PaletteTest, sixtyChanges_fiftyUndos_thenFiftyRedos)
{
    for (int i = 0; i < 60; ++i) {
        hueloft->set_rgb(Rgb{i, i, 200});
        hueloft->add_color();
    }
    ASSERT_EQ(hueloft->colors().size(), 65u);
    // History holds at most 50 entries: the ten oldest of the sixty adds have been dropped.
    EXPECT_EQ(hueloft->undo_stack().size(), 50u);
    const Palette full = hueloft->colors();

    for (int i = 0; i < 50; ++i) {
        hueloft->undo();
        // The first failing undo stops the loop and reports its number.
        ASSERT_EQ(hueloft->status(), QStringLiteral("Undid palette change.")) << "undo " << i + 1;
    }
    // 65 colors minus 50 undone adds leaves 15.
    EXPECT_EQ(hueloft->colors().size(), 15u);  // the ten oldest changes are out of reach
    EXPECT_FALSE(ui().undo_button()->isEnabled());
    hueloft->undo();
    EXPECT_EQ(hueloft->status(), NOTHING_TO_RESTORE);
    EXPECT_EQ(hueloft->colors().size(), 15u);

    for (int i = 0; i < 50; ++i) {
        hueloft->redo();
        ASSERT_EQ(hueloft->status(), QStringLiteral("Redid palette change.")) << "redo " << i + 1;
    }
    EXPECT_EQ(hueloft->colors(), full);
    // Index 64 is the last of 65 swatches, the one the final add selected.
    EXPECT_EQ(hueloft->selected_index(), 64);
    EXPECT_FALSE(ui().redo_button()->isEnabled());
    hueloft->redo();
    EXPECT_EQ(hueloft->status(), NOTHING_TO_RESTORE);
    EXPECT_EQ(hueloft->undo_stack().size(), 50u);
    // Undo and redo together never hold more than 50 entries.
    EXPECT_LE(hueloft->undo_stack().size() + hueloft->redo_stack().size(), 50u);
}

TEST_F(PaletteTest, undoRestoresNameTypedBeforeChange_redoBringsEditBack)
{
    // The focus sends the key clicks to the name field; selectAll makes the typing replace the old
    // text.
    ui().name_field()->setFocus();
    hueloft->add_color();
    ui().name_field()->selectAll();
    QTest::keyClicks(ui().name_field(), QStringLiteral("Sunset"));
    ASSERT_EQ(hueloft->name(), QStringLiteral("Sunset"));
    // Stopped so the check after undo shows that undo itself schedules a save.
    hueloft->pending_save().stop();

    hueloft->undo();
    // The name was typed after the add, yet undo also returns it to what it was when the add was
    // recorded.
    EXPECT_EQ(hueloft->name(), DEFAULT_NAME);
    EXPECT_EQ(ui().name_field()->text(), DEFAULT_NAME);
    EXPECT_EQ(hueloft->colors().size(), 5u);
    EXPECT_TRUE(hueloft->pending_save().isActive());

    hueloft->redo();
    EXPECT_EQ(ui().name_field()->text(), QStringLiteral("Sunset"));
    EXPECT_EQ(hueloft->colors().size(), 6u);
    EXPECT_EQ(hueloft->selected_index(), 5);
}

TEST_F(PaletteTest, historyEntriesAreIndependentCopies)
{
    hueloft->add_color();
    // The entry holds the palette from before the add: the five defaults.
    const Palette recorded = hueloft->undo_stack().back().palette;
    hueloft->select_swatch(0);
    hueloft->set_rgb(Rgb{9, 9, 9});
    hueloft->replace_color();
    // The replace edits swatch 0 of the live palette; the older entry still equals what was
    // recorded then.
    EXPECT_EQ(hueloft->undo_stack().front().palette, recorded);
    EXPECT_EQ(hueloft->undo_stack().front().palette.size(), 5u);
}

TEST_F(PaletteTest, newChangeAfterUndo_emptiesRedo)
{
    hueloft->add_color();
    hueloft->add_color();
    hueloft->undo();
    ASSERT_TRUE(ui().redo_button()->isEnabled());

    // A new change after undo empties redo and disables its button.
    hueloft->add_color();
    EXPECT_TRUE(hueloft->redo_stack().empty());
    EXPECT_FALSE(ui().redo_button()->isEnabled());
    hueloft->redo();
    EXPECT_EQ(hueloft->status(), NOTHING_TO_RESTORE);
}

TEST_F(PaletteTest, swatchLabels_twoDigitsThenThree)
{
    const Palette palette = distinct_colors(128);
    set_palette(palette);
    const auto buttons = swatches();
    ASSERT_EQ(buttons.size(), 128u);
    // Numbers are padded to two digits below 100 and shown with three from 100: index 8 reads
    // "09", index 99 reads "100".
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("01\n") + colors::rgb_hex(palette[0]));
    EXPECT_EQ(buttons[8]->text(), QStringLiteral("09\n") + colors::rgb_hex(palette[8]));
    EXPECT_EQ(buttons[99]->text(), QStringLiteral("100\n") + colors::rgb_hex(palette[99]));
    EXPECT_EQ(buttons[127]->text(), QStringLiteral("128\n") + colors::rgb_hex(palette[127]));
}

TEST_F(PaletteTest, clickOnSwatch_selectsItAndMakesItsColorCurrent)
{
    show_window();
    QTest::mouseClick(swatches()[2], Qt::LeftButton);

    EXPECT_EQ(hueloft->selected_index(), 2);
    // The third default swatch's color becomes current.
    EXPECT_EQ(hueloft->rgb(), (Rgb{185, 174, 255}));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch 3 selected. Copy, replace, or remove it."));
    EXPECT_TRUE(hueloft->pending_save().isActive());
    // A selection schedules a save but records no history.
    EXPECT_TRUE(hueloft->undo_stack().empty());

    // Space on a focused push button clicks it; index 4 is reported as swatch 5.
    QTest::keyClick(swatches()[4], Qt::Key_Space);  // the keyboard's click
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch 5 selected. Copy, replace, or remove it."));
    EXPECT_EQ(hueloft->rgb(), (Rgb{16, 21, 31}));
}

TEST_F(PaletteTest, swatchRemovedInsideItsOwnClick_goesAwaySafelyAfterwards)
{
    show_window();
    QPointer<QPushButton> last = swatches()[4];
    // Runs after the click has already selected the button, so the removal takes the button out
    // while its own click is running.
    QObject::connect(last, &QPushButton::clicked, hueloft.get(), [this] {
        hueloft->remove_color();  // the click selected it first
    });

    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch removed. Undo is available."));
    EXPECT_EQ(swatches().size(), 4u);
    // The button stays alive during its click; only once deferred deletions run does the QPointer
    // turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
    // The rebuilt shelf still answers clicks: the fourth of four selects index 3.
    QTest::mouseClick(swatches()[3], Qt::LeftButton);
    EXPECT_EQ(hueloft->selected_index(), 3);
}

TEST_F(PaletteTest, swatchLook_fillInkBorderAndHighlight)
{
    show_window();
    hueloft->select_swatch(4);  // #10151F takes white ink; #8BE8D8 black
    const auto buttons = swatches();
    const QImage plain = buttons[0]->grab().toImage();
    const QImage selected = buttons[4]->grab().toImage();
    const QColor light(0x8B, 0xE8, 0xD8), dark(0x10, 0x15, 0x1F);
    // Columns 0 and 1 are the focus ring and the border starts at column 2: one pixel wide when
    // plain, so the fill starts at 3, three pixels wide when selected, so the fill starts at 5.
    const int y = 7;                           // above the text, below the border
    const int low = selected.height() - 7;     // below the text, clear of the corner mark

    // Column and row 0 to 1 show the window background when a button is unfocused, whether
    // selected or not.
    EXPECT_EQ(plain.pixelColor(0, 0), BG);     // the focus ring is invisible...
    EXPECT_EQ(selected.pixelColor(1, 1), BG);  // ...selected too: the selection has a mark of its own
    EXPECT_EQ(plain.pixelColor(2, y), QColor(Qt::black));  // 1-pixel border
    EXPECT_EQ(plain.pixelColor(3, y), light);
    EXPECT_EQ(selected.pixelColor(4, low), QColor(Qt::black));  // 3-pixel border
    EXPECT_EQ(selected.pixelColor(5, low), dark);
    EXPECT_EQ(selected.pixelColor(7, 7), ACCENT);  // the corner mark

    // The text is drawn in ink: the pure ink color shows inside the fill.
    auto inner_colors = [](const QImage &image) {
        QSet<QRgb> found;
        for (int py = 8; py < image.height() - 8; ++py)
            for (int px = 8; px < image.width() - 8; ++px)
                found.insert(image.pixel(px, py));
        return found;
    };
    // #8BE8D8 takes black ink and #10151F white, so each pure ink color must appear somewhere
    // inside its fill.
    EXPECT_TRUE(inner_colors(plain).contains(QColor(Qt::black).rgb()));
    EXPECT_TRUE(inner_colors(selected).contains(QColor(Qt::white).rgb()));

    // The thicker border of a selected swatch does not change the button's size.
    EXPECT_EQ(buttons[0]->size(), buttons[4]->size());
    // Neighbouring swatches are 8 pixels apart.
    EXPECT_EQ(buttons[1]->x() - buttons[0]->x(), buttons[0]->width() + 8);

    buttons[1]->setFocus();
    // Focus alone lights the ring in the accent color, unlike selection.
    EXPECT_EQ(buttons[1]->grab().toImage().pixelColor(1, 1), ACCENT);  // focused, not selected
}

TEST_F(PaletteTest, rebuild_keepsScrollPosition_clampedWhenRowShrinks)
{
    show_window();
    set_palette(distinct_colors(128));
    QScrollBar *bar = ui().palette_canvas()->horizontalScrollBar();
    // 128 swatches leave a scroll range wider than 1000, so 800 is a real offset.
    ASSERT_GT(bar->maximum(), 1000);
    bar->setValue(800);

    hueloft->select_swatch(3);
    // Refused at 128, so the removal that follows is the one rebuild under test.
    hueloft->add_color();  // refused at 128, no rebuild
    hueloft->remove_color();
    // A rebuild that keeps the row's width keeps the offset.
    EXPECT_EQ(bar->value(), 800);

    bar->setValue(bar->maximum());
    const int old_maximum = bar->maximum();
    // 128 minus the one removed leaves 127, of which index 126 is the last.
    hueloft->select_swatch(126);  // the last of 127
    hueloft->remove_color();
    EXPECT_LT(bar->maximum(), old_maximum);
    // The row has shrunk, so the old offset is clamped to the new maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
}
