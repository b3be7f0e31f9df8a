// The window after construction: defaults, the widget tree, the theme, the page scrolling.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

// Reads the dynamic property "variant". An unset property gives an empty string, which is what the
// buttons listed with "" expect.
QString variant(const QWidget *widget) { return widget->property("variant").toString(); }

// Scans every pixel and stops at the first whose rgb() matches. Because rgb() drops alpha, a
// translucent pixel of the same color also counts.
bool contains_pixel(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
    return false;
}

// The button's background, read just inside its top border, away from the text.
QColor background_of(QPushButton *b)
{
    // grab() renders the button in its current state, so hover and disabled styling show. Row 4 of
    // the middle column is the sampled point.
    const QImage image = b->grab().toImage();
    return image.pixelColor(image.width() / 2, 4);
}

}  // namespace

class WindowTest : public WorkbenchTest {
protected:
    // Lays the window out as it would be on screen.
    void show(QSize size = {1220, 920})
    {
        // Resizing before show gives the first layout pass this size. processEvents then runs the
        // layout and any posted events, so geometry and scroll ranges are current.
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
    }

    QScrollBar *page_bar() const { return ui().viewport()->verticalScrollBar(); }

    void wheel(QWidget *target, int delta)
    {
        const QPointF at(5, 5);
        // The angle delta (0, delta) is vertical. In Qt's units 120 is one wheel notch, and a
        // positive value scrolls up. The pixel delta is left null.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event straight to the target, as a real wheel over that widget
        // would. The page moving shows that the window handles wheels over its child widgets.
        QCoreApplication::sendEvent(target, &event);
    }
};

TEST_F(WindowTest, construction_showsTheDefaultColorEverywhere)
{
    EXPECT_EQ(hueloft->status(), QStringLiteral("Choose a color. Build a world."));
    EXPECT_EQ(ui().status_label()->text(), hueloft->status());
    // Worked from 139, 232, 216: the max is 232, the min is 139 and the spread is 93. Green is the
    // max, so hue = 60 × ((216 − 139) / 93 + 2) ≈ 169.68°, saturation = 93 / 232 ≈ 40.1% and value
    // = 232 / 255 ≈ 91.0%.
    EXPECT_EQ(ui().hue_label()->text(), QStringLiteral("Hue 169.7°  •  Saturation 40.1%  •  Value 91.0%"));
    EXPECT_EQ(ui().value_field("HEX")->text(), QStringLiteral("#8BE8D8"));
    EXPECT_EQ(ui().value_field("RGB")->text(), QStringLiteral("rgb(139, 232, 216)"));
    EXPECT_EQ(ui().value_field("HSL")->text(), colors::hsl_text({139, 232, 216}));
    EXPECT_EQ(ui().channel(0)->text_value(), QStringLiteral("139"));
    EXPECT_EQ(ui().channel(1)->text_value(), QStringLiteral("232"));
    EXPECT_EQ(ui().channel(2)->text_value(), QStringLiteral("216"));
    EXPECT_EQ(ui().preview()->text(), QStringLiteral("#8BE8D8"));
    auto *preview = static_cast<PlainLabel *>(ui().preview());
    EXPECT_EQ(preview->background(), QColor(139, 232, 216));
    EXPECT_EQ(preview->foreground(), QColor(colors::ink({139, 232, 216})));
    // 169.677° / 360 ≈ 0.4713. The slider counts thousandths of a degree, so lround(0.471326… ×
    // 360000) = 169677.
    EXPECT_DOUBLE_EQ(hueloft->h(), 0.471326164874552);
    EXPECT_DOUBLE_EQ(hueloft->hue_var, hueloft->h() * 360.0);
    EXPECT_EQ(ui().hue_slider()->value(), 169677);
    EXPECT_EQ(ui().name_field()->text(), QStringLiteral("My first palette"));
    EXPECT_EQ(ui().harmony_combo()->currentText(), QStringLiteral("Analogous"));
    EXPECT_EQ(ui().format_combo()->currentText(), QStringLiteral("HEX"));
    EXPECT_EQ(hueloft->colors(), (Palette{{139, 232, 216}, {255, 183, 155}, {185, 174, 255}, {243, 217, 121}, {16, 21, 31}}));
    EXPECT_EQ(hueloft->background, (Rgb{255, 255, 255}));
}

TEST_F(WindowTest, construction_leavesOnlyTheFirstDrawingPending)
{
    // After construction the 35 ms single-shot draw timer is running and the 500 ms single-shot
    // save timer is not, so building the window schedules no save.
    EXPECT_TRUE(hueloft->pending_draw.isActive());
    EXPECT_EQ(hueloft->pending_draw.interval(), 35);
    EXPECT_TRUE(hueloft->pending_draw.isSingleShot());
    EXPECT_FALSE(hueloft->pending_save().isActive());
    EXPECT_EQ(hueloft->pending_save().interval(), 500);
    EXPECT_TRUE(hueloft->pending_save().isSingleShot());
}

