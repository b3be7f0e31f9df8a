// The current color: typed values, channel inputs, the contrast preview and the harmony strip.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

// Returns the message that colors::read_integer throws for this text, or "(accepted)" when it
// throws nothing, so a test can match the status against the reader's own wording instead of
// copying it.
QString reader_message(const QString &text)
{
    try {
        colors::read_integer(text);
    } catch (const colors::ValueError &error) {
        return error.message();
    }
    return QStringLiteral("(accepted)");
}

}  // namespace

// Tests here start from the fixture's workbench, where the current color is (139, 232, 216), or
// #8BE8D8, and the harmony strip shows three analogous swatches; many expectations below depend on
// that start.
class ColorTest : public WorkbenchTest {
protected:
    // Looks up a value field by its form name, "HEX", "RGB" or "HSL".
    QLineEdit *field(const char *form) const { return ui().value_field(QString::fromLatin1(form)); }

    // Types a text into a value field and presses Return there.
    void enter_value(const char *form, const QString &text)
    {
        field(form)->setText(text);
        // The Return key press is what applies the text; setText alone only fills the field.
        QTest::keyClick(field(form), Qt::Key_Return);
    }

    // Only writes the three channel texts; nothing is applied until apply_channels runs or Return
    // is pressed in a channel.
    void set_channels(const QString &r, const QString &g, const QString &b)
    {
        ui().channel(0)->set_text_value(r);
        ui().channel(1)->set_text_value(g);
        ui().channel(2)->set_text_value(b);
    }

    std::vector<HarmonySwatch *> swatches() const
    {
        // Only the strip's direct children count, and callers compare this list index by index
        // with the palette from colors::harmony.
        auto found = ui().harmony_strip()->findChildren<HarmonySwatch *>(Qt::FindDirectChildrenOnly);
        return {found.begin(), found.end()};
    }

    void choose_harmony(const QString &kind)
    {
        const int index = ui().harmony_combo()->findText(kind);
        // ASSERT_GE inside a void helper returns from the helper only, so the calling test keeps
        // running after a missing kind is reported.
        ASSERT_GE(index, 0);
        ui().harmony_combo()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted here to act like a pick from the list.
        emit ui().harmony_combo()->activated(index);
    }
};

