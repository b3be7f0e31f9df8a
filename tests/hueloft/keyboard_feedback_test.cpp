// The window as a keyboard user and a screen-reader user meet it: fonts, focus looks,
// the Tab order, arrow keys, feedback in view, and what assistive technology reads.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/hue_strip.h"
#include "hueloft/widgets/theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
// Lists print on one line, joined by " | ", so a failed comparison of two name lists, as in the
// Tab-order test, shows both orders side by side.
inline void PrintTo(const QStringList &texts, std::ostream *out) { *out << texts.join(" | ").toStdString(); }

namespace {

// The name a control is announced by. Drop-downs on Linux are announced by their
// choice, and take their name from a label relation; elsewhere by their own name.
QString control_name(QWidget *widget)
{
    // An explicit accessible name comes first. A button without one falls back to its visible
    // text. Any other widget gives an empty string, which appears as a blank entry in the compared
    // Tab-order list.
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (auto *b = qobject_cast<QAbstractButton *>(widget))
        return b->text();
    return QString();
}

// Returns the name Qt's accessibility layer would hand to assistive technology, which may differ
// from control_name. An object with no accessible interface gives an empty string.
QString accessible_name(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Does nothing when the platform integration offers no accessibility bridge. Otherwise it switches
// that bridge on or off; Recorder turns it on so update events are produced as they would be for a
// listening screen reader.
void set_platform_accessibility(bool on)
{
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

// Accessibility events, recorded as (event type, object) while a Recorder lives.
struct Recorded {
    // The kind of accessibility event, for example ValueChanged or NameChanged, matched by saw()
    // and by the counting lambda.
    QAccessible::Event type;
    // Compared by address only; it is never dereferenced, so a widget destroyed after the event
    // leaves a harmless stale entry.
    QObject *object;
};
// Shared by every Recorder and by the counting lambda in the one-announcement test. It is cleared
// only when a Recorder is built, so entries from an earlier block remain until the next Recorder
// starts.
std::vector<Recorded> recorded;

// Scopes recording to its lifetime. Tests wrap it in a block so that only events raised inside the
// block are seen, and separate blocks don't see each other's events.
class Recorder {
public:
    Recorder()
    {
        // Cleared before the handler goes in, so saw() and the counts reflect only this Recorder's
        // events.
        recorded.clear();
        set_platform_accessibility(true);  // as when a screen reader listens
        // The handler type is a plain function pointer, so the lambda captures nothing and writes
        // to the namespace-level vector instead.
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            recorded.push_back({event->type(), event->object()});
        });
    }
    // Undoes the constructor in reverse order: the handler is removed first, then the bridge is
    // switched off.
    ~Recorder()
    {
        QAccessible::installUpdateHandler(nullptr);
        set_platform_accessibility(false);
    }

    // A linear search for any matching (type, object) pair. How often and in what order the events
    // came is ignored here; the one-announcement test counts them itself.
    static bool saw(QAccessible::Event type, QObject *object)
    {
        return std::any_of(recorded.begin(), recorded.end(),
                           [&](const Recorded &r) { return r.type == type && r.object == object; });
    }
};

}  // namespace

// The fixture is driven through root, hueloft, clip and the label(), button() and ui() lookups
// that the test bodies reach from WorkbenchTest.
class KeyboardFeedbackTest : public WorkbenchTest {
protected:
    // The default 1220×920 size is taken by most tests. Making the window active lets setFocus and
    // key clicks land, and processEvents lets layout and geometry settle before pixels are grabbed
    // or scroll values are read.
    void show(QSize size = {1220, 920})
    {
        root->resize(size);
        root->show();
        QApplication::setActiveWindow(root.get());
        QCoreApplication::processEvents();
    }

    // The page's vertical scroll bar. The arrow-key and wheel tests read its value to see whether
    // the page moved.
    QScrollBar *page_bar() const { return ui().viewport()->verticalScrollBar(); }

    // Looks the widget up again on each call, so after the shelf is rebuilt it returns the widget
    // now at that place rather than a stale pointer.
    QWidget *swatch(int index) const
    {
        return ui().palette_inner()->layout()->itemAt(index)->widget();
    }

