// Perceptual color in the window: the OKLCH row and the routing of typed and pasted text,
// the contrast background taken from a swatch, and the vision preview.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QAccessible>
#include <QTest>

namespace {

// The suffix a status gains when an entered color lies outside sRGB and was mapped into it.
const QString MAPPED = QStringLiteral(" (outside sRGB: mapped to the nearest color)");

// For comparing pixels and label colors with an Rgb.
QColor qcolor(const Rgb &c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// Helpers to find controls, enter values, choose a vision and read the shelf fills.
class PerceptualTest : public WorkbenchTest {
protected:
    // The value field for one form, such as "HEX" or "OKLCH".
    QLineEdit *field(const char *form) const { return ui().value_field(QString::fromLatin1(form)); }

    // The control with this accessible name.
    template <typename W>
    W *named(const char *name) const
    {
        // The first child of type W with exactly this accessible name.
        for (W *w : root->findChildren<W *>())
            if (w->accessibleName() == QLatin1String(name))
                return w;
        // A failure that does not stop the test; callers check for null before using the result.
        ADD_FAILURE() << "no control named " << name;
        return nullptr;
    }

    void enter_value(const char *form, const QString &text)
    {
        field(form)->setText(text);
        // The value is committed by Return in the field, as a user would do it.
        QTest::keyClick(field(form), Qt::Key_Return);
    }

    void choose_vision(const char *text)
    {
        const int index = ui().vision_combo()->findText(QString::fromLatin1(text));
        ASSERT_GE(index, 0) << text;
        ui().vision_combo()->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // it is emitted here to act like one.
        emit ui().vision_combo()->activated(index);
    }

    std::vector<QPushButton *> shelf() const
    {
        std::vector<QPushButton *> buttons;
        QLayout *layout = ui().palette_inner()->layout();
        // Only buttons are listed; layout items without a widget give null and are skipped.
        for (int i = 0; i < layout->count(); ++i)
            if (auto *button = qobject_cast<QPushButton *>(layout->itemAt(i)->widget()))
                buttons.push_back(button);
        return buttons;
    }

    // The fill of a shelf swatch: inside its 2-pixel ring and its border of 1 or 3 pixels, at
    // the bottom, clear of its text and its marks.
    QColor shelf_fill(int index) const
    {
        const QImage image = shelf()[std::size_t(index)]->grab().toImage();
        // The bottom centre, 7 pixels up: below the label text and clear of the corner marks.
        return image.pixelColor(image.width() / 2, image.height() - 7);
    }

    void show_window()
    {
        root->show();
        QApplication::setActiveWindow(root.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
};

TEST_F(PerceptualTest, oklchRow_showsAndCopiesTheCurrentColor)
{
    QLineEdit *oklch = named<QLineEdit>("OKLCH value");
    ASSERT_TRUE(oklch);
    EXPECT_EQ(oklch, field("OKLCH"));
    // At start the row shows the initial color, #8BE8D8.
    EXPECT_EQ(oklch->text(), colors::oklch_text({139, 232, 216}));
    hueloft->set_rgb({255, 0, 0});
    EXPECT_EQ(oklch->text(), QStringLiteral("oklch(0.62796 0.25768 29.23)"));
    hueloft->set_rgb({119, 119, 119});
    // A gray has zero chroma, so its hue is written as none.
    EXPECT_EQ(oklch->text(), QStringLiteral("oklch(0.56926 0.00000 none)"));

    QPushButton *copy = named<QPushButton>("Copy OKLCH");
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(clip->text(), QStringLiteral("oklch(0.56926 0.00000 none)"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Copied oklch(0.56926 0.00000 none)"));
}

// Any value field takes any color syntax, and OKLCH text entered anywhere reaches the same parser.
TEST_F(PerceptualTest, valueFields_routeOklchTextAndReportMappedColors)
{
    struct Row { const char *form; QString text; QString status; std::optional<Rgb> color; };
    // The rows check trimming of an ideographic space, letter case, a percent lightness, deg hues,
    // mapping into sRGB, and one refusal each for a missing hue, an alpha value, a color name and
    // text before the function.
    const Row rows[] = {
        {"OKLCH", "oklch(0.62796 0.25768 29.23)", "Selected #FF0000", Rgb{255, 0, 0}},
        {"HEX", " \u3000OKLAB(0.62796 0.22486 0.12585) ", "Selected #FF0000", Rgb{255, 0, 0}},
        {"RGB", "OkLcH(61.517% 0.21082 256.1deg)", "Selected #0080FF", Rgb{0, 128, 255}},
        {"HSL", "oklch(0.7 0.4 150)", "Selected #00C248" + MAPPED, Rgb{0, 194, 72}},
        {"OKLCH", "oklch(0.5 0.3 30)", "Selected #C30000" + MAPPED, Rgb{195, 0, 0}},
        {"OKLCH", "#0080FF", "Selected #0080FF", Rgb{0, 128, 255}},
        {"OKLCH", "hsl(210, 100%, 50%)", "Selected #007FFF", Rgb{0, 127, 255}},
        {"OKLCH", "oklch(0.5 0.1)", colors::OKLCH_MESSAGE, std::nullopt},
        {"HEX", "oklab(0.5 0.1 0.1 / 50%)", colors::OPAQUE_MESSAGE, std::nullopt},
        {"OKLCH", "red", colors::CATCH_ALL_MESSAGE, std::nullopt},
        {"OKLCH", "x oklch(0.5 0.1 30)", colors::CATCH_ALL_MESSAGE, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Each row starts from {1, 2, 3} with no save pending, so a refusal can be checked for
        // leaving both as they are.
        hueloft->set_rgb({1, 2, 3}, false);
        hueloft->pending_save().stop();
        enter_value(row.form, row.text);
        EXPECT_EQ(hueloft->status(), row.status);
        if (row.color) {
            EXPECT_EQ(hueloft->rgb(), *row.color);
            // A success also rewrites the OKLCH row from the resulting color.
            EXPECT_EQ(field("OKLCH")->text(), colors::oklch_text(*row.color));
            EXPECT_TRUE(hueloft->pending_save().isActive());
        } else {
            // A refusal changes nothing: the color, the typed text and the save timer stay.
            EXPECT_EQ(hueloft->rgb(), (Rgb{1, 2, 3}));
            // A refused entry keeps the typed text in its field.
            EXPECT_EQ(field(row.form)->text(), row.text);
            EXPECT_FALSE(hueloft->pending_save().isActive());
        }
    }
}

TEST_F(PerceptualTest, pasteAndDrop_readOklchText)
{
    struct Row { QString clipboard; QString status; Rgb color; };
    // The rows share one window: the refused last row keeps {23, 145, 237}, the color the row
    // before it pasted.
    const Row rows[] = {
        {"oklch(0.62796 0.25768 29.23)", "Pasted #FF0000", {255, 0, 0}},
        {"oklch(0.4 0.5 300)", "Pasted #6000AF" + MAPPED, {96, 0, 175}},
        {"#1791ED", "Pasted #1791ED", {23, 145, 237}},
        {"oklch(0.4 0.5 300 / 0)", colors::OPAQUE_MESSAGE, {23, 145, 237}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.clipboard.toStdString());
        clip->set_text(row.clipboard);
        hueloft->paste_color();
        EXPECT_EQ(hueloft->status(), row.status);
        EXPECT_EQ(hueloft->rgb(), row.color);
    }
    // A color text dropped on the window takes the same road.
    hueloft->paste_color_text(QStringLiteral("oklch(0.9 0.3 265)"));
    // Lightness 0.9 with chroma 0.3 is out of gamut, so the mapped suffix is expected here too.
    EXPECT_EQ(hueloft->status(), "Pasted #C8DEFF" + MAPPED);
    EXPECT_EQ(hueloft->rgb(), (Rgb{200, 222, 255}));
}

TEST_F(PerceptualTest, swatchBackground_takesTheSelectedSwatchAndKeepsIt)
{
    QPushButton *button = named<QPushButton>("Selected swatch background");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Selected swatch"));
    // Disabled until a swatch is selected.
    EXPECT_FALSE(button->isEnabled());   // nothing selected at start

    hueloft->select_swatch(4);   // #10151F
    // The current color differs from the swatch, so foreground and background can be told apart.
    hueloft->set_rgb({139, 232, 216});
    ASSERT_TRUE(button->isEnabled());
    // A known status and a stopped timer show that pressing the button sets neither.
    hueloft->set_status(QStringLiteral("before"));
    hueloft->pending_save().stop();
    button->click();
    const Rgb dark{16, 21, 31};
    EXPECT_EQ(hueloft->background, dark);
    auto *sample = static_cast<PlainLabel *>(ui().contrast_label());
    EXPECT_EQ(sample->background(), qcolor(dark));
    EXPECT_EQ(sample->foreground(), QColor(139, 232, 216));
    // The ratio is shown with two decimals and then its rating.
    EXPECT_EQ(ui().contrast_info()->text(),
              colors::fixed(colors::contrast({139, 232, 216}, dark), 2) + QStringLiteral(":1  ·  AAA normal text"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("before"));
    EXPECT_FALSE(hueloft->pending_save().isActive());

    // Replacing or removing the swatch leaves the background as it is.
    hueloft->replace_color();
    EXPECT_EQ(hueloft->background, dark);
    hueloft->remove_color();
    // Removing the selected swatch leaves nothing selected, so the button goes disabled.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(hueloft->background, dark);
    hueloft->undo();   // brings the selection back
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(hueloft->background, dark);

    // Until another background button is pressed.
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("White background"))
            b->click();
    EXPECT_EQ(hueloft->background, (Rgb{255, 255, 255}));
}

TEST_F(PerceptualTest, visionPreview_drawsSimulatedColorsAndNamesLookAlikes)
{
    ASSERT_EQ(named<QComboBox>("Vision preview"), ui().vision_combo());
    QStringList items;
    for (int k = 0; k < ui().vision_combo()->count(); ++k)
        items << ui().vision_combo()->itemText(k);
    // Five entries, with normal vision first and current at start.
    EXPECT_EQ(items, (QStringList{"Normal vision", "Protanopia", "Deuteranopia", "Tritanopia", "Achromatopsia"}));
    EXPECT_EQ(ui().vision_combo()->currentText(), QStringLiteral("Normal vision"));

    // The default palette has no look-alikes under protanopia.
    choose_vision("Protanopia");
    EXPECT_EQ(hueloft->status(), QStringLiteral("No two swatches look alike with protanopia."));
    choose_vision("Achromatopsia");
    // Achromatopsia yields both tiers in one sentence: pairs that look alike and pairs that are
    // hard to tell apart.
    EXPECT_EQ(hueloft->status(),
              QStringLiteral("Swatches 01 and 04 look alike and 01 and 02 are hard to tell apart with achromatopsia."));

    show_window();
    const Rgb red{255, 0, 0}, green{0, 170, 0};
    // The five are swatches 06 to 10, red and green in turn; the status names three pairs and
    // counts the rest.
    hueloft->extend_palette({red, green, red, green, red});   // swatches 06 to 10
    hueloft->set_rgb(red);
    // Stopped so the check after copying shows the preview scheduled no save.
    hueloft->pending_save().stop();
    const Palette palette = hueloft->colors();
    choose_vision("Deuteranopia");
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatches 06 and 07, 06 and 09, 07 and 08 look alike with "
                                              "deuteranopia, and 3 more pairs."));

    const Rgb seen_red = colors::simulate_vision(red, colors::Vision::deuteranopia);
    // Fixes the simulated red the checks below expect.
    ASSERT_EQ(rgb_hex(seen_red), QStringLiteral("#A39000"));
    // Shelf, preview, contrast sample and harmony swatches take the simulated colors...
    EXPECT_EQ(shelf_fill(5), qcolor(seen_red));
    // The labels keep the real hex while the fill is simulated.
    EXPECT_TRUE(shelf()[5]->text().endsWith(QStringLiteral("#FF0000")));   // ...the labels keep the real hex
    auto *preview = static_cast<PlainLabel *>(ui().preview());
    EXPECT_EQ(preview->background(), qcolor(seen_red));
    EXPECT_EQ(preview->text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(static_cast<PlainLabel *>(ui().contrast_label())->foreground(), qcolor(seen_red));
    const auto harmony = colors::harmony(red, hueloft->harmony_var);
    std::vector<QColor> strip;
    // Only direct children count; the strip's old swatches are already gone from it.
    for (HarmonySwatch *swatch : ui().harmony_strip()->findChildren<HarmonySwatch *>(Qt::FindDirectChildrenOnly))
        strip.push_back(swatch->color());   // the old swatches have left the strip already
    ASSERT_EQ(strip.size(), harmony.size());
    for (std::size_t k = 0; k < harmony.size(); ++k)
        EXPECT_EQ(strip[k], qcolor(colors::simulate_vision(harmony[k], colors::Vision::deuteranopia)));
    // ...while the ratio, the fields, the palette, copying and the workspace keep the real colors.
    EXPECT_EQ(ui().contrast_info()->text(), QStringLiteral("4.00:1  ·  AA large text only\nThe ratio of the real colors"));
    EXPECT_EQ(field("HEX")->text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(hueloft->colors(), palette);
    hueloft->copy_palette();
    // The copied text parses back to the real palette.
    EXPECT_EQ(colors::parse_palette(clip->text()), palette);
    EXPECT_FALSE(hueloft->pending_save().isActive());   // nothing to save: the workspace is as it was

    // Changes made while the preview is on are drawn simulated too.
    hueloft->add_color();
    // Index 10 is the new red swatch, drawn simulated at once.
    EXPECT_EQ(shelf_fill(10), qcolor(seen_red));

    choose_vision("Normal vision");
    EXPECT_EQ(hueloft->status(), QStringLiteral("Showing the real colors."));
    EXPECT_EQ(ui().contrast_info()->text(), QStringLiteral("4.00:1  ·  AA large text only"));
    // The real fills return when the preview is off.
    EXPECT_EQ(shelf_fill(5), qcolor(red));
    EXPECT_EQ(preview->background(), qcolor(red));
}

TEST_F(PerceptualTest, visionChips_sayWhatIsSimulatedBesideThePreviewAndTheShelf)
{
    show_window();
    std::vector<Chip *> chips;
    for (QFrame *frame : root->findChildren<QFrame *>())
        if (auto *chip = dynamic_cast<Chip *>(frame))
            chips.push_back(chip);
    // One chip beside the preview and one on the shelf, both hidden while vision is normal.
    ASSERT_EQ(chips.size(), 2u);
    for (Chip *chip : chips)
        EXPECT_FALSE(chip->isVisible());

    choose_vision("Deuteranopia");
    // Pending events are processed so visibility and layout settle before geometry is read.
    QApplication::processEvents();
    // Maps a widget's origin into window coordinates, so widgets with different parents can be
    // compared.
    const auto top_in_window = [this](const QWidget *w) { return w->mapTo(root.get(), QPoint(0, 0)).y(); };
    Chip *beside_preview = nullptr, *on_shelf = nullptr;
    for (Chip *chip : chips) {
        EXPECT_TRUE(chip->isVisible());
        EXPECT_EQ(chip->text(), QStringLiteral("Simulating deuteranopia"));
        // The shelf chip shares its parent with the vision combo box.
        if (chip->parentWidget() == ui().vision_combo()->parentWidget())
            on_shelf = chip;
        else
            beside_preview = chip;
    }
    ASSERT_NE(on_shelf, nullptr);
    ASSERT_NE(beside_preview, nullptr);
    // Right under the preview, above the value fields.
    EXPECT_GE(top_in_window(beside_preview), top_in_window(ui().preview()) + ui().preview()->height());
    EXPECT_LT(top_in_window(beside_preview), top_in_window(field("HEX")));
    choose_vision("Tritanopia");
    // The chip text follows each new choice.
    EXPECT_EQ(on_shelf->text(), QStringLiteral("Simulating tritanopia"));

    // Its button turns the simulation off.
    QTest::mouseClick(beside_preview->button(), Qt::LeftButton);
    EXPECT_EQ(hueloft->vision_var, colors::Vision::normal);
    EXPECT_EQ(ui().vision_combo()->currentText(), QStringLiteral("Normal vision"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Showing the real colors."));
    for (Chip *chip : chips)
        EXPECT_FALSE(chip->isVisible());
    choose_vision("Protanopia");
    QTest::mouseClick(on_shelf->button(), Qt::LeftButton);
    EXPECT_EQ(hueloft->vision_var, colors::Vision::normal);
}

TEST_F(PerceptualTest, lookAlikes_twoTiersNamedMarkedOnTheShelfAndCheckedAgainOnEveryChange)
{
    show_window();
    Palette chart;
    // Ten chart colors whose deuteranopia pairs all fall in the hard-to-tell-apart tier.
    for (const char *hex : {"#1F77B4", "#FF7F0E", "#2CA02C", "#D62728", "#9467BD", "#8C564B", "#E377C2", "#7F7F7F",
                            "#BCBD22", "#17BECF"})
        chart.push_back(colors::parse_color(QString::fromLatin1(hex)));
    set_colors(*hueloft, chart);
    hueloft->render_palette();
    choose_vision("Deuteranopia");
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatches 02 and 09, 03 and 04, 07 and 10 are hard to tell apart with "
                                              "deuteranopia."));
    // Marked on the shelf: a tag in the corner, and the sentence for the pointer and the screen reader.
    const QString third = QStringLiteral("Hard to tell apart from swatch 04 with deuteranopia.");
    // The tooltip starts with the sentence and the accessible description is exactly it; a swatch
    // without a pair has an empty description.
    EXPECT_TRUE(shelf()[2]->toolTip().startsWith(third));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shelf()[2])->text(QAccessible::Description), third);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(shelf()[0])->text(QAccessible::Description).isEmpty());
    // The tag lies in the top third and the right half and is drawn in REFUSED.
    const auto tagged = [this](int index) {
        const QImage image = shelf()[std::size_t(index)]->grab().toImage();
        for (int y = 0; y < image.height() / 3; ++y)
            for (int x = image.width() / 2; x < image.width(); ++x)
                if (image.pixelColor(x, y) == REFUSED)
                    return true;
        return false;
    };
    EXPECT_TRUE(tagged(2));
    EXPECT_TRUE(tagged(3));
    EXPECT_FALSE(tagged(0));

    // A change of the palette is checked again, and what changed is named after its message.
    hueloft->select_swatch(3);
    // A selection message has no look-alike sentence after it.
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch 4 selected. Copy, replace, or remove it."));
    hueloft->remove_color();
    // Removing 04 shifts the later swatches down: the old 02 and 09 become 02 and 08, the old 07
    // and 10 become 06 and 09, and the pair 03 and 04 is gone.
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch removed. Undo is available. Swatches 02 and 08, 06 and 09 are "
                                              "hard to tell apart with deuteranopia."));
    // Swatch 03 lost its partner, so its tag goes.
    EXPECT_FALSE(tagged(2));
    hueloft->undo();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Undid palette change. Swatches 02 and 09, 03 and 04, 07 and 10 are "
                                              "hard to tell apart with deuteranopia."));
    hueloft->set_rgb({255, 0, 0});
    hueloft->add_color();   // hard to tell from the green #2CA02C without green cones
    // The new red is swatch 11 and pairs with 03; with more than three pairs, the rest is counted.
    EXPECT_EQ(hueloft->status(), QStringLiteral("Added 1 color(s). Palette has 11 swatches. Swatches 02 and 09, 03 and "
                                              "04, 03 and 11 are hard to tell apart with deuteranopia, and 1 more pair."));
    EXPECT_TRUE(tagged(10));

    // With the real colors the marks go.
    choose_vision("Normal vision");
    // With normal vision the tags go, and later messages carry no look-alike sentence.
    EXPECT_FALSE(tagged(2));
    hueloft->remove_color();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch removed. Undo is available."));
}