// A gray has saturation 0, so its hue is undefined; the previous hue stays in the model, on the
// slider and in the label (169.7°), while the save and the redraw are both scheduled.
TEST_F(ColorTest, applyValue_grayKeepsTheHue)
{
    const double hue = hueloft->h();
    const int knob = ui().hue_slider()->value();
    enter_value("HEX", QStringLiteral("#808080"));
    EXPECT_EQ(hueloft->rgb(), (Rgb{128, 128, 128}));
    EXPECT_EQ(hueloft->h(), hue);
    EXPECT_EQ(hueloft->s(), 0.0);
    // The value is 128 / 255 ≈ 0.50196, which the label shows as 50.2%.
    EXPECT_DOUBLE_EQ(hueloft->v(), 128 / 255.0);
    EXPECT_EQ(ui().hue_slider()->value(), knob);
    EXPECT_EQ(ui().hue_label()->text(), QStringLiteral("Hue 169.7°  •  Saturation 0.0%  •  Value 50.2%"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Selected #808080"));
    EXPECT_TRUE(hueloft->pending_save().isActive());
    EXPECT_TRUE(hueloft->pending_draw.isActive());
}

// The fields are rewritten from the rounded color, not from the typed text: for (0, 127, 255) the
// hue is 60 × (4 − 127/255) ≈ 210.12, so the HSL field shows 210.12 and not 210.
TEST_F(ColorTest, applyValue_hslShowsTheRoundedColorsText)
{
    enter_value("HSL", QStringLiteral("hsl(210, 100%, 50%)"));
    EXPECT_EQ(hueloft->rgb(), (Rgb{0, 127, 255}));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Selected #007FFF"));
    EXPECT_EQ(ui().status_label()->text(), QStringLiteral("Selected #007FFF"));
    EXPECT_EQ(field("HSL")->text(), QStringLiteral("hsl(210.12, 100.00%, 50.00%)"));
    EXPECT_EQ(field("HEX")->text(), QStringLiteral("#007FFF"));
    EXPECT_EQ(field("RGB")->text(), QStringLiteral("rgb(0, 127, 255)"));
    EXPECT_EQ(ui().channel(2)->text_value(), QStringLiteral("255"));
    EXPECT_EQ(ui().preview()->text(), QStringLiteral("#007FFF"));
}

// make() builds a fresh workbench for each row, so rows do not affect one another. The rows show
// that any field takes any form, that surrounding spaces and lowercase hex are accepted, and that
// a bare triple of numbers is read as RGB.
TEST_F(ColorTest, applyValue_anyFormWorksInAnyField)
{
    const std::pair<const char *, const char *> rows[] = {
        {"HEX", "rgb(0, 128, 255)"}, {"RGB", "#0080FF"}, {"HSL", "0 128 255"}, {"HEX", "  #0080ff  "}};
    for (const auto &[form, text] : rows) {
        SCOPED_TRACE(text);
        make();
        enter_value(form, QString::fromLatin1(text));
        EXPECT_EQ(hueloft->rgb(), (Rgb{0, 128, 255}));
        EXPECT_EQ(hueloft->status(), QStringLiteral("Selected #0080FF"));
        EXPECT_EQ(field("HEX")->text(), QStringLiteral("#0080FF"));
    }
}

// Each refused text puts its message in the status and leaves everything else alone: the color,
// the other fields, the preview, and the save timer. An empty text gets the catch-all message.
TEST_F(ColorTest, applyValue_refusedTextChangesNothing)
{
    const std::pair<const char *, QString> rows[] = {
        {"nonsense", colors::CATCH_ALL_MESSAGE},
        {"", colors::CATCH_ALL_MESSAGE},
        {"rgb(300, 0, 0)", colors::CHANNEL_MESSAGE},
        {"hsl(10, 120%, 50%)", colors::PERCENT_MESSAGE},
    };
    for (const auto &[text, message] : rows) {
        SCOPED_TRACE(text);
        make();
        enter_value("RGB", QString::fromLatin1(text));
        EXPECT_EQ(hueloft->status(), message);
        EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
        EXPECT_EQ(field("RGB")->text(), QString::fromLatin1(text)) << "the refused text stays in its field";
        EXPECT_EQ(field("HEX")->text(), QStringLiteral("#8BE8D8"));
        EXPECT_EQ(ui().preview()->text(), QStringLiteral("#8BE8D8"));
        EXPECT_FALSE(hueloft->pending_save().isActive());
    }
}

// The red channel is read first, so "abc" stops the apply before "999" is checked. The status
// therefore holds the reader's message, not the range message.
TEST_F(ColorTest, applyChannels_stopsAtTheFirstRefusedText)
{
    hueloft->set_status(QStringLiteral("before"));
    set_channels(QStringLiteral("abc"), QStringLiteral("999"), QStringLiteral("0"));
    hueloft->apply_channels();
    EXPECT_EQ(hueloft->status(), reader_message(QStringLiteral("abc")));
    EXPECT_NE(hueloft->status(), colors::CHANNEL_MESSAGE);
    EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
    EXPECT_EQ(ui().channel(0)->text_value(), QStringLiteral("abc")) << "texts stay as typed";
    EXPECT_EQ(ui().channel(1)->text_value(), QStringLiteral("999"));
    EXPECT_FALSE(hueloft->pending_save().isActive());
}

// Any number outside 0 to 255 gets the range sentence, including one too large for any integer
// type, so an overflow is reported as a range error and not as unreadable text.
TEST_F(ColorTest, applyChannels_numbersOutOfRangeGiveTheRangeSentence)
{
    const std::array<const char *, 3> rows[] = {
        {"10", "999", "0"}, {"-1", "0", "0"}, {"0", "0", "256"}, {"12345678901234567890123", "0", "0"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row[0]);
        make();
        set_channels(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2]));
        hueloft->apply_channels();
        EXPECT_EQ(hueloft->status(), colors::CHANNEL_MESSAGE);
        EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
    }
}

