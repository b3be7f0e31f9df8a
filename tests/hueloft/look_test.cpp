// What the window shows a sighted user: focus and selection told apart, the background in
// use pressed in, and the details of alignment, borders and placement.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/theme.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace {

// Maps the widget's top-left corner into the window's coordinates and keeps the widget's size.
// This lets the tests compare widgets nested in different layouts within one frame: field edges,
// label ends, and controls against the status overlay.
QRect in_window(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The first column, left to right, holding a pixel of light text in the given rows.
int first_text_column(const QImage &image, int top, int bottom)
{
    // Columns are the outer loop, so the result is the smallest x that has any pixel brighter than
    // 160 within rows [top, bottom). Those rows are clipped to the image. It returns -1 when no
    // such pixel exists, and callers assert against that before using the column.
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
            if (image.pixelColor(x, y).lightness() > 160)
                return x;
    return -1;
}

bool has_pixel(const QImage &image, const QRect &area, const QColor &color)
{
    // QRect's right() and bottom() are inclusive, so both loops use <=. Points outside the image
    // are skipped rather than read, and a match needs the color to be exactly equal.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y) == color)
                return true;
    return false;
}

}  // namespace

class LookTest : public WorkbenchTest {
protected:
    // The window is resized before it is shown so that its first layout already uses the test's
    // size. It is made active so that later setFocus calls give real focus. Processing events
    // flushes pending layout and painting before anything is grabbed.
    void show(QSize size = {1220, 920})
    {
        root->resize(size);
        root->show();
        QApplication::setActiveWindow(root.get());
        QCoreApplication::processEvents();
    }

    // Takes the index-th item of the palette layout; the tests use this only where the item is a
    // widget.
    QWidget *swatch(int index) const { return ui().palette_inner()->layout()->itemAt(index)->widget(); }

    // The static_cast assumes every item in the harmony strip's layout is a HarmonySwatch; nothing
    // checks the type.
    std::vector<HarmonySwatch *> harmony_swatches() const
    {
        std::vector<HarmonySwatch *> swatches;
        QLayout *layout = ui().harmony_strip()->layout();
        for (int i = 0; i < layout->count(); ++i)
            swatches.push_back(static_cast<HarmonySwatch *>(layout->itemAt(i)->widget()));
        return swatches;
    }
};

TEST_F(LookTest, focusRingAndSelectionMark_lookDifferentOnTheShelfAndInTheHarmonyStrip)
{
    show();
    hueloft->select_swatch(1);              // #FFB79B
    swatch(2)->setFocus(Qt::TabFocusReason);  // #B9AEFF
    // A focus ring would sit at the left edge, so both grabs are compared there at mid-height.
    const QImage selected = swatch(1)->grab().toImage(), focused = swatch(2)->grab().toImage();
    const int middle = selected.height() / 2;
    EXPECT_EQ(selected.pixelColor(0, middle), BG) << "the selection draws no ring";
    EXPECT_EQ(focused.pixelColor(0, middle), ACCENT) << "the focus does";
    // The selection's mark sits in the corner inside its 3-pixel border; the focused swatch has none.
    EXPECT_EQ(selected.pixelColor(2 + 3 + 2, 2 + 3 + 2), ACCENT);
    // At the same inset inside a 1-pixel border, the focused swatch shows its own fill, so no
    // selection mark is drawn there.
    EXPECT_EQ(focused.pixelColor(2 + 1 + 2, 2 + 1 + 2), QColor(0xB9, 0xAE, 0xFF));

    // Setting a color rebuilds the harmony strip. The asserts that follow expect three swatches
    // with the current color in the middle.
    hueloft->set_rgb({200, 40, 40});
    std::vector<HarmonySwatch *> strip = harmony_swatches();
    ASSERT_EQ(strip.size(), 3u);
    ASSERT_TRUE(strip[1]->is_current()) << "Analogous: the current color in the middle";
    EXPECT_FALSE(strip[0]->is_current());
    // The selection is reported to assistive tools as well, not only drawn as the corner mark.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(strip[1])->state().selected);
    strip[0]->setFocus(Qt::TabFocusReason);
    const QImage focused_harmony = strip[0]->grab().toImage(), current = strip[1]->grab().toImage(),
                 plain = strip[2]->grab().toImage();
    const int row = current.height() / 2;
    EXPECT_EQ(focused_harmony.pixelColor(0, row), ACCENT);
    // Only focus gives the ACCENT ring at x = 0. The current and plain swatches both show EDGE
    // there, so they are told apart by the pixel at (3, 3).
    EXPECT_EQ(current.pixelColor(0, row), EDGE) << "an outline, no ring";
    EXPECT_EQ(current.pixelColor(3, 3), ACCENT) << "the selection mark";
    EXPECT_EQ(plain.pixelColor(0, row), EDGE) << "dark harmonies keep an outline on the page";
    EXPECT_EQ(plain.pixelColor(3, 3), strip[2]->color());
    // Deeper in, at (6, 6), the focused harmony swatch shows its own color, so focus alone adds no
    // mark.
    EXPECT_EQ(focused_harmony.pixelColor(6, 6), strip[0]->color());
}