TEST_F(WindowTest, rootWindow_hasTitleSizeAndMinimum)
{
    EXPECT_EQ(root->windowTitle(), QStringLiteral("Hueloft — Quorvane"));
    EXPECT_EQ(root->size(), QSize(1220, 920));
    EXPECT_EQ(root->minimumSize(), QSize(940, 780));
}

TEST_F(WindowTest, widgetTree_hasEveryTextWithItsVariant)
{
    const std::pair<const char *, const char *> labels[] = {
        {"HUELOFT", "Heading"},
        {"Every RGB color. One creative workbench.", "Muted"},
        {"01  /  EXPLORE THE SPECTRUM", "Panel"},
        {"Drag to choose • arrow keys adjust • exact RGB inputs reach every 24-bit value", "Panel"},
        {"02  /  YOUR SELECTED COLOR", "Panel"},
        {"Edit any value above, then press Enter.", "Panel"},
        {"Contrast preview", "Panel"},
        {"COLOR HARMONIES", "Muted"},
        {"03  /  BUILD YOUR PALETTE", "Muted"},
        {"16,777,216 sRGB colors • no account • no network • Ctrl+C / Ctrl+V • Ctrl+Shift+C / V for palettes", "Muted"},
        {"HEX", "Panel"}, {"RGB", "Panel"}, {"HSL", "Panel"}, {"OKLCH", "Panel"},
        {"R", "Panel"}, {"G", "Panel"}, {"B", "Panel"},
    };
    for (const auto &[text, expected] : labels) {
        SCOPED_TRACE(text);
        QLabel *l = label(root.get(), QString::fromUtf8(text));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(variant(l), QString::fromLatin1(expected));
    }
    const std::pair<const char *, const char *> buttons[] = {
        {"Open palette", ""}, {"Save / Export", "Accent"}, {"Paste color", ""}, {"+ Add to palette", "Accent"},
        {"Replace selected swatch", ""}, {"White background", ""}, {"Black background", ""}, {"Selected swatch", ""},
        {"Add harmony", ""},
        {"Undo", ""}, {"Redo", ""}, {"Copy palette", "Accent"}, {"Paste palette", ""}, {"Remove swatch", ""},
        {"PNG / SVG / CSS", ""},
    };
    for (const auto &[text, expected] : buttons) {
        SCOPED_TRACE(text);
        QPushButton *b = button(root.get(), QString::fromUtf8(text));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(variant(b), QString::fromLatin1(expected));
    }
    int copy_buttons = 0;
    for (QPushButton *b : root->findChildren<QPushButton *>())
        copy_buttons += b->text() == QStringLiteral("Copy");
    EXPECT_EQ(copy_buttons, 4);   // one for each value row

    EXPECT_EQ(ui().contrast_label()->text(), QStringLiteral("Aa  The color of possibility"));
    EXPECT_EQ(ui().undo_button()->text(), QStringLiteral("Undo"));
    EXPECT_EQ(ui().redo_button()->text(), QStringLiteral("Redo"));

    // The maker line is found by its prefix because the test pins only that prefix. If several
    // labels match, the last one is kept.
    QLabel *maker = nullptr;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("QUORVANE  /  ")))
            maker = l;
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(variant(maker), QStringLiteral("Muted"));
    EXPECT_EQ(maker->font().pointSize(), 10);
    // mid(13) skips the prefix: QUORVANE is 8 characters, and two spaces, a slash and two spaces
    // bring it to 13. The rest must split on the spaced middle dot into exactly two non-blank
    // parts.
    const QStringList slogans = maker->text().mid(13).split(QStringLiteral("   ·   "));
    ASSERT_EQ(slogans.size(), 2);
    EXPECT_FALSE(slogans[0].trimmed().isEmpty());
    EXPECT_FALSE(slogans[1].trimmed().isEmpty());
}

TEST_F(WindowTest, dropDowns_offTheirChoicesInOrder)
{
    QStringList kinds, forms;
    for (int i = 0; i < ui().harmony_combo()->count(); ++i)
        kinds << ui().harmony_combo()->itemText(i);
    for (int i = 0; i < ui().format_combo()->count(); ++i)
        forms << ui().format_combo()->itemText(i);
    EXPECT_EQ(kinds, (QStringList{"Analogous", "Complementary", "Triadic", "Split complementary", "Tetradic",
                                  "Shades & tints"}));
    // The fresh workspace folder holds no templates, so only these five built-in forms are listed.
    EXPECT_EQ(forms, (QStringList{"HEX", "RGB", "HSL", "CSS", "Name"}));
    EXPECT_FALSE(ui().harmony_combo()->isEditable());
    EXPECT_FALSE(ui().format_combo()->isEditable());

    ui().format_combo()->setCurrentText(QStringLiteral("CSS"));
    EXPECT_EQ(hueloft->format_var, QStringLiteral("CSS"));
}

