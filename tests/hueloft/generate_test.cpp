// Generating and naming colors in the window: the current color's name, names on the
// swatches and in the copied palette, the tints and shades row, blends, the nearest color
// that passes contrast, and the colors picked from the screen lately.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/swatches.h"
#include "scripted_screen_picker.h"

#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QSpinBox>
#include <QTest>

namespace {

// Status expected when an operation would push the palette past 128 colors.
const QString LIMIT = QStringLiteral("Palette limit: 128 colors. Remove a swatch or start another palette.");

class GenerateTest : public WorkbenchTest {
protected:
    QLabel *color_name() const { return ui().named<QLabel>(QStringLiteral("color_name")); }
    QLabel *hue_family() const { return ui().named<QLabel>(QStringLiteral("hue_family")); }
    QPushButton *nearest() const { return ui().named<QPushButton>(QStringLiteral("nearest_button")); }
    QPushButton *blend_button() const { return ui().named<QPushButton>(QStringLiteral("blend_button")); }
    QSpinBox *blend_steps() const { return ui().named<QSpinBox>(QStringLiteral("blend_steps")); }
    QPushButton *add_scale() const { return ui().named<QPushButton>(QStringLiteral("add_scale_button")); }

    // The buttons of a strip, in their order along it.
    std::vector<HarmonySwatch *> strip(const QString &object_name) const
    {
        // Walks the strip's layout in index order and keeps only HarmonySwatch widgets, so spacers
        // and other items are skipped.
        std::vector<HarmonySwatch *> swatches;
        QLayout *layout = ui().named(object_name)->layout();
        for (int i = 0; i < layout->count(); ++i)
            if (auto *swatch = dynamic_cast<HarmonySwatch *>(layout->itemAt(i)->widget()))
                swatches.push_back(swatch);
        return swatches;
    }

    static QString accessible(QWidget *widget, QAccessible::Text text = QAccessible::Name)
    {
        // Reads the text through the accessibility interface, which is what assistive tools see,
        // rather than the widget's own properties.
        return QAccessible::queryAccessibleInterface(widget)->text(text);
    }

    void show()
    {
        // Visibility checks and focus moves need a shown, active window with its events processed.
        root->resize(1220, 920);
        root->show();
        QApplication::setActiveWindow(root.get());
        QCoreApplication::processEvents();
    }

    // Picks each color from the screen through a scripted picker.
    void pick(const Palette &colors)
    {
        // Ownership of the picker moves into hueloft, so a raw pointer is kept to script and
        // answer it.
        auto scripted = std::make_unique<ScriptedScreenPicker>();
        ScriptedScreenPicker *picker = scripted.get();
        hueloft->screen_picker = std::move(scripted);
        for (const Rgb &color : colors) {
            // Each pick queues one outcome. answer() delivers it and must report that a request
            // was pending.
            picker->outcomes = {ScreenPick::picked(color)};
            hueloft->pick_screen();
            ASSERT_TRUE(picker->answer());
        }
    }

    Palette filled(int count) const
    {
        Palette palette;
        // Color i is {i, 255 - i, 100}, for example {5, 250, 100} and {24, 231, 100}, so every
        // entry is distinct.
        for (int i = 0; i < count; ++i)
            palette.push_back({i, 255 - i, 100});
        return palette;
    }
};

}  // namespace