    // A snapshot in layout order. A harmony rebuild replaces these widgets, so the Space test
    // fetches the list again after each press.
    std::vector<QWidget *> harmony_swatches() const
    {
        std::vector<QWidget *> swatches;
        QLayout *layout = ui().harmony_strip()->layout();
        for (int i = 0; i < layout->count(); ++i)
            swatches.push_back(layout->itemAt(i)->widget());
        return swatches;
    }

    // Presses the key on whatever holds the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Tests set the focus first, because the key goes to whichever widget holds it at this
        // moment, just as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // A wheel notch turned over the widget, as the window system delivers it.
    void wheel_over(QWidget *widget, int delta)
    {
        // handleWheelEvent takes window-local and global positions. The widget centre is therefore
        // mapped into root's coordinates, so Qt's own hit testing finds the widget under the
        // pointer, as it would for a real wheel.
        const QPoint local = widget->mapTo(root.get(), widget->rect().center());
        // The angle delta is vertical: 120 is one notch up and −120 one notch down. processEvents
        // then delivers any queued event before the test checks the result.
        QWindowSystemInterface::handleWheelEvent(root->windowHandle(), local, root->mapToGlobal(local), QPoint(),
                                                 QPoint(0, delta));
        QCoreApplication::processEvents();
    }
};

// Each listed widget must show the 11-point default, and the failure message names the widget's
// class. The two widgets checked last must keep their own larger fonts.
TEST_F(KeyboardFeedbackTest, defaultFont_reachesEveryThemedWidget)
{
    // Covers a label, a push button, the status label, a line edit and a drop-down, so the default
    // reaches each themed widget kind.
    QWidget *widgets[] = {label(root.get(), QStringLiteral("Contrast preview")),
                          button(root.get(), QStringLiteral("Paste color")), ui().status_label(),
                          ui().value_field(QStringLiteral("HEX")), ui().harmony_combo()};
    for (QWidget *widget : widgets) {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().pointSize(), 11) << widget->metaObject()->className();
    }
    // Widgets with a font of their own keep it.
    EXPECT_EQ(label(root.get(), QStringLiteral("HUELOFT"))->font().pointSize(), 22);
    EXPECT_EQ(ui().preview()->font().pointSize(), 28);
}

// Every pixel of the open popup window is scanned. A single white pixel anywhere, margins
// included, fails and reports its x,y.
TEST_F(KeyboardFeedbackTest, dropDownPopup_isInTheThemeFromEdgeToEdge)
{
    show();
    ui().harmony_combo()->showPopup();
    // The list view sits inside its own popup window; grabbing that window takes in the frame
    // around the list, not only the rows.
    QWidget *popup = ui().harmony_combo()->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QImage image = popup->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y).rgb(), QColor(Qt::white).rgb()) << x << "," << y;
    // Below the last row is the list's color.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2), DROP_DOWN);
    // Closes the popup so it doesn't stay up as a separate top-level window.
    ui().harmony_combo()->hidePopup();
}

TEST_F(KeyboardFeedbackTest, hueStrip_ringSurroundsTheWholePicture)
{
    show();
    HueStrip *strip = ui().hue_canvas();
    // Two pixels more than the picture: one ring row above and one below. For example, if HEIGHT
    // were 20 the widget would be 22 tall, rows 0 and 21 would be EDGE, and rows 1 to 20 would be
    // the rainbow.
    EXPECT_EQ(strip->height(), HueStrip::HEIGHT + 2);
    const QImage image = strip->grab().toImage();
    const int x = strip->width() / 4;  // away from the marker at the default hue
    EXPECT_EQ(image.pixelColor(x, 0), EDGE);
    EXPECT_EQ(image.pixelColor(x, image.height() - 1), EDGE);
    // Each inner row at column x must match row 0 of the rainbow image at the same column, so the
    // ring doesn't cover or shift the picture.
    for (int y = 1; y <= HueStrip::HEIGHT; ++y)
        EXPECT_EQ(image.pixelColor(x, y), strip->rainbow().pixelColor(x, 0)) << y;
}