TEST_F(ColorTest, applyChannels_acceptsLooseNumbersAndRewritesThem)
{
    hueloft->set_status(QStringLiteral("Copied #8BE8D8"));
    set_channels(QStringLiteral(" 12"), QStringLiteral("+5"), QStringLiteral("007"));
    // Return in any one channel applies all three. Each text is then rewritten in plain form, as "
    // 12" becomes "12", "+5" becomes "5" and "007" becomes "7".
    QTest::keyClick(ui().channel(1), Qt::Key_Return);
    EXPECT_EQ(hueloft->rgb(), (Rgb{12, 5, 7}));
    EXPECT_EQ(ui().channel(0)->text_value(), QStringLiteral("12"));
    EXPECT_EQ(ui().channel(1)->text_value(), QStringLiteral("5"));
    EXPECT_EQ(ui().channel(2)->text_value(), QStringLiteral("7"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Copied #8BE8D8")) << "a successful apply writes no status";
    EXPECT_TRUE(hueloft->pending_save().isActive());

    // Digits of other scripts, and underscores between digits.
    set_channels(QStringLiteral("１２８"), QStringLiteral("٦٤"), QStringLiteral("2_5_5"));
    // Fullwidth and Arabic-Indic digits are accepted, and so are underscores between digits:
    // "2_5_5" is read as 255.
    hueloft->apply_channels();
    EXPECT_EQ(hueloft->rgb(), (Rgb{128, 64, 255}));
}

TEST_F(ColorTest, channelArrows_stepTheNumberAndApply)
{
    ChannelSpinBox *red = ui().channel(0);
    // A step applies at once: red goes from 139 to 140 and the color follows without a Return.
    red->stepBy(1);
    EXPECT_EQ(red->text_value(), QStringLiteral("140"));
    EXPECT_EQ(hueloft->rgb(), (Rgb{140, 232, 216}));

    QTest::keyClick(ui().channel(1), Qt::Key_Down);  // the arrow keys step like the arrows
    EXPECT_EQ(hueloft->rgb(), (Rgb{140, 231, 216}));

    // At the top of the range a step changes nothing and applies nothing.
    hueloft->set_rgb({255, 0, 0});
    // The save timer is stopped first, so isActive afterwards reflects only the step that follows.
    hueloft->pending_save().stop();
    red->stepBy(1);
    EXPECT_EQ(red->text_value(), QStringLiteral("255"));
    EXPECT_FALSE(hueloft->pending_save().isActive());

    // Free text is kept until a step replaces it with a number.
    red->set_text_value(QStringLiteral("abc"));
    EXPECT_EQ(red->text_value(), QStringLiteral("abc"));
    // Free text is replaced by a number when stepped: "abc" steps up to 1, and "999" steps down to
    // 254, one below the top of the range.
    red->stepBy(1);
    EXPECT_EQ(red->text_value(), QStringLiteral("1"));
    EXPECT_EQ(hueloft->rgb(), (Rgb{1, 0, 0}));
    red->set_text_value(QStringLiteral("999"));
    red->stepBy(-1);
    EXPECT_EQ(red->text_value(), QStringLiteral("254"));
}

TEST_F(ColorTest, setRgb_withoutSavingStillRedraws)
{
    // Passing false skips the save but not the redraw or the field and slider updates.
    hueloft->set_rgb({0, 128, 255}, false);
    EXPECT_FALSE(hueloft->pending_save().isActive());
    EXPECT_TRUE(hueloft->pending_draw.isActive());
    EXPECT_EQ(ui().value_field("HEX")->text(), QStringLiteral("#0080FF"));
    // The slider counts h × 360000, where h is a fraction of a full turn (as in the 0.5 used
    // below), so one slider unit is a thousandth of a degree.
    EXPECT_EQ(ui().hue_slider()->value(), int(std::lround(hueloft->h() * 360000)));
}

TEST_F(ColorTest, defaultColor_survivesTheConversionBothWays)
{
    hueloft->set_rgb({139, 232, 216});
    hueloft->from_hsv();
    EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
}

// With h 0.5 (180°) and s and v both 0.5, the largest channel is 0.5 × 255 = 127.5, which rounds
// to the even 128. The smallest is 0.25 × 255 = 63.75, which rounds to 64, so green and blue are
// 128 and red is 64.
TEST_F(ColorTest, fromHsv_roundsTiesToEven)
{
    hueloft->current_color().h = 0.5;
    hueloft->current_color().s = 0.5;
    hueloft->current_color().v = 0.5;
    hueloft->from_hsv();
    EXPECT_EQ(hueloft->rgb(), (Rgb{64, 128, 128}));
    EXPECT_EQ(ui().value_field("HEX")->text(), QStringLiteral("#408080"));
    EXPECT_TRUE(hueloft->pending_save().isActive());
}

// Each row gives the color, the background and the text expected in contrast_info. The 4.50 and
// 3.00 rows still fall in the lower rating, so the rating is judged on the unrounded ratio, which
// lies just below 4.5 and 3.
TEST_F(ColorTest, contrast_ratiosAndRatings)
{
    struct Row {
        Rgb color;
        Rgb background;
        const char *text;
    };
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    const Row rows[] = {
        {{0, 0, 0}, white, "21.00:1  ·  AAA normal text"},
        {{255, 255, 255}, white, "1.00:1  ·  Below AA text thresholds"},
        {{139, 232, 216}, white, "1.44:1  ·  Below AA text thresholds"},
        {{139, 232, 216}, black, "14.63:1  ·  AAA normal text"},
        {{0, 128, 255}, white, "3.80:1  ·  AA large text only"},
        {{0, 128, 255}, black, "5.53:1  ·  AA normal text"},
        {{118, 118, 118}, white, "4.54:1  ·  AA normal text"},
        {{119, 119, 119}, white, "4.48:1  ·  AA large text only"},
        {{0, 120, 215}, white, "4.50:1  ·  AA large text only"},
        {{89, 89, 89}, black, "3.00:1  ·  Below AA text thresholds"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        hueloft->set_rgb(row.color);
        hueloft->set_background(row.background);
        EXPECT_EQ(ui().contrast_info()->text(), QString::fromUtf8(row.text));
        // This static_cast holds only if the contrast sample is a PlainLabel, and the colors below
        // are read from it.
        auto *sample = static_cast<PlainLabel *>(ui().contrast_label());
        EXPECT_EQ(sample->background(), QColor(row.background.r, row.background.g, row.background.b));
        EXPECT_EQ(sample->foreground(), QColor(row.color.r, row.color.g, row.color.b));
    }
}

TEST_F(ColorTest, backgroundButtons_changeOnlyThePreview)
{
    hueloft->set_status(QStringLiteral("before"));
    QPushButton *black = nullptr;
    QPushButton *white = nullptr;
    // The buttons are found by their captions, so renaming a caption makes the ASSERT below fail.
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("Black background"))
            black = b;
        if (b->text() == QStringLiteral("White background"))
            white = b;
    }
    ASSERT_TRUE(black && white);
    black->click();
    // A background change sets only the preview's background: the status stays "before" and no
    // save is scheduled.
    EXPECT_EQ(hueloft->background, (Rgb{0, 0, 0}));
    EXPECT_EQ(ui().contrast_info()->text(), QStringLiteral("14.63:1  ·  AAA normal text"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("before"));
    EXPECT_FALSE(hueloft->pending_save().isActive());
    // The background stays while the color changes.
    hueloft->set_rgb({0, 128, 255});
    EXPECT_EQ(ui().contrast_info()->text(), QStringLiteral("5.53:1  ·  AA normal text"));
    white->click();
    EXPECT_EQ(ui().contrast_info()->text(), QStringLiteral("3.80:1  ·  AA large text only"));
}

TEST_F(ColorTest, harmonyStrip_holdsOneSwatchPerColorOfTheKind)
{
    // Each kind is listed with the number of swatches it must produce.
    const std::pair<const char *, size_t> kinds[] = {{"Analogous", 3},       {"Complementary", 2},
                                                     {"Triadic", 3},         {"Split complementary", 3},
                                                     {"Tetradic", 4},        {"Shades & tints", 5}};
    for (const auto &[kind, count] : kinds) {
        SCOPED_TRACE(kind);
        choose_harmony(QString::fromLatin1(kind));
        EXPECT_EQ(hueloft->harmony_var, QString::fromLatin1(kind));
        const auto shown = swatches();
        // The expected colors come from colors::harmony itself, so the test checks that the strip
        // matches the library rather than fixed values.
        const Palette expected = colors::harmony(hueloft->rgb(), hueloft->harmony_var);
        ASSERT_EQ(shown.size(), count);
        ASSERT_EQ(expected.size(), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(shown[i]->color(), QColor(expected[i].r, expected[i].g, expected[i].b));
    }
    // Choosing a harmony kind changes neither the color nor the save timer.
    EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216})) << "choosing a kind leaves the color alone";
    EXPECT_FALSE(hueloft->pending_save().isActive());
}