TEST_F(GenerateTest, name_underThePreview_exactOrApproximateWithItsHueFamily)
{
    const struct {
        Rgb color;
        QString shown;
    } rows[] = {
        {{127, 255, 212}, QStringLiteral("Aquamarine")},   // a CSS color, exactly
        {{255, 255, 255}, QStringLiteral("White")},
        {{139, 232, 216}, QStringLiteral("≈ ") + colors::name_text(colors::color_name({139, 232, 216}))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown.toStdString());
        hueloft->set_rgb(row.color);
        EXPECT_EQ(color_name()->text(), row.shown);
        EXPECT_EQ(hue_family()->text(), colors::hue_family(row.color));
        EXPECT_EQ(hue_family()->property("variant").toString(), QStringLiteral("Muted"));
        // The preview's accessible description joins the shown name and the hue family with a
        // comma.
        EXPECT_EQ(accessible(ui().preview(), QAccessible::Description), row.shown + QStringLiteral(", ") + hue_family()->text());
    }
    EXPECT_FALSE(colors::color_name({139, 232, 216}).exact) << "the default color has no exact name";
    // The name follows the real color under the vision preview too.
    hueloft->set_vision(colors::Vision::achromatopsia);
    hueloft->set_rgb({127, 255, 212});
    EXPECT_EQ(color_name()->text(), QStringLiteral("Aquamarine"));
}

TEST_F(GenerateTest, swatches_endTheirNamesAndTooltipsWithTheColorsName)
{
    // Accessible names and tooltips use the color name in lowercase.
    const QString first_name = colors::color_name({139, 232, 216}).name.toLower();
    QWidget *first = hueloft->shelf_swatch(0);
    EXPECT_EQ(accessible(first), QStringLiteral("Swatch 1 of 5, #8BE8D8, ") + first_name);
    EXPECT_TRUE(first->toolTip().startsWith(QStringLiteral("#8BE8D8, ") + first_name + u'\n'));
    EXPECT_TRUE(first->toolTip().endsWith(QStringLiteral("Alt+Left and Alt+Right move it.")));

    // The harmony strip shows one swatch per harmony color of the current color, in the same
    // order.
    const Palette harmony = colors::harmony(hueloft->rgb(), hueloft->harmony_var);
    const std::vector<HarmonySwatch *> swatches = strip(QStringLiteral("harmony_strip"));
    ASSERT_EQ(swatches.size(), harmony.size());
    for (std::size_t i = 0; i < harmony.size(); ++i) {
        const QString hex = colors::rgb_hex(harmony[i]), name = colors::color_name(harmony[i]).name.toLower();
        EXPECT_EQ(swatches[i]->accessibleName(),
                  QStringLiteral("Harmony swatch %1 of %2, %3, %4").arg(i + 1).arg(harmony.size()).arg(hex, name));
        EXPECT_EQ(swatches[i]->toolTip(), hex + QStringLiteral(", ") + name);
    }
    // A replaced color renames its swatch.
    hueloft->select_swatch(0);
    hueloft->set_rgb({127, 255, 212});
    hueloft->replace_color();
    EXPECT_EQ(accessible(hueloft->shelf_swatch(0)), QStringLiteral("Swatch 1 of 5, #7FFFD4, aquamarine"));
}

