// The overlay picker driven by real key presses and clicks on its overlays: arrow steps
// by native pixels, the three ways to pick, the two ways to cancel, and nothing left
// behind. (On the offscreen platform the pointer is the toolkit's own.)
#include "hueloft/platform/overlay_picker.h"

#include "hueloft/widgets/magnifier.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

int overlays_alive()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += dynamic_cast<ScreenOverlay *>(widget) != nullptr;
    return count;
}

class OverlayPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window of known colors to pick from.
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(12, 34, 56));
        target.setPalette(palette);
        target.setAutoFillBackground(true);
        target.setGeometry(100, 100, 300, 200);
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        QCursor::setPos(QGuiApplication::primaryScreen(), QPoint(150, 150));
    }

    // Starts a pick; false where the platform gave no screen image.
    bool start()
    {
        picker = std::make_unique<OverlayScreenPicker>();
        outcome.reset();
        picker->pick(&target, [this](const ScreenPick &answer) { outcome = answer; });
        return !picker->overlays().empty();
    }

    QWidget *overlay() const { return picker->overlays().at(picker->current()->screen); }

    QWidget target;
    std::unique_ptr<OverlayScreenPicker> picker;
    std::optional<ScreenPick> outcome;
};

}  // namespace

TEST_F(OverlayPickerTest, arrowsMoveByNativePixelsAndEveryWayToPickTakesThatPixel)
{
    const struct {
        const char *name;
        std::function<void(QWidget *)> pick;
    } endings[] = {
        {"Return", [](QWidget *o) { QTest::keyClick(o, Qt::Key_Return); }},
        {"Enter", [](QWidget *o) { QTest::keyClick(o, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Space", [](QWidget *o) { QTest::keyClick(o, Qt::Key_Space); }},
        {"left click", [](QWidget *o) { QTest::mouseClick(o, Qt::LeftButton, {}, QCursor::pos(o->screen()) - o->pos()); }},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.name);
        if (!start())
            GTEST_SKIP() << "no screen image on this platform";
        ASSERT_EQ(picker->overlays().size(), QGuiApplication::screens().size());
        const NativePixel first = *picker->current();
        QTest::keyClick(overlay(), Qt::Key_Right);
        QTest::keyClick(overlay(), Qt::Key_Right);
        QTest::keyClick(overlay(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(overlay(), Qt::Key_Left);
        QTest::keyClick(overlay(), Qt::Key_Up);
        const NativePixel moved = *picker->current();
        EXPECT_EQ(moved.at, first.at + QPoint(1, 9));
        EXPECT_EQ(overlay()->findChild<Magnifier *>()->isVisible(), true);
        EXPECT_FALSE(outcome) << "no answer before the pick";

        ending.pick(overlay());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->outcome, ScreenPick::Outcome::picked);
        EXPECT_EQ(outcome->color, (colors::Rgb{12, 34, 56}));
        EXPECT_FALSE(picker->current());
        EXPECT_EQ(overlays_alive(), 0);
    }
}

TEST_F(OverlayPickerTest, escapeAndRightClick_cancelAndLeaveNothing)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "right click");
        if (!start())
            GTEST_SKIP() << "no screen image on this platform";
        if (escape)
            QTest::keyClick(overlay(), Qt::Key_Escape);
        else
            QTest::mouseClick(overlay(), Qt::RightButton, {}, QPoint(10, 10));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->outcome, ScreenPick::Outcome::cancelled);
        EXPECT_EQ(overlays_alive(), 0);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

TEST_F(OverlayPickerTest, pickerGoneWhileUp_leavesNothingAndNeverAnswers)
{
    if (!start())
        GTEST_SKIP() << "no screen image on this platform";
    picker.reset();
    EXPECT_EQ(overlays_alive(), 0);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_FALSE(outcome);
}
