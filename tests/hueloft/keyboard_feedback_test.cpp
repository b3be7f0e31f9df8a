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

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList &texts, std::ostream *out) { *out << texts.join(" | ").toStdString(); }

namespace {

// The name a control is announced by. Drop-downs on Linux are announced by their
// choice, and take their name from a label relation; elsewhere by their own name.
QString control_name(QWidget *widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (auto *b = qobject_cast<QAbstractButton *>(widget))
        return b->text();
    return QString();
}

QString accessible_name(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

void set_platform_accessibility(bool on)
{
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

// Accessibility events, recorded as (event type, object) while a Recorder lives.
struct Recorded {
    QAccessible::Event type;
    QObject *object;
};
std::vector<Recorded> recorded;

class Recorder {
public:
    Recorder()
    {
        recorded.clear();
        set_platform_accessibility(true);  // as when a screen reader listens
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            recorded.push_back({event->type(), event->object()});
        });
    }
    ~Recorder()
    {
        QAccessible::installUpdateHandler(nullptr);
        set_platform_accessibility(false);
    }

    static bool saw(QAccessible::Event type, QObject *object)
    {
        return std::any_of(recorded.begin(), recorded.end(),
                           [&](const Recorded &r) { return r.type == type && r.object == object; });
    }
};

}  // namespace

class KeyboardFeedbackTest : public WorkbenchTest {
protected:
    void show(QSize size = {1220, 920})
    {
        root->resize(size);
        root->show();
        QApplication::setActiveWindow(root.get());
        QCoreApplication::processEvents();
    }

    QScrollBar *page_bar() const { return hueloft->viewport->verticalScrollBar(); }

    QWidget *swatch(int index) const
    {
        return hueloft->palette_inner->layout()->itemAt(index)->widget();
    }
};

TEST_F(KeyboardFeedbackTest, defaultFont_reachesEveryThemedWidget)
{
    QWidget *widgets[] = {label(root.get(), QStringLiteral("Contrast preview")),
                          button(root.get(), QStringLiteral("Paste color")), hueloft->status_label,
                          hueloft->value_vars.at(QStringLiteral("HEX")), hueloft->harmony_combo};
    for (QWidget *widget : widgets) {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().pointSize(), 11) << widget->metaObject()->className();
    }
    // Widgets with a font of their own keep it.
    EXPECT_EQ(label(root.get(), QStringLiteral("HUELOFT"))->font().pointSize(), 22);
    EXPECT_EQ(hueloft->preview->font().pointSize(), 28);
}

TEST_F(KeyboardFeedbackTest, dropDownPopup_isInTheThemeFromEdgeToEdge)
{
    show();
    hueloft->harmony_combo->showPopup();
    QWidget *popup = hueloft->harmony_combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QImage image = popup->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y).rgb(), QColor(Qt::white).rgb()) << x << "," << y;
    // Below the last row is the list's color.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2), DROP_DOWN);
    hueloft->harmony_combo->hidePopup();
}

TEST_F(KeyboardFeedbackTest, hueStrip_ringSurroundsTheWholePicture)
{
    show();
    HueStrip *strip = hueloft->hue_canvas;
    EXPECT_EQ(strip->height(), HueStrip::HEIGHT + 2);
    const QImage image = strip->grab().toImage();
    const int x = strip->width() / 4;  // away from the marker at the default hue
    EXPECT_EQ(image.pixelColor(x, 0), EDGE);
    EXPECT_EQ(image.pixelColor(x, image.height() - 1), EDGE);
    for (int y = 1; y <= HueStrip::HEIGHT; ++y)
        EXPECT_EQ(image.pixelColor(x, y), strip->rainbow().pixelColor(x, 0)) << y;
}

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

    QComboBox *combo = hueloft->harmony_combo;
    const QColor unfocused = combo->grab().toImage().pixelColor(0, combo->height() / 2);
    combo->setFocus(Qt::TabFocusReason);
    image = combo->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, combo->height() / 2), ACCENT);
    EXPECT_NE(unfocused, ACCENT);
    EXPECT_EQ(image.pixelColor(combo->width() / 3, 3), DROP_DOWN) << "the field keeps its color";
}

