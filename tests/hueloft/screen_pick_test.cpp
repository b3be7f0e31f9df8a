// Picking the current color from the screen through the picker seam: the button, the
// Ctrl+Shift+E chord from every widget, and what each outcome does to the workbench.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/color_field.h"
#include "scripted_screen_picker.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Status texts checked against the workbench; UNAVAILABLE covers both a failure and a pick whose
// channel is out of range.
const QString CANCELLED = QStringLiteral("Screen pick cancelled.");
const QString UNAVAILABLE = QStringLiteral("Picking from the screen is not available here.");

// Every test starts with the scripted picker installed in place of the workbench's own.
class ScreenPickTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        use_scripted_picker();
    }

    // picker is a raw pointer into the object the workbench owns; the row loop calls this again
    // after each make() so it points at the current workbench's picker.
    void use_scripted_picker()
    {
        auto scripted = std::make_unique<ScriptedScreenPicker>();
        picker = scripted.get();
        hueloft->screen_picker = std::move(scripted);
    }

    // Found by its text; nullptr when no such button exists.
    QPushButton *pick_button() const
    {
        for (QPushButton *button : root->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Pick from screen"))
                return button;
        }
        return nullptr;
    }

    ScriptedScreenPicker *picker = nullptr;
};

}  // namespace

// Each row builds a fresh workbench and snapshots palette, undo depth, selection and hue. Picked
// rows set the color, show the HEX value and start a save; cancel, failure and a channel of 256
// leave the color at 139, 232, 216 and keep the hue. A mean pick names its width by height, e.g.
// 3×5.
TEST_F(ScreenPickTest, outcomes_setTheColorOrOnlyReport)
{
    const struct {
        const char *name;
        ScreenPick pick;
        Rgb color;
        QString status;
    } rows[] = {
        {"picked", ScreenPick::picked({0, 128, 255}), {0, 128, 255}, QStringLiteral("Picked #0080FF from the screen.")},
        {"picked black", ScreenPick::picked({0, 0, 0}), {0, 0, 0}, QStringLiteral("Picked #000000 from the screen.")},
        {"picked the current color", ScreenPick::picked({139, 232, 216}), {139, 232, 216},
         QStringLiteral("Picked #8BE8D8 from the screen.")},
        {"a 3×3 mean", ScreenPick::picked({0, 128, 255}, 3, 3), {0, 128, 255},
         QStringLiteral("Picked #0080FF from the screen (mean of 3×3 pixels).")},
        {"a 5×5 cut at the screen's edge", ScreenPick::picked({0, 128, 255}, 3, 5), {0, 128, 255},
         QStringLiteral("Picked #0080FF from the screen (mean of 3×5 pixels).")},
        {"cancelled", ScreenPick::cancelled(), {139, 232, 216}, CANCELLED},
        {"failed", ScreenPick::failed(), {139, 232, 216}, UNAVAILABLE},
        {"out of range", ScreenPick::picked({0, 256, 0}), {139, 232, 216}, UNAVAILABLE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        make();
        use_scripted_picker();
        hueloft->add_color();
        const Palette palette = hueloft->colors();
        const size_t undo_depth = hueloft->undo_stack().size();
        const std::optional<int> selected = hueloft->selected_index();
        const double hue = hueloft->h();
        // Stopping the save timer here means any later activity is caused by the pick alone.
        hueloft->pending_save().stop();
        picker->outcomes = {row.pick};

        hueloft->pick_screen();
        EXPECT_EQ(picker->picks, 1);
        EXPECT_TRUE(hueloft->picking);
        EXPECT_FALSE(hueloft->pending_save().isActive()) << "nothing changes before the answer";
        // Delivers the next scripted outcome; answer() returns false when no pick is waiting, as
        // the next test relies on.
        ASSERT_TRUE(picker->answer());

        EXPECT_FALSE(hueloft->picking);
        EXPECT_EQ(hueloft->rgb(), row.color);
        EXPECT_EQ(hueloft->status(), row.status);
        EXPECT_EQ(ui().status_label()->text(), row.status);
        const bool picked = row.status.startsWith(QLatin1String("Picked"));
        EXPECT_EQ(hueloft->pending_save().isActive(), picked) << "a pick saves like an applied value";
        if (picked)
            EXPECT_EQ(ui().value_field(QStringLiteral("HEX"))->text(), colors::rgb_hex(row.color));
        else
            EXPECT_EQ(hueloft->h(), hue);
        // A pick is no palette change.
        EXPECT_EQ(hueloft->colors(), palette);
        EXPECT_EQ(hueloft->undo_stack().size(), undo_depth);
        EXPECT_EQ(hueloft->selected_index(), selected);
    }
}

// A second request while one is open never reaches the picker, so only one answer is due.
TEST_F(ScreenPickTest, secondRequestWhilePicking_isIgnored)
{
    picker->outcomes = {ScreenPick::picked({1, 2, 3}), ScreenPick::picked({4, 5, 6})};
    hueloft->pick_screen();
    hueloft->pick_screen();
    EXPECT_EQ(picker->picks, 1);
    ASSERT_TRUE(picker->answer());
    EXPECT_FALSE(picker->answer());
    EXPECT_EQ(hueloft->rgb(), (Rgb{1, 2, 3}));
    // Once it has ended, the next one starts.
    hueloft->pick_screen();
    EXPECT_EQ(picker->picks, 2);
    ASSERT_TRUE(picker->answer());
    EXPECT_EQ(hueloft->rgb(), (Rgb{4, 5, 6}));
}

// The button must sit inside the widget named "selected" and between Paste color and + Add to
// palette, in children() order.
TEST_F(ScreenPickTest, button_sitsAfterPasteColorAndStartsAPick)
{
    QPushButton *button = pick_button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Pick from screen"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Pick from screen"));
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_TRUE(root->findChild<QWidget *>(QStringLiteral("selected"))->isAncestorOf(button));

    // The row keeps its buttons in order: Paste color, Pick from screen, + Add to palette.
    QStringList row;
    for (QObject *child : button->parentWidget()->children()) {
        if (auto *b = qobject_cast<QPushButton *>(child))
            row << b->text();
    }
    EXPECT_EQ(row, (QStringList{QStringLiteral("Paste color"), QStringLiteral("Pick from screen"),
                                QStringLiteral("+ Add to palette")}));

    // The outcome is scripted after the pick starts; answer() consumes it then.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(picker->picks, 1);
    picker->outcomes = {ScreenPick::cancelled()};
    picker->answer();
    EXPECT_EQ(hueloft->status(), CANCELLED);
}