TEST_F(GenerateTest, copyFormatName_copiesNameAndHexLinesThatPasteBack)
{
    QComboBox *forms = ui().format_combo();
    // The Name form must sit after the CSS form in the drop-down.
    const int at = forms->findText(QStringLiteral("Name"));
    ASSERT_GT(at, forms->findText(QStringLiteral("CSS"))) << "after the other forms";
    forms->setCurrentIndex(at);
    set_colors(*hueloft, {{127, 255, 212}, {255, 255, 255}, {139, 232, 216}});
    hueloft->copy_palette();
    // One "Name #HEX" per line, newline-separated with no trailing newline; an approximate name
    // appears without the "≈ " mark.
    EXPECT_EQ(clip->text(), QStringLiteral("Aquamarine #7FFFD4\nWhite #FFFFFF\n") +
                                colors::name_text(colors::color_name({139, 232, 216})) + QStringLiteral(" #8BE8D8"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Copied 3 colors as Name."));
    // What it copies pastes back as the same colors.
    hueloft->paste_palette();
    EXPECT_EQ(hueloft->colors(), (Palette{{127, 255, 212}, {255, 255, 255}, {139, 232, 216},
                                          {127, 255, 212}, {255, 255, 255}, {139, 232, 216}}));
    // The drop-down is the palette's: one color copies as its hex, whatever the form.
    hueloft->set_rgb({127, 255, 212});
    // Copying the selected color always gives its hex, whatever the palette format drop-down says.
    hueloft->copy_selected();
    EXPECT_EQ(clip->text(), QStringLiteral("#7FFFD4"));
}

TEST_F(GenerateTest, scale_elevenLabelledStepsWithTheCurrentColorPinned)
{
    // Light, dark, middle gray and saturated red cover different positions of the pin in the
    // scale.
    for (const Rgb color : {Rgb{139, 232, 216}, Rgb{16, 21, 31}, Rgb{128, 128, 128}, Rgb{255, 0, 0}}) {
        SCOPED_TRACE(colors::rgb_hex(color).toStdString());
        hueloft->set_rgb(color);
        const std::array<Rgb, 11> scale = colors::tint_shade_scale(color);
        // scale_pin is the index in the scale where the current color itself sits, and only that
        // step is marked current.
        const int pin = colors::scale_pin(color);
        const std::vector<HarmonySwatch *> steps = strip(QStringLiteral("scale_strip"));
        ASSERT_EQ(steps.size(), 11u);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const QString step = QString::number(colors::SCALE_STEPS[i]);
            EXPECT_EQ(steps[i]->label(), step);
            EXPECT_EQ(steps[i]->color(), QColor(scale[i].r, scale[i].g, scale[i].b));
            EXPECT_EQ(steps[i]->is_current(), int(i) == pin);
            EXPECT_EQ(steps[i]->accessibleName(),
                      QStringLiteral("Step %1, %2, %3")
                          .arg(step, colors::rgb_hex(scale[i]), colors::color_name(scale[i]).name.toLower()));
        }
        // The pinned step holds the current color exactly, not an approximation of it.
        EXPECT_EQ(scale[std::size_t(pin)], color);
    }
    // A step clicked becomes the current color; the scale follows it.
    hueloft->set_rgb({139, 232, 216});
    const Rgb lightest = colors::tint_shade_scale({139, 232, 216})[0];
    // Clicking the lightest step makes it the current color, and the pin moves to wherever that
    // color falls in its own scale.
    QTest::mouseClick(strip(QStringLiteral("scale_strip"))[0], Qt::LeftButton);
    EXPECT_EQ(hueloft->rgb(), lightest);
    EXPECT_EQ(strip(QStringLiteral("scale_strip"))[std::size_t(colors::scale_pin(lightest))]->is_current(), true);
    // The current color changed, so a save is pending, but the palette is untouched.
    EXPECT_TRUE(hueloft->pending_save().isActive());
    EXPECT_EQ(hueloft->colors().size(), 5u) << "no palette change";
}

TEST_F(GenerateTest, addScale_elevenColorsInOneStepAllOrNothingUnderTheLimit)
{
    const Palette before = hueloft->colors();
    const std::array<Rgb, 11> scale = colors::tint_shade_scale(hueloft->rgb());
    // The eleven scale colors are appended in order as a single undo step.
    add_scale()->click();
    Palette expected = before;
    expected.insert(expected.end(), scale.begin(), scale.end());
    EXPECT_EQ(hueloft->colors(), expected);
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);
    hueloft->undo();
    EXPECT_EQ(hueloft->colors(), before);

    // 117 + 11 = 128 fits exactly; 118 + 11 = 129 is refused whole, adding no colors and no undo
    // entry.
    for (const int size : {117, 118}) {
        SCOPED_TRACE(size);
        set_colors(*hueloft, filled(size));
        clear_undo_stack(*hueloft);
        hueloft->add_scale();
        const bool fits = size + 11 <= MAX_SWATCHES;
        EXPECT_EQ(hueloft->colors().size(), std::size_t(fits ? 128 : size));
        EXPECT_EQ(hueloft->undo_stack().size(), fits ? 1u : 0u);
        if (!fits) {
            EXPECT_EQ(hueloft->status(), LIMIT);
        }
    }
}

