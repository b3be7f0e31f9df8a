// The current color and its displays: value fields, channels, contrast, harmonies.
#include "hueloft/hueloft.h"
#include "hueloft/widgets/library_panel.h"

#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/hue_strip.h"
#include "hueloft/widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

QColor to_qcolor(const Rgb &c) { return QColor(c.r, c.g, c.b); }

// The rating of a contrast ratio against the text thresholds, from the unrounded ratio.
QString contrast_rating(double ratio)
{
    if (ratio >= 7)
        return QStringLiteral("AAA normal text");
    if (ratio >= 4.5)
        return QStringLiteral("AA normal text");
    if (ratio >= 3)
        return QStringLiteral("AA large text only");
    return QStringLiteral("Below AA text thresholds");
}

}  // namespace

void Hueloft::from_hsv(bool redraw)
{
    // Hands current its own h, s and v, so that whatever current derives from them follows the
    // values it now holds.
    current.set_hsv(current.h, current.s, current.v);
    update_values();
    // Without a full redraw only the marker moves; save_soon still runs either way.
    if (redraw)
        schedule_draw();
    else
        draw_marker();
    save_soon();
}

void Hueloft::set_rgb(const Rgb &color, bool save)
{
    current.set_rgb(color);  // a gray keeps the hue the user had
    updating = true;
    // current.h is a fraction of a turn, so 0.5 shows as 180 degrees.
    hue_var = current.h * 360.0;
    show_hue_var();
    updating = false;
    // Any field that mark_refused flagged by apply_value or apply_channels is cleared once a color
    // has been set.
    clear_refused_inputs();
    update_values();
    schedule_draw();
    if (save)
        save_soon();
}

void Hueloft::update_values()
{
    const QString hex = colors::rgb_hex(rgb());
    // The preview is painted in the color as shown, and its ink is chosen against that color,
    // while the hex text stays the real value.
    const Rgb seen = shown(rgb());
    static_cast<PlainLabel *>(preview)->set_colors(to_qcolor(seen), QColor(colors::ink(seen)));
    preview->setText(hex);
    show_color_name();

    // at() throws if any of the four forms has no field.
    value_vars.at(QStringLiteral("HEX"))->setText(hex);
    value_vars.at(QStringLiteral("RGB"))->setText(colors::rgb_text(rgb()));
    value_vars.at(QStringLiteral("HSL"))->setText(colors::hsl_text(rgb()));
    value_vars.at(QStringLiteral("OKLCH"))->setText(colors::oklch_text(rgb()));
    for (const auto &[form, field] : value_vars)
        field->setCursorPosition(0);  // a value wider than its field shows its start

    if (library_panel)
        library_panel->set_current_color(rgb());  // for "Near this color"

    // The r, g, b order matches channels[0..2], the same order apply_channels reads them back.
    const int channel_values[3] = {rgb().r, rgb().g, rgb().b};
    for (int k = 0; k < 3; ++k)
        channels[k]->show_channel(channel_values[k]);

    // For example h 0.5, s 0.25, v 1 gives "Hue 180.0°  •  Saturation 25.0%  •  Value 100.0%".
    hue_label->setText(QStringLiteral("Hue ") + colors::fixed(current.h * 360.0, 1) + QStringLiteral("°  •  Saturation ") +
                       colors::fixed(current.s * 100.0, 1) + QStringLiteral("%  •  Value ") + colors::fixed(current.v * 100.0, 1) +
                       u'%');

    draw_hue_marker();
    describe_color();
    update_contrast();
    render_harmony();
    render_scale();
}

void Hueloft::describe_color()
{
    // Rounds the hue to a tenth of a degree before it is written out, so the accessible value and
    // its text agree; for example h = 0.12345 gives 444.42, which rounds to 444 and becomes 44.4°.
    const double degrees = std::round(current.h * 3600.0) / 10.0;
    const QString hue_text = colors::fixed(degrees, 1) + QStringLiteral("°");
    set_accessible_value(hue_slider, degrees, 0, 360, hue_text);
    set_accessible_value(hue_canvas, degrees, 0, 360, hue_text);
    set_accessible_value_text(sv, QStringLiteral("Saturation ") + colors::fixed(current.s * 100.0, 1) +
                                      QStringLiteral("%, Value ") + colors::fixed(current.v * 100.0, 1) + u'%');
}