TEST_F(KeyboardFeedbackTest, tabOrder_followsThePageAndKeepsRebuiltSwatchesInPlace)
{
    show();
    const QStringList expected = {
        "Save / Export", "Open palette", "Saturation and value field", "Hue strip", "Hue slider",
        "HEX value", "Copy HEX", "RGB value", "Copy RGB", "HSL value", "Copy HSL", "OKLCH value", "Copy OKLCH",
        "Red channel", "Green channel", "Blue channel", "Paste color", "Pick from screen", "+ Add to palette",
        "Replace selected swatch", "White background", "Black background", "Selected swatch background",
        "Harmony kind",
        "Harmony swatch 1 of 3, #8BE8AA", "Harmony swatch 2 of 3, #8BE8D8", "Harmony swatch 3 of 3, #8BC9E8",
        "Add harmony", "Palette name", "Vision preview", "Redo", "Undo",
        "Swatch 1 of 6, #8BE8D8", "Swatch 2 of 6, #FFB79B", "Swatch 3 of 6, #B9AEFF",
        "Swatch 4 of 6, #F3D979", "Swatch 5 of 6, #10151F", "Swatch 6 of 6, #8BE8D8, selected",
        "Copy palette", "Palette text format", "Paste palette", "Remove swatch", "PNG / SVG / CSS"};
    // Rebuild both strips first: new swatches must still take their places.
    hueloft->add_color();
    hueloft->add_color();
    hueloft->undo();  // Undo and Redo both enabled, so both take the focus
    hueloft->set_rgb({139, 232, 216});
    QCoreApplication::processEvents();  // the new harmony swatches appear
    QPushButton *first = button(root.get(), QStringLiteral("Save / Export"));
    first->setFocus(Qt::TabFocusReason);
    QStringList seen;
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
    page_bar()->setValue(page_bar()->maximum() / 2);
    const int before = page_bar()->value();
    ASSERT_GT(before, 0);
    QWidget *focusable[] = {hueloft->hue_canvas, button(root.get(), QStringLiteral("Paste color")),
                            hueloft->harmony_combo, swatch(0)};
    for (QWidget *widget : focusable) {
        widget->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
            if (widget == hueloft->harmony_combo && (key == Qt::Key_Up || key == Qt::Key_Down))
                continue;  // the drop-down's own choice keys
            QTest::keyClick(widget, key);
            EXPECT_EQ(page_bar()->value(), before) << accessible_name(widget).toStdString() << " key " << key;
            EXPECT_EQ(hueloft->palette_canvas->horizontalScrollBar()->value(), 0);
        }
    }
    hueloft->hue_canvas->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hueloft->hue_canvas, Qt::Key_PageDown);
    EXPECT_GT(page_bar()->value(), before) << "PageDown still scrolls the page";
}