// On the accent button, columns 0 and 1 at mid-height must be TEXT and column 2 ACCENT: a
// two-pixel ring drawn outside the fill.
TEST_F(KeyboardFeedbackTest, focusLook_visibleOnAccentButtonsAndDropDowns)
{
    show();
    QPushButton *accent = button(root.get(), QStringLiteral("+ Add to palette"));
    accent->setFocus(Qt::TabFocusReason);
    QImage image = accent->grab().toImage();
    const int middle = image.height() / 2;
    EXPECT_EQ(image.pixelColor(0, middle), TEXT);
    EXPECT_EQ(image.pixelColor(1, middle), TEXT);
    EXPECT_EQ(image.pixelColor(2, middle), ACCENT);

    QComboBox *combo = ui().harmony_combo();
    // Read before focusing, so the test can show that the accent-coloured edge comes from focus
    // and not from the drop-down's usual look.
    const QColor unfocused = combo->grab().toImage().pixelColor(0, combo->height() / 2);
    combo->setFocus(Qt::TabFocusReason);
    image = combo->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, combo->height() / 2), ACCENT);
    EXPECT_NE(unfocused, ACCENT);
    // Three pixels down, a third of the way across, is inside the field; focus must recolour only
    // the edge.
    EXPECT_EQ(image.pixelColor(combo->width() / 3, 3), DROP_DOWN) << "the field keeps its color";
}

TEST_F(KeyboardFeedbackTest, tabOrder_followsThePageAndKeepsRebuiltSwatchesInPlace)
{
    show();
    // Names in the order Tab must visit them. Widgets that can't take Tab focus, such as disabled
    // buttons or the empty library's actions, are absent.
    const QStringList expected = {
        "Save / Export", "Open palette", "Saturation and value field", "Hue strip", "Hue slider",
        "Recent pick 1 of 2, #010203, black hole", "Recent pick 2 of 2, #8BE8D8, sea glass teal",
        "HEX value", "Copy HEX", "RGB value", "Copy RGB", "HSL value", "Copy HSL", "OKLCH value", "Copy OKLCH",
        "Red channel", "Green channel", "Blue channel", "Paste color", "Pick from screen", "+ Add to palette",
        "Replace selected swatch", "Nearest AA: #507F77",
        "White background", "Black background", "Selected swatch background",
        "Harmony kind",
        "Harmony swatch 1 of 3, #8BE8AA, hospital green", "Harmony swatch 2 of 3, #8BE8D8, sea glass teal",
        "Harmony swatch 3 of 3, #8BC9E8, fish pond",
        "Add harmony",
        "Step 50, #E7FBF6, melting glacier", "Step 100, #C5F3EA, caribbean", "Step 200, #8BE8D8, sea glass teal",
        "Step 300, #00DCC3, ice climber", "Step 400, #00BAA4, tealish", "Step 500, #009D8A, blue/green",
        "Step 600, #008474, emerald whispers", "Step 700, #006F61, pine scented lagoon",
        "Step 800, #005C50, evergreen", "Step 900, #004D42, tropical forest", "Step 950, #00332B, pitch-black forests",
        "Add scale",
        "Palette name", "Vision preview", "Redo", "Undo",
        "Swatch 1 of 6, #8BE8D8, sea glass teal", "Swatch 2 of 6, #FFB79B, persicus",
        "Swatch 3 of 6, #B9AEFF, purple illusion", "Swatch 4 of 6, #F3D979, sandy",
        "Swatch 5 of 6, #10151F, back in black", "Swatch 6 of 6, #8BE8D8, sea glass teal",
        "Copy palette", "Copy format", "Paste palette", "Remove swatch", "Blend to current", "Blend steps",
        "PNG / SVG / CSS",
        // The library, empty here: Duplicate, Delete and Export library… wait for palettes.
        "Search palettes", "Near this color", "New palette", "Add to library", "Add files…", "Library"};
    // Rebuild the strips first: new swatches must still take their places.
    hueloft->remember_pick({139, 232, 216});
    // The later pick is listed first: Recent pick 1 of 2 is #010203.
    hueloft->remember_pick({1, 2, 3});
    // Five swatches plus two added, minus one undone, gives the six in the "Swatch n of 6" names.
    hueloft->add_color();
    hueloft->add_color();
    hueloft->undo();  // Undo and Redo both enabled, so both take the focus
    // A color change rebuilds the harmony strip and the scale with new widgets; the expected list
    // requires that these still sit at their page position in the Tab order.
    hueloft->set_rgb({139, 232, 216});
    QCoreApplication::processEvents();  // the new harmony swatches appear
    QPushButton *first = button(root.get(), QStringLiteral("Save / Export"));
    first->setFocus(Qt::TabFocusReason);
    QStringList seen;
    // Exactly one Tab per expected name. After the last one the focus must be back on the first
    // control, which shows the order wraps rather than stopping.
    for (int i = 0; i < expected.size(); ++i) {
        seen << control_name(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(QApplication::focusWidget(), first) << "the order wraps to the top";
}

TEST_F(KeyboardFeedbackTest, arrowKeys_stayWithTheFocusedControl)
{
    show();
    // Starting mid-page means a stray arrow would show up as movement in either direction. The
    // ASSERT keeps the test from passing emptily on a page too short to scroll.
    page_bar()->setValue(page_bar()->maximum() / 2);
    const int before = page_bar()->value();
    ASSERT_GT(before, 0);
    QWidget *focusable[] = {ui().hue_canvas(), button(root.get(), QStringLiteral("Paste color")),
                            ui().harmony_combo(), swatch(0)};
    for (QWidget *widget : focusable) {
        widget->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
            // Up and Down on the drop-down change its choice, so only Left and Right are checked
            // there.
            if (widget == ui().harmony_combo() && (key == Qt::Key_Up || key == Qt::Key_Down))
                continue;  // the drop-down's own choice keys
            QTest::keyClick(widget, key);
            EXPECT_EQ(page_bar()->value(), before) << accessible_name(widget).toStdString() << " key " << key;
            // The palette shelf's horizontal bar must also stay at 0, so arrows scroll neither the
            // page nor the shelf.
            EXPECT_EQ(ui().palette_canvas()->horizontalScrollBar()->value(), 0);
        }
    }
    ui().hue_canvas()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui().hue_canvas(), Qt::Key_PageDown);
    // Page keys stay a page-scrolling path even while the hue canvas holds the focus.
    EXPECT_GT(page_bar()->value(), before) << "PageDown still scrolls the page";
}