TEST_F(GenerateTest, blend_fromTheSelectedSwatchToTheCurrentColor)
{
    ASSERT_NE(blend_steps(), nullptr);
    // Blend steps default to 5 and range from 2 to 16.
    EXPECT_EQ(blend_steps()->value(), 5);
    EXPECT_EQ(blend_steps()->minimum(), 2);
    EXPECT_EQ(blend_steps()->maximum(), 16);

    // Nothing selected: the button is off, and the operation says why and changes nothing.
    EXPECT_FALSE(blend_button()->isEnabled());
    const Palette before = hueloft->colors();
    hueloft->blend_to_current();
    EXPECT_EQ(hueloft->colors(), before);
    EXPECT_TRUE(hueloft->undo_stack().empty());
    EXPECT_EQ(hueloft->status(), QStringLiteral("Select a swatch to blend from first."));

    // Selecting a swatch enables the button; the blend runs from that swatch's color to the
    // current color.
    hueloft->select_swatch(4);   // #10151F
    EXPECT_TRUE(blend_button()->isEnabled());
    hueloft->set_rgb({255, 255, 255});
    blend_steps()->setValue(3);
    blend_button()->click();
    Palette expected = before;
    // Three steps from #10151F to white, appended after the palette, with the endpoints exactly
    // the two colors.
    const Palette blend = colors::blend({16, 21, 31}, {255, 255, 255}, 3);
    expected.insert(expected.end(), blend.begin(), blend.end());
    EXPECT_EQ(hueloft->colors(), expected);
    EXPECT_EQ(hueloft->colors().front(), before.front());
    EXPECT_EQ(blend.front(), (Rgb{16, 21, 31}));
    EXPECT_EQ(blend.back(), (Rgb{255, 255, 255}));
    EXPECT_EQ(hueloft->undo_stack().size(), 1u);

    // Over the limit: refused whole.
    set_colors(*hueloft, filled(120));
    set_selected_index(*hueloft, 0);
    clear_undo_stack(*hueloft);
    blend_steps()->setValue(16);
    hueloft->blend_to_current();
    EXPECT_EQ(hueloft->colors().size(), 120u);
    EXPECT_EQ(hueloft->status(), LIMIT);
    EXPECT_TRUE(hueloft->undo_stack().empty());
    blend_steps()->setValue(8);
    hueloft->blend_to_current();
    EXPECT_EQ(hueloft->colors().size(), 128u);
}

TEST_F(GenerateTest, nearestPassing_offeredWhenTheColorFailsAndAppliedByTheButton)
{
    // Shown so isVisible() reflects the button's own state rather than a hidden window.
    show();
    // #8BE8D8 on white fails AA.
    const QString info = ui().contrast_info()->text();
    ASSERT_TRUE(info.endsWith(QStringLiteral("Below AA text thresholds")));
    // 4.5:1 is the AA ratio used for the first offer.
    const std::optional<Rgb> aa = colors::nearest_passing({139, 232, 216}, {255, 255, 255}, 4.5);
    ASSERT_TRUE(aa);
    EXPECT_TRUE(nearest()->isVisible());
    EXPECT_TRUE(nearest()->isEnabled());
    EXPECT_EQ(nearest()->text(), QStringLiteral("Nearest AA: ") + colors::rgb_hex(*aa));
    EXPECT_EQ(accessible(nearest()), nearest()->text());
    nearest()->click();
    EXPECT_EQ(hueloft->rgb(), *aa);
    EXPECT_GE(colors::contrast(*aa, {255, 255, 255}), 4.5);
    EXPECT_TRUE(ui().contrast_info()->text().contains(QStringLiteral("AA normal text")));
    // Applying the nearest color changes only the current color, so nothing goes on the undo
    // stack.
    EXPECT_EQ(hueloft->undo_stack().size(), 0u) << "no palette change";

    // Passing AA but not AAA: the next level is offered.
    const std::optional<Rgb> aaa = colors::nearest_passing(*aa, {255, 255, 255}, 7);
    ASSERT_TRUE(aaa);
    EXPECT_EQ(nearest()->text(), QStringLiteral("Nearest AAA: ") + colors::rgb_hex(*aaa));
    nearest()->click();
    EXPECT_EQ(hueloft->rgb(), *aaa);
    EXPECT_FALSE(nearest()->isVisible()) << "nothing to fix at AAA";

    // Against a middle gray no color reaches 7:1: the button says so and does nothing.
    hueloft->set_rgb({0, 0, 0});
    hueloft->set_background({128, 128, 128});
    EXPECT_TRUE(nearest()->isVisible());
    EXPECT_FALSE(nearest()->isEnabled());
    EXPECT_EQ(nearest()->text(), QStringLiteral("Nearest AAA: none"));
    EXPECT_EQ(nearest()->toolTip(), QStringLiteral("No color of this hue reaches 7.0:1 against #808080. Try another background."));
    hueloft->apply_nearest();
    EXPECT_EQ(hueloft->rgb(), (Rgb{0, 0, 0}));
    // The background buttons stay where they were whether the button shows or not.
    const QPoint white_at = ui().white_button()->pos();
    hueloft->set_background({255, 255, 255});
    EXPECT_FALSE(nearest()->isVisible());
    EXPECT_EQ(ui().white_button()->pos(), white_at);
}