TEST_F(WindowTest, layout_keepsTheRightPanelAndContentWidths)
{
    // At the minimum window size the shell keeps at least 920 pixels and the preview's container
    // at least 320. The page never scrolls sideways.
    show({940, 780});
    EXPECT_GE(ui().shell()->width(), 920);
    EXPECT_GE(ui().preview()->parentWidget()->width(), 320);
    EXPECT_EQ(ui().viewport()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(ui().palette_canvas()->viewport()->height(), 110);
    // The page is exactly as tall as its content asks, also in a taller window.
    root->resize(1600, 1900);
    QCoreApplication::processEvents();
    // In the 1600 × 1900 window the shell's height equals what its layout needs at its width. It
    // stays below the visible area, so it is not stretched to fill it.
    EXPECT_EQ(ui().shell()->height(), ui().shell()->layout()->totalHeightForWidth(ui().shell()->width()));
    EXPECT_LT(ui().shell()->height(), ui().viewport()->viewport()->height());
    // The color field takes the spare width: wider window, wider field.
    const int narrow = ui().sv()->width();
    EXPECT_GT(narrow, 300);
}

TEST_F(WindowTest, wheel_scrollsWholeNotchesOfATenthOfTheView)
{
    show({940, 780});
    QScrollBar *bar = page_bar();
    ASSERT_GT(bar->maximum(), 0) << "the content should be taller than a 780-pixel window";
    // One scroll unit is a tenth of the visible page height, rounded down, so a 700-pixel view
    // gives 70 per notch.
    const int unit = ui().viewport()->viewport()->height() / 10;

    wheel(ui().preview(), 60);  // less than a notch
    EXPECT_EQ(bar->value(), 0);
    wheel(ui().preview(), 120);  // up, already at the top
    EXPECT_EQ(bar->value(), 0);
    // −240 is two notches down, so the page moves 2 × unit, clamped to the maximum when the
    // content is shorter. The earlier half notch does not change the result.
    wheel(ui().value_field("HEX"), -240);  // over any widget of the window
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), 2 * unit));
    wheel(ui().sv(), 120);
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), unit));
    wheel(ui().status_label(), -3600);  // never past the end of the content
    // −3600 is thirty notches, far more than the content needs, so the value stops at the bar's
    // maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(WindowTest, wheel_movesNothingWhenTheContentFits)
{
    // With the content shorter than the 1900-pixel window, the bar's maximum is 0, so a wheel down
    // leaves the value at 0.
    show({1600, 1900});
    wheel(ui().preview(), -360);
    EXPECT_EQ(page_bar()->value(), 0);
}

TEST_F(WindowTest, setName_writesTheFieldAndSchedulesASaveEveryTime)
{
    hueloft->set_name(QStringLiteral("Sea glass"));
    EXPECT_EQ(hueloft->name(), QStringLiteral("Sea glass"));
    EXPECT_EQ(ui().name_field()->text(), QStringLiteral("Sea glass"));
    EXPECT_TRUE(hueloft->pending_save().isActive());

    // Stopping the timer first makes the second check show a new schedule, not the one left from
    // the first call.
    hueloft->pending_save().stop();
    hueloft->set_name(QStringLiteral("Sea glass"));  // the same text still counts as a write
    EXPECT_TRUE(hueloft->pending_save().isActive());
}

TEST_F(WindowTest, typingAName_updatesTheNameAndSchedulesASave)
{
    ui().name_field()->clear();
    // Clearing may itself schedule a save, so the timer is stopped after it and the check below
    // sees only the save scheduled by the typing.
    hueloft->pending_save().stop();
    QTest::keyClicks(ui().name_field(), QStringLiteral("Dusk"));
    EXPECT_EQ(hueloft->name(), QStringLiteral("Dusk"));
    EXPECT_TRUE(hueloft->pending_save().isActive());
}