TEST_F(LookTest, backgroundInUse_isCheckedAndSaysSo)
{
    show();
    QPushButton *white = ui().white_button(), *black = ui().black_button(),
                *from_swatch = ui().swatch_background_button();
    // Checks that the accessible state is checkable and agrees with isChecked(). It returns the
    // checked flag, so each EXPECT below tests the widget and its accessible state at once.
    const auto checked = [](QPushButton *b) {
        const QAccessible::State state = QAccessible::queryAccessibleInterface(b)->state();
        EXPECT_TRUE(state.checkable);
        EXPECT_EQ(state.checked, b->isChecked());
        return b->isChecked();
    };
    EXPECT_TRUE(checked(white));
    EXPECT_FALSE(checked(black));
    EXPECT_FALSE(checked(from_swatch));
    // The RadioButton role tells assistive tools that only one background button is chosen at a
    // time.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(white)->role(), QAccessible::RadioButton);

    QTest::mouseClick(black, Qt::LeftButton);
    EXPECT_FALSE(checked(white));
    EXPECT_TRUE(checked(black));
    QTest::mouseClick(black, Qt::LeftButton);  // choosing it again keeps it
    EXPECT_TRUE(checked(black));

    // A swatch is selected first so that the swatch background button has a color to take.
    hueloft->select_swatch(1);
    QTest::mouseClick(from_swatch, Qt::LeftButton);
    EXPECT_TRUE(checked(from_swatch));
    EXPECT_FALSE(checked(black));
    // Setting the background in code, without a click, still moves the check to white: the check
    // follows the background actually in use.
    hueloft->set_background({255, 255, 255});
    EXPECT_TRUE(checked(white));
    EXPECT_FALSE(checked(from_swatch));

    // Pressed in: the dark field color, where the others show the button's.
    QCoreApplication::processEvents();
    const QImage in_use = white->grab().toImage(), other = black->grab().toImage();
    EXPECT_EQ(in_use.pixelColor(in_use.width() / 2, 5), FIELD);
    EXPECT_EQ(other.pixelColor(other.width() / 2, 5), BUTTON);
}