TEST_F(KeyboardFeedbackTest, statusOverlay_showsWhileTheStatusLineIsOutOfView)
{
    show();
    page_bar()->setValue(0);
    // Scrolled to the top, the status line is out of view; without this the overlay check below
    // would test the wrong case.
    ASSERT_FALSE(hueloft->status_in_view());
    QLineEdit *hex = ui().value_field(QStringLiteral("HEX"));
    // The text is not a valid hex color, so Return produces a refusal status for the overlay to
    // show.
    hex->setText(QStringLiteral("#12G456"));
    QTest::keyClick(hex, Qt::Key_Return);
    ASSERT_NE(ui().toast(), nullptr);
    EXPECT_TRUE(ui().toast()->isVisible());
    EXPECT_EQ(ui().toast()->text(), hueloft->status());
    // The overlay lets clicks pass through and never takes the focus, so it can't block or steal
    // input while it shows.
    EXPECT_TRUE(ui().toast()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(ui().toast()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(hueloft->toast_timer.isActive());
    EXPECT_EQ(hueloft->toast_timer.interval(), TOAST_MS);
    const QRect window_rect = root->rect();
    EXPECT_TRUE(window_rect.contains(ui().toast()->geometry()));
    QMetaObject::invokeMethod(&hueloft->toast_timer, "timeout");  // the 3 s are up
    EXPECT_FALSE(ui().toast()->isVisible());

    // With the status line in view, it alone reports.
    page_bar()->setValue(page_bar()->maximum());
    ASSERT_TRUE(hueloft->status_in_view());
    hueloft->set_status(QStringLiteral("Seen where it is."));
    EXPECT_FALSE(ui().toast()->isVisible());
}

TEST_F(KeyboardFeedbackTest, refusedInput_markedUntilItsTextChangesOrAColorIsApplied)
{
    show();
    QLineEdit *hex = ui().value_field(QStringLiteral("HEX"));
    hex->setText(QStringLiteral("#12G456"));
    // The refusal sets the "error" property, which the style uses to paint the REFUSED edge, and
    // copies the status text into the tooltip.
    hueloft->apply_value(QStringLiteral("HEX"));
    EXPECT_TRUE(hex->property("error").toBool());
    EXPECT_EQ(hex->toolTip(), hueloft->status());
    const QImage marked = hex->grab().toImage();
    EXPECT_EQ(marked.pixelColor(0, hex->height() / 2), REFUSED);
    // Any edit counts as a change: one Backspace clears both the mark and the tooltip.
    QTest::keyClick(hex, Qt::Key_Backspace);
    EXPECT_FALSE(hex->property("error").toBool());
    EXPECT_TRUE(hex->toolTip().isEmpty());

    ChannelSpinBox *green = ui().channel(1);
    // 300 is above the 0–255 channel range, so only the green box is marked; the red box next to
    // it stays clear.
    green->set_text_value(QStringLiteral("300"));
    hueloft->apply_channels();
    EXPECT_TRUE(green->property("error").toBool());
    EXPECT_FALSE(ui().channel(0)->property("error").toBool());
    EXPECT_EQ(green->toolTip(), colors::CHANNEL_MESSAGE);
    // Selecting a swatch applies a color, and that clears the mark even when the color is the
    // same.
    hueloft->select_swatch(0);  // the same color again: the texts stand, the mark goes
    EXPECT_FALSE(green->property("error").toBool());
}

TEST_F(KeyboardFeedbackTest, accessibility_everyControlHasItsOwnName)
{
    show();
    QSet<QString> names;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // Only visible controls reachable by Tab are checked. The TabFocus bit is tested because
        // StrongFocus and WheelFocus include it. Widgets with a focus proxy are skipped, since the
        // proxy is the one that takes the focus.
        if (!widget->isVisible() || (widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus ||
            widget->focusProxy())
            continue;
        const QString name = accessible_name(widget);
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className();
        // Each name may appear only once, so two controls can't be announced the same way.
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Copy HSL")));
    EXPECT_TRUE(names.contains(QStringLiteral("Palette name")));
}

TEST_F(KeyboardFeedbackTest, accessibility_valuesRolesAndLists)
{
    show();
    auto value_of = [](QObject *object) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        return iface && iface->valueInterface() ? iface->valueInterface()->currentValue() : QVariant();
    };
    // The default color is 139, 232, 216, i.e. #8BE8D8.
    EXPECT_EQ(value_of(ui().channel(0)).toInt(), 139);
    EXPECT_EQ(value_of(ui().channel(1)).toInt(), 232);
    EXPECT_EQ(value_of(ui().channel(2)).toInt(), 216);
    // The hue comes from that color: max 232 (G), min 139, delta 93, so hue = 60 × ((216 − 139) /
    // 93 + 2) ≈ 169.68. It is reported rounded to one decimal, 169.7, which is why an exact double
    // comparison holds.
    EXPECT_DOUBLE_EQ(value_of(ui().hue_slider()).toDouble(), 169.7);
    EXPECT_DOUBLE_EQ(value_of(ui().hue_canvas()).toDouble(), 169.7);

    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(ui().sv());
    // Saturation is 93 / 232 ≈ 40.1% and value is 232 / 255 ≈ 91.0%, both with one decimal.
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("Saturation 40.1%, Value 91.0%"));
    EXPECT_TRUE(field->state().focusable);

    QAccessibleInterface *shelf = QAccessible::queryAccessibleInterface(ui().palette_inner());
    EXPECT_EQ(shelf->role(), QAccessible::List);
    EXPECT_EQ(shelf->text(QAccessible::Name), QStringLiteral("My first palette"));
    hueloft->select_swatch(1);
    QAccessibleInterface *second = QAccessible::queryAccessibleInterface(swatch(1));
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    // Five swatches by default. Selection is not spoken in the name; it is reported only through
    // the selected state checked next.
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Swatch 2 of 5, #FFB79B, persicus"));  // selected: a state only
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(swatch(0))->state().selected);
    // Renaming the palette must rename the list at once; the same interface is read again.
    hueloft->set_name(QStringLiteral("Autumn"));
    EXPECT_EQ(shelf->text(QAccessible::Name), QStringLiteral("Autumn"));

    QAccessibleInterface *harmonies = QAccessible::queryAccessibleInterface(ui().harmony_strip());
    EXPECT_EQ(harmonies->role(), QAccessible::List);
    EXPECT_EQ(harmonies->childCount(), 3);
    EXPECT_EQ(harmonies->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(ui().status_label())->role(), QAccessible::StatusBar);
}