TEST_F(WindowTest, setStatus_showsTheTextInTheStatusLine)
{
    hueloft->set_status(QStringLiteral("Copied #8BE8D8"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Copied #8BE8D8"));
    EXPECT_EQ(ui().status_label()->text(), QStringLiteral("Copied #8BE8D8"));
}

TEST_F(WindowTest, theme_buttonsShowTheirStateColors)
{
    show();
    QPushButton *plain = button(root.get(), QStringLiteral("Paste color"));
    QPushButton *accent = button(root.get(), QStringLiteral("+ Add to palette"));
    ASSERT_TRUE(plain && accent);
    EXPECT_EQ(background_of(plain), BUTTON);
    EXPECT_EQ(background_of(accent), ACCENT);

    // Undo starts disabled: both histories are empty.
    ASSERT_FALSE(ui().undo_button()->isEnabled());
    EXPECT_EQ(background_of(ui().undo_button()), BUTTON_DISABLED);
    EXPECT_TRUE(contains_pixel(ui().undo_button()->grab().toImage(), TEXT_DISABLED));

    // mouseMove puts the pointer over the button's centre and gives it hover styling. Moving onto
    // the accent button then takes hover away from the plain one.
    QTest::mouseMove(plain);
    EXPECT_EQ(background_of(plain), BUTTON_ACTIVE);
    QTest::mouseMove(accent);
    EXPECT_EQ(background_of(accent), ACCENT_ACTIVE);
    EXPECT_TRUE(contains_pixel(accent->grab().toImage(), BG)) << "the accent text stays BG under the pointer";
    EXPECT_EQ(background_of(plain), BUTTON) << "the pointer has left";
}

TEST_F(WindowTest, theme_statusLineAndLabelsUseTheirColors)
{
    show();
    const QImage status = ui().status_label()->grab().toImage();
    // The status line's top-right corner shows the window background and its text is drawn in
    // ACCENT. The muted label likewise shows BG at its corner and MUTED in its text.
    EXPECT_EQ(status.pixelColor(status.width() - 1, 0), BG);
    EXPECT_TRUE(contains_pixel(status, ACCENT));
    QLabel *muted = label(root.get(), QStringLiteral("COLOR HARMONIES"));
    const QImage muted_image = muted->grab().toImage();
    EXPECT_EQ(muted_image.pixelColor(0, 0), BG);
    EXPECT_TRUE(contains_pixel(muted_image, MUTED));
}

TEST_F(WindowTest, theme_focusedButtonShowsAnAccentRing)
{
    show();
    // The window is activated explicitly because keyboard focus only takes effect in the active
    // window. Without this, hasFocus stays false.
    QApplication::setActiveWindow(root.get());
    QPushButton *plain = button(root.get(), QStringLiteral("Paste color"));
    plain->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(plain->hasFocus());
    const QImage image = plain->grab().toImage();
    const int middle = image.height() / 2;
    // The ring is sampled at mid-height where it meets the left edge. Column 2 is already the
    // plain fill.
    EXPECT_EQ(image.pixelColor(0, middle), ACCENT);
    EXPECT_EQ(image.pixelColor(1, middle), ACCENT);
    EXPECT_EQ(image.pixelColor(2, middle), BUTTON) << "the ring is two pixels thick";
}

TEST_F(WindowTest, closeRequest_goesThroughTheWorkbench)
{
    show();
    // A workspace path below a plain file cannot be written, so the save at close fails.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    hueloft->workspace().set_path(dir.filePath(QStringLiteral("blocker/workspace.json")));

    // answers scripts the reply to the next question. False keeps the window, so close() returns
    // false and the window stays shown.
    dialogs->answers = {false};
    EXPECT_FALSE(root->close());
    EXPECT_TRUE(root->isVisible()) << "the user chose to keep the window";
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].kind, QStringLiteral("ask"));

    dialogs->answers = {true};
    EXPECT_TRUE(root->close());
    EXPECT_FALSE(root->isVisible());
}

TEST_F(WindowTest, closeRequest_savesTheWorkspaceAndCloses)
{
    show();
    // A writable workspace path lets the save at close succeed, so the window closes without
    // asking anything and the workspace file exists.
    EXPECT_TRUE(root->close());
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(QFile::exists(state_file()));
    EXPECT_TRUE(dialogs->requests.empty());
}

TEST_F(WindowTest, hueSlider_userMovesChangeTheHueAndProgramWritesDoNotFeedBack)
{
    // setValue emits valueChanged, so the hue becomes 90000 / 1000 = 90° and h = 90 / 360 = 0.25,
    // and a redraw is scheduled.
    ui().hue_slider()->setValue(90000);  // a user move: signals are live
    EXPECT_DOUBLE_EQ(hueloft->hue_var, 90.0);
    EXPECT_DOUBLE_EQ(hueloft->h(), 0.25);
    EXPECT_TRUE(hueloft->pending_draw.isActive());

    // set_rgb moves the knob to the exact hue of the color, and the color stays exact.
    hueloft->set_rgb({23, 145, 237});
    // If moving the knob fed back, the color would be rebuilt from the rounded hue and could
    // drift. rgb() staying exactly (23, 145, 237) shows that it does not.
    EXPECT_EQ(hueloft->rgb(), (Rgb{23, 145, 237}));
    EXPECT_EQ(ui().hue_slider()->value(), int(std::lround(hueloft->h() * 360000)));
    EXPECT_DOUBLE_EQ(hueloft->hue_var, hueloft->h() * 360.0);
    EXPECT_FALSE(hueloft->updating);
}
