// The overlay picker driven by real key presses and clicks on its overlays: arrow steps
// by native pixels, the three ways to pick, the two ways to cancel, and nothing left
// behind. (On the offscreen platform the pointer is the toolkit's own.)
#include "hueloft/platform/overlay_picker.h"

#include "hueloft/widgets/magnifier.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deletions scheduled with deleteLater are flushed first, so overlays already on their way out are
// not counted. Then the top-level ScreenOverlay windows are counted.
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
    // The target is filled with one known color, and the pointer is put 50 px inside its top-left
    // corner. Small moves from there still land on the fill. Waiting for the window to be exposed
    // makes sure it is drawn before any screen image is taken.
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
        // Each call makes a fresh picker and clears any earlier outcome, so an answer seen later
        // belongs to this pick.
        picker = std::make_unique<OverlayScreenPicker>();
        outcome.reset();
        picker->pick(&target, [this](const ScreenPick &answer) { outcome = answer; });
        return !picker->overlays().empty();
    }

    // Picks the overlay of the screen that holds the current pixel. The tests call it only while a
    // pick is running and current() holds a value.
    QWidget *overlay() const { return picker->overlays().at(picker->current()->screen); }

    // The target is declared before the picker, so members are destroyed in reverse order and the
    // picker goes first, while its target still exists.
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
        // The pointer is reset for every way of picking, so each pick starts from the same pixel.
        QCursor::setPos(QGuiApplication::primaryScreen(), QPoint(150, 150));
        if (!start())
            GTEST_SKIP() << "no screen image on this platform";
        // One overlay is expected for each screen.
        ASSERT_EQ(picker->overlays().size(), QGuiApplication::screens().size());
        const NativePixel first = *picker->current();
        // Tracing the keys: x moves +1 +1 −1 +50 −50 = 1, and y moves +10 −1 +50 = 59. So Shift
        // steps 10 and Ctrl steps 50, even when Shift is held with Ctrl.
        QTest::keyClick(overlay(), Qt::Key_Right);
        QTest::keyClick(overlay(), Qt::Key_Right);
        QTest::keyClick(overlay(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(overlay(), Qt::Key_Left);
        QTest::keyClick(overlay(), Qt::Key_Up);
        QTest::keyClick(overlay(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(overlay(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(overlay(), Qt::Key_Left, Qt::ControlModifier);
        const NativePixel moved = *picker->current();
        EXPECT_EQ(moved.at, first.at + QPoint(1, 59));
        EXPECT_EQ(overlay()->findChild<Magnifier *>()->isVisible(), true);
        EXPECT_FALSE(outcome) << "no answer before the pick";

        ending.pick(overlay());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->outcome, ScreenPick::Outcome::picked);
        // The pixel reached is still on the target, so every way of picking answers with its fill
        // color.
        EXPECT_EQ(outcome->color, (colors::Rgb{12, 34, 56}));
        // After the answer, no current pixel is left and every overlay is gone.
        EXPECT_FALSE(picker->current());
        EXPECT_EQ(overlays_alive(), 0);
    }
}

// One line says how to pick, at the top of the screen where the pick began, and gets
// out of the pointer's way.
TEST_F(OverlayPickerTest, hint_atTheTopOfTheStartingScreen)
{
    if (!start())
        GTEST_SKIP() << "no screen image on this platform";
    std::vector<PickHint *> hints;
    for (QWidget *window : picker->overlays()) {
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (auto *hint = dynamic_cast<PickHint *>(child))  // the widget declares no meta-object of its own
                hints.push_back(hint);
        }
    }
    // Of all the overlays, only the one where the pick began carries the hint.
    ASSERT_EQ(hints.size(), 1u);
    PickHint *hint = hints.front();
    EXPECT_EQ(hint->parentWidget(), overlay());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->accessibleName(),
              QStringLiteral("Click or press Enter to pick · arrows move 1 px, Shift 10 px, Ctrl 50 px · Esc cancels"));
    EXPECT_EQ(hint->accessibleName(), OverlayScreenPicker::HINT);
    EXPECT_EQ(hint->y(), PickHint::MARGIN);
    EXPECT_EQ(hint->x(), (overlay()->width() - hint->width()) / 2);
    // This is only a lower bound, so the hint may wrap but cannot shrink far below its text.
    EXPECT_GT(hint->width(), overlay()->fontMetrics().horizontalAdvance(OverlayScreenPicker::HINT) / 2);

    // The pointer on it sends it to the bottom; away again, it comes back.
    const QPoint on_hint = hint->geometry().center();
    // Moving onto the hint sends it to the bottom margin; moving to the middle brings it back to
    // the top.
    QTest::mouseMove(overlay(), on_hint);
    EXPECT_EQ(hint->y(), overlay()->height() - PickHint::MARGIN - hint->height());
    QTest::mouseMove(overlay(), overlay()->rect().center());
    EXPECT_EQ(hint->y(), PickHint::MARGIN);

    // Escape ends the pick, so no overlay is left for later tests.
    QTest::keyClick(overlay(), Qt::Key_Escape);
    EXPECT_EQ(overlays_alive(), 0);
}

namespace {

// Black and white pixels in a checkerboard, white where x + y is even.
class Checkers : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        // The image is built pixel by pixel so that neighbouring pixels always differ, with white
        // wherever x + y is even.
        QImage image(size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        QPainter(this).drawImage(0, 0, image);
    }
};

colors::Rgb mean_of(int white, int black)
{
    // Builds a palette with the given counts of white and black and takes their mean in linear
    // light. For example, a 3×3 square centred on a white pixel holds 5 white and 4 black pixels,
    // and a 5×5 square holds 13 and 12.
    colors::Palette pixels(std::size_t(white), colors::Rgb{255, 255, 255});
    pixels.insert(pixels.end(), std::size_t(black), colors::Rgb{0, 0, 0});
    return colors::mean_in_linear_light(pixels);
}

}  // namespace