TEST_F(KeyboardFeedbackTest, accessibility_pickPasteAndRefusalAnnounceTheirChanges)
{
    show();
    {
        // Each block has its own Recorder, so events from the pick, the paste and the refusal are
        // never counted together.
        Recorder recorder;
        hueloft->pick_sv(QPointF(40, 40));
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, ui().sv()));
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, ui().channel(0)));
    }
    {
        Recorder recorder;
        // A pasted HSL color changes the hue, so both hue controls and the status line must
        // announce.
        clip->content = QStringLiteral("hsl(10, 50%, 50%)");
        hueloft->paste_color();
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, ui().hue_slider()));
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, ui().hue_canvas()));
        EXPECT_TRUE(Recorder::saw(QAccessible::NameChanged, ui().status_label()));
    }
    {
        Recorder recorder;
        // Two components are not a valid RGB value. The refusal announces only its status; no hue
        // value may change.
        ui().value_field(QStringLiteral("RGB"))->setText(QStringLiteral("rgb(1, 2)"));
        hueloft->apply_value(QStringLiteral("RGB"));
        EXPECT_TRUE(Recorder::saw(QAccessible::NameChanged, ui().status_label()));
        EXPECT_FALSE(Recorder::saw(QAccessible::ValueChanged, ui().hue_slider()));
    }
}