TEST_F(GenerateTest, recentPicks_newestFirstDistinctAtMostTwenty)
{
    EXPECT_TRUE(strip(QStringLiteral("recent_strip")).empty());
    // Picking {4, 5, 6} again moves it to the front instead of adding a second copy.
    pick({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {4, 5, 6}});
    EXPECT_EQ(hueloft->recent_picks(), (Palette{{4, 5, 6}, {7, 8, 9}, {1, 2, 3}}));
    std::vector<HarmonySwatch *> swatches = strip(QStringLiteral("recent_strip"));
    ASSERT_EQ(swatches.size(), 3u);
    EXPECT_EQ(swatches[0]->accessibleName(),
              QStringLiteral("Recent pick 1 of 3, #040506, ") + colors::color_name({4, 5, 6}).name.toLower());
    EXPECT_EQ(swatches[2]->color(), QColor(1, 2, 3));

    // A click makes it the current color, without changing the list.
    QTest::mouseClick(swatches[2], Qt::LeftButton);
    EXPECT_EQ(hueloft->rgb(), (Rgb{1, 2, 3}));
    EXPECT_EQ(hueloft->recent_picks().size(), 3u);

    // A cancel adds nothing; twenty are kept.
    auto scripted = std::make_unique<ScriptedScreenPicker>();
    ScriptedScreenPicker *picker = scripted.get();
    hueloft->screen_picker = std::move(scripted);
    // A cancelled pick adds nothing to the list.
    picker->outcomes = {ScreenPick::cancelled()};
    hueloft->pick_screen();
    picker->answer();
    EXPECT_EQ(hueloft->recent_picks().size(), 3u);
    // 3 earlier picks plus 25 new ones, all distinct, leave the newest 20: filled colors 24 down
    // to 5.
    pick(filled(25));
    ASSERT_EQ(hueloft->recent_picks().size(), std::size_t(MAX_RECENT_PICKS));
    EXPECT_EQ(hueloft->recent_picks().front(), (Rgb{24, 231, 100}));
    EXPECT_EQ(hueloft->recent_picks().back(), (Rgb{5, 250, 100}));
    EXPECT_EQ(strip(QStringLiteral("recent_strip")).size(), 20u);
}

