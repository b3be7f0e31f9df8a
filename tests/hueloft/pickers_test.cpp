// The color field, the hue strip and the hue slider, driven through the workbench.
#include "workbench_fixture.h"

#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/hue_strip.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>

#include <string>

namespace {

// Counts the key events that reach the object it watches.
class KeyCounter : public QObject {
public:
    // Counts both ShortcutOverride and KeyPress events, so any key that travels on from a child to
    // this parent raises the count, whichever of the two stages let it through.
    int keys = 0;

protected:
    // Returns false so the watched object still gets every event; the filter only observes and
    // never takes a key away from the parent.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            ++keys;
        return false;
    }
};

// Sends a key press the way the window system does: first the shortcut check, which
// a widget that wants the key claims by accepting, then the press itself.
struct KeyOutcome {
    // True when the widget accepted the ShortcutOverride, meaning it asked for the key before any
    // shortcut could take it.
    bool claimed_from_shortcuts;
    // True when the widget accepted the KeyPress that follows.
    bool accepted;
};
KeyOutcome press(QWidget *widget, int key)
{
    QKeyEvent override_check(QEvent::ShortcutOverride, key, Qt::NoModifier);
    // A QKeyEvent starts out accepted, so it is ignored first; otherwise claimed_from_shortcuts
    // would be true even when the widget left the override alone.
    override_check.ignore();
    QCoreApplication::sendEvent(widget, &override_check);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    // The press is sent after the override check, in the same order the window system uses, so a
    // widget that claims the key in the first event then handles it in the second.
    QCoreApplication::sendEvent(widget, &event);
    return {override_check.isAccepted(), event.isAccepted()};
}

// button is the one that changed in this event and held is the set still down after it: a left
// press passes Left and Left, a drag passes NoButton and Left, and a release passes Left and
// NoButton.
void mouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Gives the field and the strip fixed sizes so the cases can state exact numbers: the field's
// origin is at 2, 2 with spans of 200 and 100, and the strip's span is 360, so a strip x equals
// its hue in degrees.
class PickersTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        sv()->resize(W, H);  // spans: W - 5 = 200, H - 5 = 100
        strip()->resize(STRIP_W, HueStrip::HEIGHT);
        // Draws the field once and stops the save timer, so each test starts with nothing pending
        // and can check whether its own action started a redraw or a save.
        hueloft->draw_sv();
        hueloft->pending_save().stop();
    }

    ColorField *sv() { return ui().sv(); }
    HueStrip *strip() { return ui().hue_canvas(); }
    // The slider holds thousandths of a degree, so its value is divided by 1000.
    double slider_degrees() { return ui().hue_slider()->value() / 1000.0; }

    static constexpr int W = 205, H = 105, STRIP_W = 361;
};

TEST_F(PickersTest, pressOnTheFieldSetsSaturationAndValueAndPutsTheRingUnderThePointer)
{
    struct Case {
        QPointF pointer;
        double s, v;
        QPointF ring;
    };
    // Worked example: (52, 77) gives s = (52 - 2) / 200 = 0.25 and v = 1 - (77 - 2) / 100 = 0.25.
    // Points outside the field are clamped to the span, so the ring stays between 2 and W - 3 (or
    // H - 3).
    const Case cases[] = {
        {{2, 2}, 0, 1, {2, 2}},                         // top-left of the drawable area
        {{W - 3, H - 3}, 1, 0, {W - 3, H - 3}},         // bottom-right
        {{52, 77}, 0.25, 0.25, {52, 77}},               // inside: the ring is under the pointer
        {{102.5, 2.5}, 0.5025, 0.995, {102.5, 2.5}},    // fractions are kept, not snapped
        {{-40, -9}, 0, 1, {2, 2}},                      // left of and above the field
        {{W + 50, H + 50}, 1, 0, {W - 3, H - 3}},       // right of and below it
        {{0, H - 3}, 0, 0, {2, H - 3}},                 // on the ring itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("pointer " + std::to_string(c.pointer.x()) + ", " + std::to_string(c.pointer.y()));
        hueloft->pick_sv(c.pointer);
        EXPECT_DOUBLE_EQ(hueloft->s(), c.s);
        EXPECT_DOUBLE_EQ(hueloft->v(), c.v);
        EXPECT_DOUBLE_EQ(sv()->marker().x(), c.ring.x());
        EXPECT_DOUBLE_EQ(sv()->marker().y(), c.ring.y());
    }
}