TEST_F(KeyboardFeedbackTest, arrowKeys_neverMoveFocusBetweenControls)
{
    show();
    // From the first swatch, Up, Left and Down once turned on the Protanopia preview.
    swatch(0)->setFocus(Qt::TabFocusReason);
    // Down is pressed twice, so a key that moved or toggled something would show up even if one
    // press undid another.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        press(key);
        EXPECT_EQ(QApplication::focusWidget(), swatch(0)) << "key " << key;
    }
    // The vision preview, its drop-down and the harmony kind all keep their defaults, so the
    // arrows changed nothing behind the focus.
    EXPECT_EQ(hueloft->vision_var, colors::Vision::normal);
    EXPECT_EQ(ui().vision_combo()->currentIndex(), 0);
    EXPECT_EQ(hueloft->harmony_var, QStringLiteral("Analogous"));

    for (const char *text : {"Save / Export", "Paste color", "+ Add to palette", "White background", "Add harmony",
                             "Copy palette", "PNG / SVG / CSS"}) {
        QPushButton *control = button(root.get(), QString::fromLatin1(text));
        ASSERT_NE(control, nullptr) << text;
        control->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
            press(key);
            EXPECT_EQ(QApplication::focusWidget(), control) << text << " key " << key;
        }
    }
    // Still five colors and HEX: arrows on these buttons didn't trigger them.
    EXPECT_EQ(hueloft->colors().size(), 5u);
    EXPECT_EQ(hueloft->format_var, QStringLiteral("HEX"));
}

TEST_F(KeyboardFeedbackTest, leftRightHomeEnd_moveAlongTheShelfAndTheHarmonyStrip)
{
    show();
    swatch(0)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), swatch(1));
    press(Qt::Key_End);
    // End goes to index 4, the last of the five default swatches.
    EXPECT_EQ(QApplication::focusWidget(), swatch(4));
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), swatch(4)) << "the last swatch keeps the focus";
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), swatch(3));
    press(Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), swatch(0));
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), swatch(0));
    // selected_index() is empty: moving the focus along the shelf must not select.
    EXPECT_FALSE(hueloft->selected_index()) << "moving selects nothing";

    const std::vector<QWidget *> strip = harmony_swatches();
    ASSERT_EQ(strip.size(), 3u);
    strip[0]->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), strip[1]);
    press(Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), strip[2]);
    press(Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), strip[0]);
    // Moving along the harmony strip leaves the current color at the default, so it applies
    // nothing either.
    EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
}