// The keys 1, 3 and 5 choose the sample, which the magnifier outlines and names and the
// pick takes as the square's mean; other digits change nothing, and the picker keeps the
// choice for its next pick.
TEST_F(OverlayPickerTest, sampleKeys_chooseTheSquareThatThePickMixes)
{
    Checkers checkers;
    checkers.setGeometry(500, 100, 200, 200);
    checkers.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&checkers));
    // In the checkers' own coordinates this point is (100, 100); 200 is even, so it is white.
    const QPoint white_pixel(600, 200);  // x + y even in the checkers' own coordinates
    const struct {
        const char *name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        int side;  // the sample afterwards
        colors::Rgb color;
        QString label_end;
    } steps[] = {
        {"one pixel at first", {}, 1, {255, 255, 255}, QString()},
        {"3", {{Qt::Key_3, {}}}, 3, mean_of(5, 4), QStringLiteral(" · 3×3")},
        {"kept from the last pick", {}, 3, mean_of(5, 4), QStringLiteral(" · 3×3")},
        {"5 on the keypad, then 2 and 4 do nothing", {{Qt::Key_5, Qt::KeypadModifier}, {Qt::Key_2, {}}, {Qt::Key_4, {}}},
         5, mean_of(13, 12), QStringLiteral(" · 5×5")},
        {"5, then a step onto black", {{Qt::Key_5, {}}, {Qt::Key_Right, {}}}, 5, mean_of(12, 13),
         QStringLiteral(" · 5×5")},
        {"1 again", {{Qt::Key_3, {}}, {Qt::Key_1, {}}}, 1, {255, 255, 255}, QString()},
    };
    // One picker serves every step, so a step without keys keeps the side chosen in the step
    // before.
    picker = std::make_unique<OverlayScreenPicker>();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // The pointer is reset each step, so the step onto black in one row does not carry into
        // the next.
        QCursor::setPos(QGuiApplication::primaryScreen(), white_pixel);
        outcome.reset();
        picker->pick(&target, [this](const ScreenPick &answer) { outcome = answer; });
        if (picker->overlays().empty())
            GTEST_SKIP() << "no screen image on this platform";
        for (const auto &[key, modifiers] : step.keys)
            QTest::keyClick(overlay(), key, modifiers);
        EXPECT_EQ(picker->sample_side(), step.side);
        const Magnifier *magnifier = overlay()->findChild<Magnifier *>();
        EXPECT_EQ(magnifier->sampled(), step.color);
        EXPECT_EQ(magnifier->label(), colors::rgb_hex(step.color) + step.label_end);
        EXPECT_FALSE(outcome) << "a sample key picks nothing";

        QTest::keyClick(overlay(), Qt::Key_Return);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->outcome, ScreenPick::Outcome::picked);
        EXPECT_EQ(colors::rgb_hex(outcome->color), colors::rgb_hex(step.color));
        // The white pixel lies well inside the checkers, so the sampled square is never cut and
        // its width and height both equal the side.
        EXPECT_EQ(outcome->sample_width, step.side);
        EXPECT_EQ(outcome->sample_height, step.side);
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
        // No keyboard or mouse grab may outlive the pick.
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

TEST_F(OverlayPickerTest, pickerGoneWhileUp_leavesNothingAndNeverAnswers)
{
    if (!start())
        GTEST_SKIP() << "no screen image on this platform";
    // Destroying the picker mid-pick must close its overlays and release the keyboard without
    // calling back, so the outcome stays empty.
    picker.reset();
    EXPECT_EQ(overlays_alive(), 0);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_FALSE(outcome);
}