TEST_F(LookTest, valueRows_oneColumnOfLabelsAndOneLeftEdgeOfFields)
{
    // The same alignment must hold at the wide and the narrower window size.
    for (const QSize size : {QSize(1220, 920), QSize(940, 780)}) {
        show(size);
        const int left = in_window(ui().value_field(QStringLiteral("HEX")), root.get()).left();
        for (const char *form : {"HEX", "RGB", "HSL", "OKLCH"}) {
            QLineEdit *field = ui().value_field(QString::fromLatin1(form));
            EXPECT_EQ(in_window(field, root.get()).left(), left) << form;
            QLabel *name = label(root.get(), QString::fromLatin1(form));
            ASSERT_NE(name, nullptr);
            // The label's text end is measured as its left edge plus the text's advance, not its
            // width, because a label may stretch. For example, a label at x = 20 with 40 px of
            // text ends at 60, so the fields must start at 68 or later.
            const int text_end = in_window(name, root.get()).left() + name->fontMetrics().horizontalAdvance(name->text());
            EXPECT_GE(left - text_end, 8) << form << ": a gap between the label and its field";
        }
    }
}

TEST_F(LookTest, dropDownList_rowsStartWhereTheClosedTextDoesAndHaveABorder)
{
    show();
    QComboBox *combo = ui().harmony_combo();
    const QImage closed = combo->grab().toImage();
    // The first light column is found in the closed combo, where the current text is drawn.
    const int closed_x = first_text_column(closed, 0, closed.height());
    ASSERT_GE(closed_x, 0);
    combo->showPopup();
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QImage list = popup->grab().toImage();
    const QRect first_row = combo->view()->visualRect(combo->model()->index(0, 0));
    // The first row's rectangle is in viewport coordinates, so it is mapped into the popup before
    // its rows are scanned.
    const int row_top = combo->view()->viewport()->mapTo(popup, first_row.topLeft()).y();
    // Only the first row's band is scanned, so text in other rows cannot decide the column.
    const int list_x = first_text_column(list, row_top, row_top + first_row.height());
    ASSERT_GE(list_x, 0);
    // Global positions turn the popup's x into the combo's frame. For example, a popup 3 px left
    // of the combo gives offset -3, so list_x 15 compares as 12 against closed_x 12, within 1.
    const int offset = popup->mapToGlobal(QPoint(0, 0)).x() - combo->mapToGlobal(QPoint(0, 0)).x();
    EXPECT_NEAR(list_x + offset, closed_x, 1) << "list " << list_x << " + " << offset << ", closed " << closed_x;
    EXPECT_EQ(list.pixelColor(0, list.height() / 2), EDGE) << "a line against the page";
    EXPECT_EQ(list.pixelColor(list.width() - 1, list.height() / 2), EDGE);
    // The popup is hidden so it does not stay open over later tests.
    combo->hidePopup();
}

TEST_F(LookTest, refusedSpinBox_isOutlinedAlongItsArrowsToo)
{
    show();
    ChannelSpinBox *green = ui().channel(1);
    green->set_text_value(QStringLiteral("300"));
    hueloft->apply_channels();
    // The apply step must have refused "300" and flagged the box before its outline is checked.
    ASSERT_TRUE(green->property("error").toBool());
    const QImage image = green->grab().toImage();
    // Rows at a quarter and three quarters of the height fall beside the up and down arrows. The
    // outline must be two pixels wide there.
    for (const int y : {image.height() / 4, image.height() * 3 / 4}) {
        EXPECT_EQ(image.pixelColor(image.width() - 1, y), REFUSED) << y;
        EXPECT_EQ(image.pixelColor(image.width() - 2, y), REFUSED) << y;
    }
    EXPECT_EQ(image.pixelColor(image.width() - 10, 0), REFUSED) << "above the up arrow";
    EXPECT_EQ(image.pixelColor(image.width() - 10, image.height() - 1), REFUSED) << "below the down arrow";
}

TEST_F(LookTest, hueSlider_outlinesItsGrooveWhileFocused)
{
    show();
    QSlider *slider = ui().hue_slider();
    const int y = slider->height() / 2;
    // Unfocused, the groove's left edge is EDGE; focused, it becomes a two-pixel ACCENT outline.
    EXPECT_EQ(slider->grab().toImage().pixelColor(0, y), EDGE);
    slider->setFocus(Qt::TabFocusReason);
    const QImage focused = slider->grab().toImage();
    EXPECT_EQ(focused.pixelColor(0, y), ACCENT);
    EXPECT_EQ(focused.pixelColor(1, y), ACCENT);
}