TEST_F(KeyboardFeedbackTest, wheelOverADropDown_neitherFocusesNorChangesIt)
{
    show();
    page_bar()->setValue(0);
    QComboBox *combo = ui().harmony_combo();
    // The drop-down must be on screen at the top of the page, or the wheel would land on another
    // widget.
    ASSERT_TRUE(root->rect().contains(combo->mapTo(root.get(), combo->rect().center()))) << "in view";
    swatch(0)->setFocus(Qt::TabFocusReason);
    wheel_over(combo, -120);
    EXPECT_EQ(QApplication::focusWidget(), swatch(0));
    EXPECT_EQ(combo->currentIndex(), 0);
    // Starting from 0, one notch down must move the page, proving the wheel passed on to the page.
    EXPECT_GT(page_bar()->value(), 0) << "the wheel scrolls the page";

    // Focused by a click or Tab, the drop-down takes the arrows; the wheel still scrolls.
    combo->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    // Down moves from the first choice to the second, index 1.
    EXPECT_EQ(combo->currentIndex(), 1);
    wheel_over(combo, 120);
    // A notch up over the focused drop-down still leaves its choice at 1.
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(KeyboardFeedbackTest, spaceOnAHarmonySwatch_keepsTheFocusOnItsPlace)
{
    show();
    std::vector<QWidget *> strip = harmony_swatches();
    ASSERT_EQ(strip.size(), 3u);
    strip[2]->setFocus(Qt::TabFocusReason);
    // Computed before the press, from the current color and kind; index 2 is the right-hand
    // swatch.
    const Rgb right_hand = colors::harmony(hueloft->rgb(), hueloft->harmony_var)[2];
    press(Qt::Key_Space);
    EXPECT_EQ(hueloft->rgb(), right_hand);
    // The press rebuilt the strip, so the old widget pointers are stale and must be fetched again.
    strip = harmony_swatches();
    EXPECT_EQ(QApplication::focusWidget(), strip[2]) << "the new swatch in the same place";
    press(Qt::Key_Space);
    // processEvents lets any deferred rebuild finish before the focus is checked on the third
    // place again.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), harmony_swatches()[2]);
    // The palette stays at five, so Space applied the color and added nothing.
    EXPECT_EQ(hueloft->colors().size(), 5u) << "Space twice adds no harmony";
}

TEST_F(KeyboardFeedbackTest, enterAndReturn_pressTheFocusedButton)
{
    show();
    QPushButton *add = button(root.get(), QStringLiteral("+ Add to palette"));
    add->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    // Return on the focused add button adds the current color, so five becomes six.
    EXPECT_EQ(hueloft->colors().size(), 6u);
    QPushButton *copy_hex = nullptr;
    // Found by accessible name, since the check goes by the announced "Copy HEX" rather than the
    // visible text; if several matched, the last would be kept.
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->accessibleName() == QLatin1String("Copy HEX"))
            copy_hex = b;
    ASSERT_NE(copy_hex, nullptr);
    copy_hex->setFocus(Qt::TabFocusReason);
    // Keypad Enter carries KeypadModifier, as a real keypad key does.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    // #8BE8D8 is the default 139, 232, 216 written in hex.
    EXPECT_EQ(clip->content, QStringLiteral("#8BE8D8"));

    swatch(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    // Return on a swatch selects it, and the focus stays on the same place afterwards.
    EXPECT_EQ(hueloft->selected_index(), 1);
    EXPECT_EQ(QApplication::focusWidget(), swatch(1));
    harmony_swatches()[0]->setFocus(Qt::TabFocusReason);
    // The left-hand harmony color is computed before the press, from the color current at that
    // moment.
    const Rgb left_hand = colors::harmony(hueloft->rgb(), hueloft->harmony_var)[0];
    press(Qt::Key_Enter);
    EXPECT_EQ(hueloft->rgb(), left_hand);
}

TEST_F(KeyboardFeedbackTest, accessibility_channelSpinBoxesStepByOneAndReadTheColorsChannel)
{
    show();
    QAccessibleValueInterface *red = QAccessible::queryAccessibleInterface(ui().channel(0))->valueInterface();
    ASSERT_NE(red, nullptr);
    // One step per press, matching whole-number channels.
    EXPECT_EQ(red->minimumStepSize().toInt(), 1);
    ui().channel(0)->setFocus(Qt::TabFocusReason);
    ui().channel(0)->set_text_value(QStringLiteral("300"));
    press(Qt::Key_Return);
    ASSERT_EQ(hueloft->status(), colors::CHANNEL_MESSAGE);
    // The value interface reads the color, not the refused 300 that is still in the text.
    EXPECT_EQ(red->currentValue().toInt(), 139) << "the color's red, not the refused text";
    press(Qt::Key_Up);  // steps from the text's nearest number, 255, which is taken
    EXPECT_EQ(hueloft->rgb().r, 255);
    EXPECT_EQ(red->currentValue().toInt(), 255);
}

TEST_F(KeyboardFeedbackTest, accessibility_dropDownsAreNamedByALabelRelation)
{
    show();
    const std::pair<QComboBox *, const char *> drop_downs[] = {{ui().harmony_combo(), "Harmony kind"},
                                                               {ui().vision_combo(), "Vision preview"},
                                                               {ui().format_combo(), "Copy format"}};
    for (const auto &[combo, name] : drop_downs) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(combo);
        QStringList labels;
        // Every Label relation is collected, so exactly one, with the expected name, must be
        // present.
        for (const auto &[label, relation] : iface->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{QString::fromLatin1(name)});
    }
}