TEST_F(GenerateTest, visionPreview_drawsTheNewStripsAsSimulated)
{
    // A red pick and a green current color give both strips something that protanopia visibly
    // changes.
    pick({{200, 40, 40}});
    hueloft->set_rgb({30, 160, 90});
    hueloft->set_vision(colors::Vision::protanopia);
    const auto seen = [&](const Rgb &color) {
        const Rgb shown = hueloft->shown(color);
        return QColor(shown.r, shown.g, shown.b);
    };
    // Guards that the simulation changes the red, so the strip comparison can show the simulation
    // is actually applied.
    ASSERT_NE(seen({200, 40, 40}), QColor(200, 40, 40));
    EXPECT_EQ(strip(QStringLiteral("recent_strip"))[0]->color(), seen({200, 40, 40}));
    const std::array<Rgb, 11> scale = colors::tint_shade_scale({30, 160, 90});
    for (std::size_t i = 0; i < scale.size(); ++i)
        EXPECT_EQ(strip(QStringLiteral("scale_strip"))[i]->color(), seen(scale[i])) << i;
    // The names stay the real colors'.
    EXPECT_TRUE(strip(QStringLiteral("recent_strip"))[0]->accessibleName().contains(QStringLiteral("#C82828")));
}

TEST_F(GenerateTest, recentPicks_keptInTheWorkspaceOnlyWhenThereAreAny)
{
    // None: the workspace is written as before, without the member.
    ASSERT_TRUE(hueloft->save_state());
    const QByteArray plain = read_bytes(state_file());
    EXPECT_EQ(QString::fromUtf8(plain), colors::encode_workspace(hueloft->name(), hueloft->colors(), hueloft->rgb()));
    EXPECT_FALSE(plain.contains("recent"));

    pick({{1, 2, 3}, {4, 5, 6}});
    ASSERT_TRUE(hueloft->save_state());
    const QByteArray saved = read_bytes(state_file());
    EXPECT_EQ(QString::fromUtf8(saved), colors::encode_workspace(hueloft->name(), hueloft->colors(), hueloft->rgb(), {},
                                                                 {{4, 5, 6}, {1, 2, 3}}));
    EXPECT_EQ(colors::decode_workspace(QString::fromUtf8(saved)).recent, (Palette{{4, 5, 6}, {1, 2, 3}}));

    // A new start shows them again, and a list with repeats or too many is tidied.
    make();
    EXPECT_EQ(hueloft->recent_picks(), (Palette{{4, 5, 6}, {1, 2, 3}}));
    EXPECT_EQ(strip(QStringLiteral("recent_strip")).size(), 2u);
    Palette long_list = filled(30);
    // A copy of the first entry is inserted at index 1, giving 31 entries with one repeat.
    // Dropping the repeat and keeping 20 makes entry 1 equal long_list[2].
    long_list.insert(long_list.begin() + 1, long_list.front());
    write_bytes(state_file(), colors::encode_workspace(QStringLiteral("Mine"), {{1, 1, 1}}, {1, 1, 1}, {}, long_list).toUtf8());
    make();
    ASSERT_EQ(hueloft->recent_picks().size(), 20u);
    EXPECT_EQ(hueloft->recent_picks()[1], long_list[2]);
}

TEST_F(GenerateTest, newStrips_takeArrowsHomeAndEndLikeTheHarmonyStrip)
{
    // Shown so keyboard focus can actually move between swatches.
    show();
    pick({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    for (const QString &name : {QStringLiteral("scale_strip"), QStringLiteral("recent_strip")}) {
        SCOPED_TRACE(name.toStdString());
        std::vector<HarmonySwatch *> swatches = strip(name);
        swatches[0]->setFocus(Qt::TabFocusReason);
        // Right moves to the next swatch and End to the last. Right on the last swatch stays put,
        // and Home returns to the first.
        QTest::keyClick(swatches[0], Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), swatches[1]);
        QTest::keyClick(swatches[1], Qt::Key_End);
        EXPECT_EQ(QApplication::focusWidget(), swatches.back());
        QTest::keyClick(swatches.back(), Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), swatches.back());
        QTest::keyClick(swatches.back(), Qt::Key_Home);
        EXPECT_EQ(QApplication::focusWidget(), swatches[0]);
    }
}