TEST_F(ColorTest, harmonySwatch_clickSelectsItsColorAndRebuildsTheStrip)
{
    const auto before = swatches();
    ASSERT_EQ(before.size(), 3u);
    // The color and a QPointer are taken before the click, because the clicked swatch is removed
    // while its click is still being handled.
    const QColor clicked = before[2]->color();
    QPointer<HarmonySwatch> old = before[2];
    hueloft->set_status(QStringLiteral("before"));

    QTest::mouseClick(before[2], Qt::LeftButton);  // the swatch goes away inside its own click

    const Rgb chosen{clicked.red(), clicked.green(), clicked.blue()};
    // A swatch click selects its color without writing a status, schedules a save, and rebuilds
    // the strip from the new color.
    EXPECT_EQ(hueloft->rgb(), chosen);
    EXPECT_EQ(hueloft->status(), QStringLiteral("before"));
    EXPECT_TRUE(hueloft->pending_save().isActive());
    const auto after = swatches();
    ASSERT_EQ(after.size(), 3u);
    const Palette expected = colors::harmony(chosen, u"Analogous");
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i]->color(), QColor(expected[i].r, expected[i].g, expected[i].b));

    // The old swatch is only scheduled for deletion; posting DeferredDelete events here is what
    // lets the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(ColorTest, harmonySwatch_ofTheCurrentColorStillRebuildsAndSaves)
{
    const auto before = swatches();
    ASSERT_EQ(before.size(), 3u);
    // The middle analogous swatch is the current color itself, so clicking it changes no channel.
    HarmonySwatch *same = before[1];  // an analogous harmony has the color itself in the middle
    ASSERT_EQ(same->color(), QColor(139, 232, 216));
    same->click();
    EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
    EXPECT_TRUE(hueloft->pending_save().isActive());
    const auto after = swatches();
    ASSERT_EQ(after.size(), 3u);
    // Even without a color change, the strip is rebuilt, so none of the new swatch pointers
    // matches an old one.
    for (HarmonySwatch *swatch : after)
        EXPECT_TRUE(std::find(before.begin(), before.end(), swatch) == before.end());
}