TEST_F(KeyboardFeedbackTest, accessibility_colorFieldAnnouncesEveryArrowStep)
{
    show();
    ui().sv()->setFocus(Qt::TabFocusReason);
    Recorder recorder;
    press(Qt::Key_Right);
    // Each arrow step raises a DescriptionChanged event on the sv widget.
    EXPECT_TRUE(Recorder::saw(QAccessible::DescriptionChanged, ui().sv()));
    // One Right step moves saturation by one point, from 40.1% to 41.1%; value stays at 91.0%.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(ui().sv())->text(QAccessible::Description),
              QStringLiteral("Saturation 41.1%, Value 91.0%"));
}

TEST_F(KeyboardFeedbackTest, accessibility_oneAnnouncementPerStatus)
{
    show();
    // At the top of the page the overlay shows the status as well, which is the case where a
    // double announcement could happen.
    page_bar()->setValue(0);  // the overlay shows the status too
    const auto announcements = [](QObject *object) {
        // Unlike saw(), this counts matches, so a second announcement of one status is caught.
        return std::count_if(recorded.begin(), recorded.end(), [&](const Recorded &r) {
            return r.type == QAccessible::NameChanged && r.object == object;
        });
    };
    Recorder recorder;
    hueloft->set_status(QStringLiteral("First."));
    EXPECT_EQ(announcements(ui().status_label()), 1);
    hueloft->set_status(QStringLiteral("First."));  // the same sentence again is news again
    EXPECT_EQ(announcements(ui().status_label()), 2);
    // Copying sets a status too: the third NameChanged on the status label.
    hueloft->copy_value(QStringLiteral("HEX"));
    EXPECT_EQ(announcements(ui().status_label()), 3);
    EXPECT_TRUE(ui().toast()->isVisible());
    // The overlay is visible yet never announced; the status label is the one object that speaks
    // each status.
    EXPECT_EQ(announcements(ui().toast()), 0);
}

TEST_F(KeyboardFeedbackTest, accessibility_aClosedPopupLeavesOneObjectFocused)
{
    show();
    QComboBox *combo = ui().harmony_combo();
    combo->setFocus(Qt::TabFocusReason);
    combo->showPopup();
    QCoreApplication::processEvents();
    combo->hidePopup();
    QCoreApplication::processEvents();
    // Closing the popup must return the focus to the drop-down itself.
    ASSERT_EQ(QApplication::focusWidget(), combo);
    QStringList focused;
    // std::function lets the lambda call itself while it walks the whole accessible tree from the
    // window down.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (node->state().focused)
            focused << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *child = node->child(i))
                walk(child);
    };
    walk(QAccessible::queryAccessibleInterface(root.get()));
    // Exactly one focused object; on failure the names of all focused nodes are printed.
    EXPECT_EQ(focused.size(), 1) << focused.join(u'|').toStdString();
    // Opening and closing the popup leaves the choice as it was.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Analogous"));
}

TEST_F(KeyboardFeedbackTest, accessibility_windowPanelsAndScrollBarsAreNamed)
{
    // Runs without show(), so nothing checked here depends on the window being visible.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(root.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Hueloft — Quorvane"));
    for (const char *name : {"Explore the spectrum", "Your selected color", "Color harmonies", "Build your palette"}) {
        QWidget *panel = nullptr;
        // The last QFrame with a matching accessible name is kept; any match must have the Pane
        // role.
        for (QFrame *frame : root->findChildren<QFrame *>())
            if (frame->accessibleName() == QLatin1String(name))
                panel = frame;
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Pane);
    }
    // Both scroll bars carry names, so a screen reader can tell the page bar from the shelf bar.
    EXPECT_EQ(accessible_name(ui().viewport()->verticalScrollBar()), QStringLiteral("Page"));
    EXPECT_EQ(accessible_name(ui().palette_canvas()->horizontalScrollBar()), QStringLiteral("Palette shelf"));
}