// Ctrl+Shift+E is sent to whichever widget holds the focus; line edits must keep their text. Six
// targets give six picks, and the two other chords add none.
TEST_F(ScreenPickTest, chord_startsAPickFromEveryWidget)
{
    root->show();
    QApplication::setActiveWindow(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    const std::pair<const char *, QWidget *> targets[] = {
        {"HEX field", ui().value_field(QStringLiteral("HEX"))},
        {"channel spin box", ui().channel(0)},
        {"name field", ui().name_field()},
        {"drop-down", ui().harmony_combo()},
        {"color field", ui().sv()},
        {"button", pick_button()},
    };
    for (const auto &[name, widget] : targets) {
        SCOPED_TRACE(name);
        const int before = picker->picks;
        auto *field = qobject_cast<QLineEdit *>(widget);
        const QString text = field ? field->text() : QString();
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(picker->picks, before + 1);
        if (field) {
            EXPECT_EQ(field->text(), text) << "the chord types nothing";
        }
        picker->outcomes = {ScreenPick::cancelled()};
        ASSERT_TRUE(picker->answer());
    }
    // Ctrl+E and Ctrl+Alt+Shift+E are no chords.
    QTest::keyClick(ui().sv(), Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(ui().sv(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(picker->picks, 6);
}

// The eyedropper takes the keyboard while it is up; once the pick ends, in any way, the
// window is active again with the focus on the control that started the pick.
TEST_F(ScreenPickTest, afterThePick_theStartingControlHasTheFocusAgain)
{
    root->show();
    QApplication::setActiveWindow(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    const struct {
        const char *name;
        QWidget *control;
        bool by_click;
        ScreenPick outcome;
    } rows[] = {
        {"button, picked", pick_button(), true, ScreenPick::picked({1, 2, 3})},
        {"HEX field, cancelled", ui().value_field(QStringLiteral("HEX")), false, ScreenPick::cancelled()},
        {"color field, failed", ui().sv(), false, ScreenPick::failed()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.control->setFocus(Qt::TabFocusReason);
        if (row.by_click)
            QTest::mouseClick(row.control, Qt::LeftButton);
        else
            QTest::keyClick(row.control, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(hueloft->picking);

        // A frameless tool window takes activation the way an eyedropper would, then hides before
        // the answer arrives.
        QWidget eyedropper(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        eyedropper.setFocusPolicy(Qt::StrongFocus);
        eyedropper.show();
        eyedropper.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&eyedropper));
        eyedropper.hide();

        picker->outcomes = {row.outcome};
        ASSERT_TRUE(picker->answer());
        // After the answer the main window must be active again with the focus back on the control
        // that started the pick.
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        EXPECT_EQ(QApplication::focusWidget(), row.control);
    }
}

TEST_F(ScreenPickTest, workbenchGoneWhilePicking_dropsTheAnswer)
{
    hueloft->pick_screen();
    // The test passes if destroying the workbench with a pick open neither crashes nor delivers an
    // answer.
    hueloft.reset();  // the picker goes with it, its answer never comes
    SUCCEED();
}

// Where no screen can be read, the program's own picker fails through the event loop.
TEST_F(ScreenPickTest, offscreenPicker_failsLater)
{
    // The program's own picker; where no screen can be read it fails, but only through the event
    // loop, so the status is still "ready" right after the request and the color stays 139, 232,
    // 216.
    hueloft->screen_picker = make_screen_picker();
    hueloft->set_status(QStringLiteral("ready"));
    hueloft->pick_screen();
    EXPECT_EQ(hueloft->status(), QStringLiteral("ready")) << "the answer comes from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hueloft->picking; }, 5000));
    EXPECT_EQ(hueloft->status(), UNAVAILABLE);
    EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
    EXPECT_FALSE(hueloft->picking);
}