TEST_F(LookTest, statusOverlay_coversNoControlInView)
{
    for (const QSize size : {QSize(1220, 920), QSize(940, 780), QSize(1600, 1200)}) {
        show(size);
        // Each size starts scrolled to the top so that the same controls are in view.
        ui().viewport()->verticalScrollBar()->setValue(0);
        hueloft->set_status(QStringLiteral("Swatch 2 selected. Copy, replace, or remove it."));
        if (hueloft->status_in_view())
            continue;  // the window holds the whole page
        ASSERT_TRUE(ui().toast()->isVisible());
        const QRect overlay = ui().toast()->geometry();
        // The page is the scroll area's visible viewport, expressed in window coordinates.
        const QRect page(ui().viewport()->mapTo(root.get(), QPoint(0, 0)), ui().viewport()->viewport()->size());
        for (QWidget *control : ui().shell()->findChildren<QWidget *>()) {
            // Only visible controls reachable by Tab count; the test checks the TabFocus bit,
            // which StrongFocus also contains.
            if (!control->isVisible() || (control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
                continue;
            // Clipping to the page ignores the parts of controls that are scrolled out of view. A
            // control wholly out of view gives an empty rectangle, which intersects nothing.
            const QRect shown = in_window(control, root.get()).intersected(page);
            EXPECT_FALSE(shown.intersects(overlay)) << control->accessibleName().toStdString() << " at "
                                                   << size.width() << "x" << size.height();
        }
    }
}

TEST_F(LookTest, shelfScrollBar_showsNoThumbWhileNothingScrolls)
{
    show();
    QScrollBar *bar = ui().palette_canvas()->horizontalScrollBar();
    // A maximum of 0 means the shelf has nothing to scroll.
    ASSERT_EQ(bar->maximum(), 0);
    QImage image = bar->grab().toImage();
    // No BUTTON-colored pixel may appear anywhere on the bar while nothing scrolls.
    EXPECT_FALSE(has_pixel(image, image.rect(), BUTTON));
    // Twenty identical swatches are added so the shelf overflows. Events are then processed so the
    // bar's range is updated.
    Palette many(20, Rgb{10, 20, 30});
    hueloft->extend_palette(many);
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    image = bar->grab().toImage();
    EXPECT_TRUE(has_pixel(image, image.rect(), BUTTON));
}

TEST_F(LookTest, fieldHint_breaksAtABulletWhenItNeedsTwoLines)
{
    const QString full = QStringLiteral("Drag to choose • arrow keys adjust • exact RGB inputs reach every 24-bit value");
    for (const QSize size : {QSize(1220, 920), QSize(940, 780)}) {
        show(size);
        QLabel *hint = nullptr;
        // The hint is found by its opening words; if several labels match, the last one found is
        // used.
        for (QLabel *l : root->findChildren<QLabel *>())
            if (l->text().startsWith(QLatin1String("Drag to choose")))
                hint = l;
        ASSERT_NE(hint, nullptr);
        const int width = hint->contentsRect().width();
        const QStringList lines = hint->text().split(u'\n');
        // Joining the lines with spaces must give back the full text, so a break may only replace
        // a space.
        EXPECT_EQ(lines.join(u' '), full);
        // When the whole text fits within the label's contents, it must stay on one line.
        if (hint->fontMetrics().horizontalAdvance(full) < width) {
            EXPECT_EQ(lines.size(), 1);
            continue;
        }
        ASSERT_EQ(lines.size(), 2) << size.width();
        // Otherwise there must be exactly two lines, and the break must fall right after a bullet.
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" •")));
        for (const QString &line : lines)
            EXPECT_LT(hint->fontMetrics().horizontalAdvance(line), width) << line.toStdString() << ": no word left alone";
    }
}