TEST_F(PickersTest, pickOnTheFieldConvertsRefreshesAndTakesTheFocus)
{
    hueloft->set_rgb({255, 0, 0}, false);  // hue 0
    hueloft->draw_sv();
    const qint64 texture = sv()->texture().cacheKey();

    hueloft->pick_sv(QPointF(W - 3, 2));  // full saturation and value
    EXPECT_EQ(hueloft->rgb(), (Rgb{255, 0, 0}));
    // The centre gives s = 0.5 and v = 0.5, so red's channels are 255 * 0.5 = 127.5 and 255 * 0.25
    // = 63.75.
    hueloft->pick_sv(QPointF(2 + 200 * 0.5, 2 + 100 * 0.5));
    EXPECT_EQ(hueloft->rgb(), (Rgb{128, 64, 64}));  // 127.5 and 63.75 round to 128 and 64
    EXPECT_EQ(ui().value_field("HEX")->text(), "#804040");
    // Picking on the field moves the keyboard focus to the field, so the arrow keys act on it
    // next.
    EXPECT_EQ(root->focusWidget(), sv());
    EXPECT_TRUE(hueloft->pending_save().isActive());
    // Saturation and value alone move only the marker: the texture is not redrawn.
    EXPECT_FALSE(hueloft->pending_draw.isActive());
    // The same cache key shows that the picture kept its pixels.
    EXPECT_EQ(sv()->texture().cacheKey(), texture);
}