TEST_F(KeyboardFeedbackTest, statusOverlay_showsWhileTheStatusLineIsOutOfView)
{
    show();
    page_bar()->setValue(0);
    ASSERT_FALSE(hueloft->status_in_view());
    QLineEdit *hex = hueloft->value_vars.at(QStringLiteral("HEX"));
    hex->setText(QStringLiteral("#12G456"));
    QTest::keyClick(hex, Qt::Key_Return);
    ASSERT_NE(hueloft->toast, nullptr);
    EXPECT_TRUE(hueloft->toast->isVisible());
    EXPECT_EQ(hueloft->toast->text(), hueloft->status);
    EXPECT_TRUE(hueloft->toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(hueloft->toast->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(hueloft->toast_timer.isActive());
    EXPECT_EQ(hueloft->toast_timer.interval(), TOAST_MS);
    const QRect window_rect = root->rect();
    EXPECT_TRUE(window_rect.contains(hueloft->toast->geometry()));
    QMetaObject::invokeMethod(&hueloft->toast_timer, "timeout");  // the 3 s are up
    EXPECT_FALSE(hueloft->toast->isVisible());

    // With the status line in view, it alone reports.
    page_bar()->setValue(page_bar()->maximum());
    ASSERT_TRUE(hueloft->status_in_view());
    hueloft->set_status(QStringLiteral("Seen where it is."));
    EXPECT_FALSE(hueloft->toast->isVisible());
}

TEST_F(KeyboardFeedbackTest, refusedInput_markedUntilItsTextChangesOrAColorIsApplied)
{
    show();
    QLineEdit *hex = hueloft->value_vars.at(QStringLiteral("HEX"));
    hex->setText(QStringLiteral("#12G456"));
    hueloft->apply_value(QStringLiteral("HEX"));
    EXPECT_TRUE(hex->property("error").toBool());
    EXPECT_EQ(hex->toolTip(), hueloft->status);
    const QImage marked = hex->grab().toImage();
    EXPECT_EQ(marked.pixelColor(0, hex->height() / 2), REFUSED);
    QTest::keyClick(hex, Qt::Key_Backspace);
    EXPECT_FALSE(hex->property("error").toBool());
    EXPECT_TRUE(hex->toolTip().isEmpty());

    ChannelSpinBox *green = hueloft->channels[1];
    green->set_text_value(QStringLiteral("300"));
    hueloft->apply_channels();
    EXPECT_TRUE(green->property("error").toBool());
    EXPECT_FALSE(hueloft->channels[0]->property("error").toBool());
    EXPECT_EQ(green->toolTip(), colors::CHANNEL_MESSAGE);
    hueloft->select_swatch(0);  // the same color again: the texts stand, the mark goes
    EXPECT_FALSE(green->property("error").toBool());
}

TEST_F(KeyboardFeedbackTest, accessibility_everyControlHasItsOwnName)
{
    show();
    QSet<QString> names;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || (widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus ||
            widget->focusProxy())
            continue;
        const QString name = accessible_name(widget);
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className();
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
    EXPECT_EQ(value_of(hueloft->channels[0]).toInt(), 139);
    EXPECT_EQ(value_of(hueloft->channels[1]).toInt(), 232);
    EXPECT_EQ(value_of(hueloft->channels[2]).toInt(), 216);
    EXPECT_DOUBLE_EQ(value_of(hueloft->hue_slider).toDouble(), 169.7);
    EXPECT_DOUBLE_EQ(value_of(hueloft->hue_canvas).toDouble(), 169.7);

    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(hueloft->sv);
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("Saturation 40.1%, Value 91.0%"));
    EXPECT_TRUE(field->state().focusable);

    QAccessibleInterface *shelf = QAccessible::queryAccessibleInterface(hueloft->palette_inner);
    EXPECT_EQ(shelf->role(), QAccessible::List);
    EXPECT_EQ(shelf->text(QAccessible::Name), QStringLiteral("My first palette"));
    hueloft->select_swatch(1);
    QAccessibleInterface *second = QAccessible::queryAccessibleInterface(swatch(1));
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Swatch 2 of 5, #FFB79B, selected"));
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(swatch(0))->state().selected);
    hueloft->set_name(QStringLiteral("Autumn"));
    EXPECT_EQ(shelf->text(QAccessible::Name), QStringLiteral("Autumn"));

    QAccessibleInterface *harmonies = QAccessible::queryAccessibleInterface(hueloft->harmony_strip);
    EXPECT_EQ(harmonies->role(), QAccessible::List);
    EXPECT_EQ(harmonies->childCount(), 3);
    EXPECT_EQ(harmonies->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(hueloft->status_label)->role(), QAccessible::StatusBar);
}

TEST_F(KeyboardFeedbackTest, accessibility_pickPasteAndRefusalAnnounceTheirChanges)
{
    show();
    {
        Recorder recorder;
        hueloft->pick_sv(QPointF(40, 40));
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, hueloft->sv));
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, hueloft->channels[0]));
    }
    {
        Recorder recorder;
        clip->content = QStringLiteral("hsl(10, 50%, 50%)");
        hueloft->paste_color();
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, hueloft->hue_slider));
        EXPECT_TRUE(Recorder::saw(QAccessible::ValueChanged, hueloft->hue_canvas));
        EXPECT_TRUE(Recorder::saw(QAccessible::NameChanged, hueloft->status_label));
    }
    {
        Recorder recorder;
        hueloft->value_vars.at(QStringLiteral("RGB"))->setText(QStringLiteral("rgb(1, 2)"));
        hueloft->apply_value(QStringLiteral("RGB"));
        EXPECT_TRUE(Recorder::saw(QAccessible::NameChanged, hueloft->status_label));
        EXPECT_FALSE(Recorder::saw(QAccessible::ValueChanged, hueloft->hue_slider));
    }
}