void Hueloft::apply_value(const QString &form)
{
    Rgb color;
    bool outside_srgb = false;
    try {
        // If the text does not parse, the color stays as it was; only the field is marked and the
        // message is shown.
        color = read_color_text(value_vars.at(form)->text(), &outside_srgb);
    } catch (const colors::ValueError &error) {
        mark_refused(value_vars.at(form), error.message());
        set_status(error.message());
        return;
    }
    set_rgb(color);
    // outside_srgb lets color_note mention a value that had to be brought into sRGB.
    set_status(QStringLiteral("Selected ") + color_note(rgb(), outside_srgb));
}

void Hueloft::apply_channels()
{
    long long numbers[3];
    // k lives outside the loop so that the catch marks the very channel whose text failed.
    int k = 0;
    try {
        // The first text that is no whole number ends the reading.
        for (; k < 3; ++k)
            numbers[k] = colors::read_integer(channels[k]->text_value());
    } catch (const colors::ValueError &error) {
        mark_refused(channels[k], error.message());
        set_status(error.message());
        return;
    }
    // The range is checked only after all three parse, and the first channel out of range is
    // refused; for example 300 in green marks green and leaves the color unchanged.
    for (k = 0; k < 3; ++k) {
        if (numbers[k] < 0 || numbers[k] > 255) {
            mark_refused(channels[k], colors::CHANNEL_MESSAGE);
            set_status(colors::CHANNEL_MESSAGE);
            return;
        }
    }
    set_rgb({int(numbers[0]), int(numbers[1]), int(numbers[2])});
}

void Hueloft::set_background(const Rgb &color)
{
    background = color;
    // A background set here counts as chosen directly, not as taken from a swatch.
    background_from_swatch = false;
    update_contrast();
    show_background_choice();
}

void Hueloft::update_contrast()
{
    // The ratio uses the real colors, while the label below is painted with the shown ones.
    const double ratio = colors::contrast(rgb(), background);
    static_cast<PlainLabel *>(contrast_label)->set_colors(to_qcolor(shown(background)), to_qcolor(shown(rgb())));
    // The sample may be simulated; the ratio never is.
    const QString of = vision_var == colors::Vision::normal ? QString() : QStringLiteral("\nThe ratio of the real colors");
    // The rating uses the unrounded ratio, so 4.497 shows as "4.50:1" yet is rated "AA large text
    // only".
    contrast_info->setText(colors::fixed(ratio, 2) + QStringLiteral(":1  ·  ") + contrast_rating(ratio) + of);
    update_nearest();
}

void Hueloft::render_harmony()
{
    // The cast assumes harmony_strip was built with a box layout.
    auto *layout = static_cast<QBoxLayout *>(harmony_strip->layout());
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(6);
    const Palette swatches = colors::harmony(rgb(), harmony_var);
    set_accessible_name(harmony_strip, harmony_var + QStringLiteral(" harmony"));
    // Space on a swatch rebuilds the strip, and the focus stays at its place.
    rebuild_strip(harmony_strip, [&] {
        // Only the first swatch equal to the current color is marked, even if the harmony yields
        // that color twice.
        bool current_marked = false;
        std::vector<QWidget *> made;
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            const Rgb color = swatches[i];
            auto *swatch = new HarmonySwatch(to_qcolor(shown(color)), harmony_strip);
            set_accessible_role(swatch, QAccessible::ListItem);
            const QString hex = colors::rgb_hex(color), name = spoken_name(color);
            swatch->setAccessibleName(
                QStringLiteral("Harmony swatch %1 of %2, %3, %4").arg(i + 1).arg(swatches.size()).arg(hex, name));
            swatch->setToolTip(hex + QStringLiteral(", ") + name);
            // The current color's own swatch carries the selection mark.
            const bool is_current = !current_marked && color == rgb();
            current_marked = current_marked || is_current;
            swatch->set_current(is_current);
            set_accessible_selected(swatch, is_current);
            // The color is captured by value; a click goes through set_rgb, whose update_values
            // rebuilds this strip.
            connect(swatch, &QAbstractButton::clicked, this, [this, color] { set_rgb(color); });
            layout->addWidget(swatch);
            swatch->show();  // at once, so that it can take the focus now
            made.push_back(swatch);
        }
        // The new swatches go back to rebuild_strip, which uses them to put the focus back in its
        // place.
        return made;
    });
}