TEST_F(PickersTest, mouseOnTheFieldPicksOnPressAndOnDragWithTheLeftButton)
{
    // (52, 27) gives s = 50 / 200 = 0.25 and v = 1 - 25 / 100 = 0.75.
    mouse(sv(), QEvent::MouseButtonPress, {52, 27}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(hueloft->s(), 0.25);
    EXPECT_DOUBLE_EQ(hueloft->v(), 0.75);
    // A drag keeps picking while the left button is held, even outside the widget, with both
    // values clamped.
    mouse(sv(), QEvent::MouseMove, {-30, 500}, Qt::NoButton, Qt::LeftButton);  // dragged outside
    EXPECT_DOUBLE_EQ(hueloft->s(), 0);
    EXPECT_DOUBLE_EQ(hueloft->v(), 0);
    EXPECT_EQ(sv()->marker(), QPointF(2, H - 3));
    mouse(sv(), QEvent::MouseButtonRelease, {-30, 500}, Qt::LeftButton, Qt::NoButton);
    mouse(sv(), QEvent::MouseMove, {102, 52}, Qt::NoButton, Qt::NoButton);  // hovering picks nothing
    // A right-button press changes nothing, so s and v keep the values the drag left.
    mouse(sv(), QEvent::MouseButtonPress, {102, 52}, Qt::RightButton, Qt::RightButton);
    EXPECT_DOUBLE_EQ(hueloft->s(), 0);
    EXPECT_DOUBLE_EQ(hueloft->v(), 0);
}

// Each size, including 0 x 0, gets a 2 x 2 picture and a span of one pixel. From the origin at 2,
// the point (2.5, 2.25) gives s = 0.5 and v = 1 - 0.25 = 0.75, and a far point clamps the ring to
// 2 + 1 = 3.
TEST_F(PickersTest, tinyFieldsUseASpanOfOnePixel)
{
    for (QSize size : {QSize(6, 6), QSize(3, 4), QSize(0, 0)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        sv()->resize(size);
        hueloft->draw_sv();
        EXPECT_EQ(sv()->texture().size(), QSize(2, 2));
        hueloft->pick_sv(QPointF(2.5, 2.25));
        EXPECT_DOUBLE_EQ(hueloft->s(), 0.5);
        EXPECT_DOUBLE_EQ(hueloft->v(), 0.75);
        EXPECT_EQ(sv()->marker(), QPointF(2.5, 2.25));
        hueloft->pick_sv(QPointF(100, 100));
        EXPECT_EQ(sv()->marker(), QPointF(3, 3));
    }
}

TEST_F(PickersTest, fieldTextureFillsTheDrawableArea)
{
    // The picture is the widget less 2 pixels on each side: 604 - 4 = 600 and 289 - 4 = 285.
    sv()->resize(604, 289);
    hueloft->draw_sv();
    EXPECT_EQ(sv()->texture().size(), QSize(600, 285));
    sv()->resize(7, 7);
    hueloft->set_rgb({255, 0, 0}, false);
    hueloft->draw_sv();
    ASSERT_EQ(sv()->texture().size(), QSize(3, 3));
    // On a 3 x 3 picture the span is 2, so pixel (1, 1) has s = 0.5 and v = 0.5. For hue 0 that
    // rounds to 128, 64, 64.
    EXPECT_EQ(sv()->texture().pixelColor(1, 1), QColor(128, 64, 64));
}

TEST_F(PickersTest, pressOnTheStripSetsTheHueAndTheSlider)
{
    struct Case {
        double x;
        double h;
    };
    // h is x / 360, clamped below at 0 and above at 0.999999, so the right end never wraps back
    // round to red.
    const Case cases[] = {
        {0, 0},
        {-25, 0},
        {90, 0.25},
        {180, 0.5},
        {STRIP_W - 1, 0.999999},  // the right end stays just short of red
        {STRIP_W + 80, 0.999999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        hueloft->pending_draw.stop();
        hueloft->pick_hue(QPointF(c.x, 12));
        EXPECT_DOUBLE_EQ(hueloft->h(), c.h);
        EXPECT_DOUBLE_EQ(hueloft->hue_var, c.h * 360);
        EXPECT_DOUBLE_EQ(strip()->marker(), c.h * (STRIP_W - 1));
        EXPECT_TRUE(hueloft->pending_draw.isActive());  // a new hue redraws the texture
        EXPECT_EQ(root->focusWidget(), strip());
    }
    // 0.999999 * 360 = 359.99964 degrees.
    EXPECT_DOUBLE_EQ(hueloft->hue_var, 359.99964);
    // Rounding 359999.64 thousandths gives 360000. Setting the knob from the program does not
    // rewrite h.
    EXPECT_DOUBLE_EQ(slider_degrees(), 360.0);  // the knob rounds to the nearest thousandth
    EXPECT_DOUBLE_EQ(hueloft->h(), 0.999999);     // and does not feed back
}

TEST_F(PickersTest, dragAlongTheStripFollowsThePointer)
{
    // x 36 gives 36 / 360 = 0.1. The drag to x 120 gives 1/3 although y 40 lies outside the strip,
    // so only x counts.
    mouse(strip(), QEvent::MouseButtonPress, {36, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(hueloft->h(), 0.1);
    mouse(strip(), QEvent::MouseMove, {120, 40}, Qt::NoButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(hueloft->h(), 1.0 / 3);
    EXPECT_EQ(hueloft->rgb().r, hueloft->rgb().b);  // a green of the current saturation and value
    EXPECT_GT(hueloft->rgb().g, hueloft->rgb().r);
    mouse(strip(), QEvent::MouseButtonRelease, {120, 40}, Qt::LeftButton, Qt::NoButton);
    mouse(strip(), QEvent::MouseMove, {300, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(hueloft->h(), 1.0 / 3);
}

TEST_F(PickersTest, narrowStripUsesASpanOfOnePixel)
{
    // A strip one pixel wide still divides by a span of 1, so x 0.5 gives h 0.5 and the marker
    // sits at 0.5.
    strip()->resize(1, HueStrip::HEIGHT);
    hueloft->pick_hue(QPointF(0.5, 0));
    EXPECT_DOUBLE_EQ(hueloft->h(), 0.5);
    EXPECT_DOUBLE_EQ(strip()->marker(), 0.5);
}

TEST_F(PickersTest, rainbowOfTheStripCarriesTheHueMarker)
{
    hueloft->set_rgb({0, 0, 255}, false);  // hue 2/3
    strip()->resize(301, HueStrip::HEIGHT);
    // With a width of 301 the span is 300, so hue 2/3 puts the marker at 200 and the pixel there
    // is pure blue.
    hueloft->draw_rainbow(strip(), 301, 24);
    EXPECT_EQ(strip()->rainbow().size(), QSize(301, 24));
    EXPECT_DOUBLE_EQ(strip()->marker(), 200);
    EXPECT_EQ(strip()->rainbow().pixelColor(200, 10), QColor(0, 0, 255));

    // A width of 0 is raised to 2 pixels and the height of 5 is kept.
    hueloft->draw_rainbow(ui().rainbow_rule(), 0, 5);
    EXPECT_EQ(ui().rainbow_rule()->rainbow().size(), QSize(2, 5));
}

TEST_F(PickersTest, sliderAtItsRightEndIsRed)
{
    hueloft->set_rgb({0, 255, 255}, false);
    // The maximum is 360 degrees. hue_var keeps 360 while h wraps to 0, and cyan's full saturation
    // and value make pure red.
    ui().hue_slider()->triggerAction(QAbstractSlider::SliderToMaximum);  // as a user move
    EXPECT_DOUBLE_EQ(hueloft->hue_var, 360);
    EXPECT_EQ(hueloft->h(), 0);
    EXPECT_EQ(hueloft->rgb(), (Rgb{255, 0, 0}));
    EXPECT_TRUE(hueloft->pending_draw.isActive());

    // One page step is 10 degrees, so 360 goes to 350.
    ui().hue_slider()->triggerAction(QAbstractSlider::SliderPageStepSub);  // to 350
    EXPECT_DOUBLE_EQ(hueloft->h(), 350.0 / 360);
}

TEST_F(PickersTest, programWritesOfTheHueDoNotFeedBack)
{
    hueloft->set_rgb({255, 0, 0}, false);
    hueloft->current_color().s = 0.5;
    // While updating is set, change_hue ignores the slider's new value, so a write made by the
    // program does not turn into a hue change.
    hueloft->updating = true;
    hueloft->hue_var = 120;
    hueloft->change_hue(120.0);
    hueloft->updating = false;
    EXPECT_EQ(hueloft->h(), 0);
    EXPECT_EQ(hueloft->rgb(), (Rgb{255, 0, 0}));
}

TEST_F(PickersTest, hueKeysStepOneDegreeAroundTheCircle)
{
    struct Case {
        Rgb start;   // its hue in degrees: 0, or 120
        int key;
        double degrees;
    };
    const Case cases[] = {
        {{255, 0, 0}, Qt::Key_Left, 359},
        {{255, 0, 0}, Qt::Key_Right, 1},
        {{0, 255, 0}, Qt::Key_Left, 119},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.degrees);
        hueloft->set_rgb(c.start, false);
        hueloft->pending_draw.stop();
        // Left takes one degree away and Right adds one, wrapping round the circle: 0 goes to 359
        // and 120 goes to 119.
        const KeyOutcome outcome = press(strip(), c.key);
        EXPECT_TRUE(outcome.claimed_from_shortcuts);
        EXPECT_TRUE(outcome.accepted);
        EXPECT_DOUBLE_EQ(hueloft->hue_var, c.degrees);
        EXPECT_DOUBLE_EQ(hueloft->h(), c.degrees / 360);
        EXPECT_DOUBLE_EQ(slider_degrees(), c.degrees);
        EXPECT_TRUE(hueloft->pending_draw.isActive());
    }
    // One step right from 359.5 degrees wraps to 0.5.
    hueloft->current_color().h = 359.5 / 360;
    // 359.5 + 1 = 360.5 wraps to 0.5. A tolerance is used because 359.5 / 360 does not come back
    // out exactly.
    hueloft->nudge_hue(1);
    EXPECT_NEAR(hueloft->hue_var, 0.5, 1e-9);
}

TEST_F(PickersTest, arrowKeysStopAtTheWidgetThatUsesThem)
{
    KeyCounter parent_sees;
    // The filters sit on the parents, so a key that either widget handles fully must leave the
    // count at 0.
    sv()->parentWidget()->installEventFilter(&parent_sees);
    strip()->parentWidget()->installEventFilter(&parent_sees);
    hueloft->set_rgb({255, 0, 0}, false);

    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        const KeyOutcome outcome = press(sv(), key);
        EXPECT_TRUE(outcome.claimed_from_shortcuts) << key;
        EXPECT_TRUE(outcome.accepted) << key;
    }
    for (int key : {Qt::Key_Left, Qt::Key_Right})
        EXPECT_TRUE(press(strip(), key).accepted) << key;
    EXPECT_EQ(parent_sees.keys, 0);

    // Other keys go on as usual: not claimed, and handed to the parent.
    EXPECT_FALSE(press(sv(), Qt::Key_A).claimed_from_shortcuts);
    EXPECT_FALSE(press(strip(), Qt::Key_Up).claimed_from_shortcuts);
    EXPECT_GT(parent_sees.keys, 0);
}

TEST_F(PickersTest, fieldArrowsNudgeSaturationAndValue)
{
    struct Case {
        int key;
        double s, v;
    };
    hueloft->set_rgb({128, 64, 64}, false);
    // s and v are set directly to exactly 0.5 so that each step of 0.01 can be checked from a
    // round number.
    hueloft->current_color().s = 0.5;
    hueloft->current_color().v = 0.5;
    hueloft->pending_draw.stop();
    // Left and Right move s by 0.01 and Up and Down move v by 0.01. The cases run one after
    // another, each starting from where the last one left off.
    const Case cases[] = {
        {Qt::Key_Left, 0.49, 0.5},
        {Qt::Key_Up, 0.49, 0.51},
        {Qt::Key_Right, 0.5, 0.51},
        {Qt::Key_Down, 0.5, 0.5},
    };
    for (const Case &c : cases) {
        press(sv(), c.key);
        EXPECT_NEAR(hueloft->s(), c.s, 1e-12) << c.key;
        EXPECT_NEAR(hueloft->v(), c.v, 1e-12) << c.key;
    }
    EXPECT_FALSE(hueloft->pending_draw.isActive());  // only the marker moved
}

TEST_F(PickersTest, rightAtFullSaturationStillRefreshesAndSchedulesASave)
{
    hueloft->set_rgb({255, 0, 0}, false);
    ASSERT_EQ(hueloft->s(), 1);
    hueloft->pending_save().stop();
    // The hex text and the marker are spoiled on purpose, so only a real refresh can restore them.
    ui().value_field("HEX")->setText(QStringLiteral("typed"));
    sv()->set_marker(QPointF(-50, -50));

    // Right at s = 1 clamps to 1, yet it still rewrites the fields, places the marker and
    // schedules a save.
    const KeyOutcome outcome = press(sv(), Qt::Key_Right);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(hueloft->s(), 1);
    EXPECT_EQ(ui().value_field("HEX")->text(), "#FF0000");
    EXPECT_EQ(sv()->marker(), QPointF(W - 3, 2));
    EXPECT_TRUE(hueloft->pending_save().isActive());

    // Steps far out of range clamp both ways: s goes to 0 and v to 1.
    hueloft->nudge(-5, 7);  // clamped both ways
    EXPECT_EQ(hueloft->s(), 0);
    EXPECT_EQ(hueloft->v(), 1);
}

TEST_F(PickersTest, burstOfRedrawRequestsRedrawsOnce)
{
    hueloft->draw_sv();
    ASSERT_FALSE(hueloft->pending_draw.isActive());
    // The redraw is debounced by a 35 ms single-shot timer that restarts on each request.
    EXPECT_TRUE(hueloft->pending_draw.isSingleShot());
    EXPECT_EQ(hueloft->pending_draw.interval(), 35);

    int redraws = 0;
    qint64 key = sv()->texture().cacheKey();
    auto count = [&] {
        if (sv()->texture().cacheKey() != key) {
            ++redraws;
            key = sv()->texture().cacheKey();
        }
    };

    hueloft->schedule_draw();  // two requests "10 ms apart": the second restarts the timer
    count();
    hueloft->schedule_draw();
    count();
    EXPECT_TRUE(hueloft->pending_draw.isActive());
    EXPECT_EQ(redraws, 0);

    // Calling draw_sv directly stands for the timer firing. It redraws once and stops the timer.
    hueloft->draw_sv();  // what the timer runs when it fires
    count();
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(hueloft->pending_draw.isActive());
}

TEST_F(PickersTest, newHueRedrawsTheTextureAfterTheDebounce)
{
    hueloft->set_rgb({255, 0, 0}, false);
    hueloft->draw_sv();
    // Texture pixel (W - 5, 0) is the top-right corner, at full saturation and value, so it shows
    // the pure hue.
    EXPECT_EQ(sv()->texture().pixelColor(W - 5, 0), QColor(255, 0, 0));
    // With a strip span of 360, x 120 is 120 degrees, which is green.
    hueloft->pick_hue(QPointF(120, 0));  // green
    EXPECT_EQ(sv()->texture().pixelColor(W - 5, 0), QColor(255, 0, 0));  // not yet
    ASSERT_TRUE(hueloft->pending_draw.isActive());
    hueloft->draw_sv();
    EXPECT_EQ(sv()->texture().pixelColor(W - 5, 0), QColor(0, 255, 0));
}

}  // namespace

// The window's first frame already shows the field's picture and marker: only later
// redraws wait for the redraw delay.
TEST_F(WorkbenchTest, firstFrameOfTheWindowShowsTheFieldsPicture)
{
    root->resize(1220, 920);
    root->show();
    // The loop gives up after 100 rounds of events so that a frame that never paints fails the
    // test instead of hanging it.
    for (int i = 0; i < 100 && !hueloft->sv_painted; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(hueloft->sv_painted);
    ColorField *field = ui().sv();
    // The drawable area is the widget less one ring width on each side.
    const QSize drawable(field->width() - 2 * ColorField::RING, field->height() - 2 * ColorField::RING);
    EXPECT_EQ(field->texture().size(), drawable);
    EXPECT_GT(field->marker().x(), ColorField::RING);  // placed for the field's size, not left at its corner
    EXPECT_GT(field->marker().y(), ColorField::RING);
    // Once the field has been painted, a new size waits for the delay again.
    field->resize(field->width() - 10, field->height());
    EXPECT_TRUE(hueloft->pending_draw.isActive());
    EXPECT_EQ(field->texture().size(), drawable);
}

// A hue chosen while the window appears is the one its first frame shows.
TEST_F(WorkbenchTest, firstFrameShowsAHueChosenWhileTheWindowAppears)
{
    root->resize(1220, 920);
    root->show();
    // The color is set before the first paint, and that frame must already show red at the
    // top-right corner.
    hueloft->set_rgb({255, 0, 0}, false);
    for (int i = 0; i < 100 && !hueloft->sv_painted; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(hueloft->sv_painted);
    const QImage &picture = ui().sv()->texture();
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, 0), QColor(255, 0, 0));  // full saturation and value
}
