// Generating and naming colors: the current color's name, its tints and shades, the blend
// from a swatch to the current color, the nearest color that passes contrast, and the
// colors picked from the screen lately.
#include "hueloft/hueloft.h"

#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/theme.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace {

// Sets the recent-picks grid's column count: render_recent puts pick i at row i / 10 and column i
// % 10, so the pick at index 13 lands in row 1, column 3.
constexpr int RECENT_COLUMNS = 10;   // the recent picks in two rows of ten
// Sets the blend spin box's range and starting value; blend_steps also returns BLEND_DEFAULT when
// the spin box has not been built.
constexpr int BLEND_MIN = 2, BLEND_MAX = 16, BLEND_DEFAULT = 5;
// These are the contrast ratios that update_nearest tests. Below 4.5 it looks for an AA color,
// from 4.5 up to below 7 it looks for an AAA color, and at 7 or more it hides its button.
constexpr double AA = 4.5, AAA = 7;

QColor to_qcolor(const Rgb &c) { return QColor(c.r, c.g, c.b); }

// A row without spacing or margins, of the given variant.
QFrame *row_frame(const char *variant = "")
{
    // The margins and spacing are zeroed so each caller sets its own gaps with addSpacing.
    auto *frame = new QFrame;
    set_variant(frame, variant);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return frame;
}

// A spin box with the channel inputs' arrows, drawn over the styled buttons.
class StepSpinBox final : public QSpinBox {
protected:
    // The base spin box is painted first, and the chevrons are drawn over its up and down buttons.
    // A direction that stepEnabled rules out is drawn in TEXT_DISABLED, so at 16 the up arrow is
    // dimmed. A disabled box counts as StepNone, so both arrows are dimmed.
    void paintEvent(QPaintEvent *event) override
    {
        QSpinBox::paintEvent(event);
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        QPainter painter(this);
        const StepEnabled enabled = isEnabled() ? stepEnabled() : StepNone;
        const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
        const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, this);
        draw_chevron(&painter, up, true, enabled & StepUpEnabled ? TEXT : TEXT_DISABLED);
        draw_chevron(&painter, down, false, enabled & StepDownEnabled ? TEXT : TEXT_DISABLED);
    }
};

// The static_cast holds only for frames whose layout is a QHBoxLayout, as row_frame makes; nothing
// is checked.
QHBoxLayout *row_of(QWidget *frame) { return static_cast<QHBoxLayout *>(frame->layout()); }

// The swatches of a strip, in their order.
std::vector<HarmonySwatch *> strip_swatches(QWidget *strip)
{
    // Layout items that are not HarmonySwatch widgets, including spacers with no widget, fail the
    // dynamic_cast and are skipped. The result's order is the layout order, which render_scale
    // pairs with scale_colors by index.
    std::vector<HarmonySwatch *> swatches;
    QLayout *layout = strip->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto *swatch = dynamic_cast<HarmonySwatch *>(layout->itemAt(i)->widget()))
            swatches.push_back(swatch);
    return swatches;
}

}  // namespace

// The lowercased color name goes into the swatches' accessible names and tooltips.
QString Hueloft::spoken_name(const Rgb &color) { return colors::color_name(color).name.toLower(); }

// ---- construction ----

QWidget *Hueloft::_build_color_name()
{
    // The name and the hue family sit on a shared baseline, and the trailing stretch keeps them at
    // the left. show_color_name fills in both texts.
    QFrame *row = row_frame("Panel");
    color_name_label = make_label(QString(), "Panel");
    color_name_label->setObjectName(QStringLiteral("color_name"));
    color_name_label->setFont(semibold_font(13));
    color_name_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hue_family_label = make_label(QString(), "Muted");
    hue_family_label->setObjectName(QStringLiteral("hue_family"));
    row_of(row)->addWidget(color_name_label, 0, Qt::AlignBaseline);
    row_of(row)->addSpacing(10);
    row_of(row)->addWidget(hue_family_label, 0, Qt::AlignBaseline);
    row_of(row)->addStretch(1);
    return row;
}

// The button starts with no text; update_nearest sets its text, tooltip, enabled state and
// visibility.
QWidget *Hueloft::_build_nearest()
{
    nearest_button = make_button(QString());
    nearest_button->setObjectName(QStringLiteral("nearest_button"));
    set_variant(nearest_button, "Chip");  // compact: no taller than the heading beside it
    // Hidden while the color passes AAA; the line keeps its height either way.
    QSizePolicy policy = nearest_button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    nearest_button->setSizePolicy(policy);
    connect(nearest_button, &QPushButton::clicked, this, [this] { apply_nearest(); });
    return nearest_button;
}

QWidget *Hueloft::_build_blend()
{
    QFrame *row = row_frame();
    blend_button = make_button(QStringLiteral("Blend to current"));
    blend_button->setObjectName(QStringLiteral("blend_button"));
    blend_button->setToolTip(QStringLiteral("Add the blend from the selected swatch to the current color"));
    connect(blend_button, &QPushButton::clicked, this, [this] { blend_to_current(); });
    blend_spin = new StepSpinBox;
    blend_spin->setObjectName(QStringLiteral("blend_steps"));
    blend_spin->setRange(BLEND_MIN, BLEND_MAX);
    blend_spin->setValue(BLEND_DEFAULT);
    // The minimum width leaves two average character widths of room beyond the spin box's own size
    // hint.
    blend_spin->setMinimumWidth(blend_spin->sizeHint().width() + 2 * blend_spin->fontMetrics().averageCharWidth());
    blend_spin->setAccessibleName(QStringLiteral("Blend steps"));
    blend_spin->setToolTip(QStringLiteral("How many colors the blend adds, both ends included (2 to 16)"));
    QLabel *steps = make_label(QStringLiteral("colors"), "Muted");
    steps->setBuddy(blend_spin);
    row_of(row)->addWidget(blend_button);
    row_of(row)->addSpacing(6);
    row_of(row)->addWidget(blend_spin);
    row_of(row)->addSpacing(6);
    row_of(row)->addWidget(steps);
    return row;
}

// One swatch is made for each entry of SCALE_STEPS, and this happens only here. Afterwards
// render_scale recolors these swatches in place rather than rebuilding the strip.
QWidget *Hueloft::_build_scale()
{
    QFrame *row = row_frame();
    set_accessible_role(row, QAccessible::Pane);
    row->setAccessibleName(QStringLiteral("Tints and shades"));
    QLabel *label = make_label(QStringLiteral("TINTS AND SHADES"), "Muted");
    row_of(row)->addWidget(label);
    row_of(row)->addSpacing(12);
    scale_strip = row_frame();
    scale_strip->setObjectName(QStringLiteral("scale_strip"));
    set_accessible_role(scale_strip, QAccessible::List);
    scale_strip->setAccessibleName(QStringLiteral("Scale steps"));
    auto *layout = row_of(scale_strip);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(6);
    for (std::size_t i = 0; i < colors::SCALE_STEPS.size(); ++i) {
        auto *swatch = new HarmonySwatch(QColor(), scale_strip);
        swatch->setObjectName(QStringLiteral("scale_step_%1").arg(colors::SCALE_STEPS[i]));
        swatch->set_label(QString::number(colors::SCALE_STEPS[i]));
        set_accessible_role(swatch, QAccessible::ListItem);
        // The lambda captures the index, not a color, so a click reads scale_colors[i] at click
        // time and gets the scale from the latest render_scale.
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { set_rgb(scale_colors[i]); });
        layout->addWidget(swatch);
    }
    row_of(row)->addWidget(scale_strip);
    row_of(row)->addStretch(1);
    QPushButton *add_scale_button = make_button(QStringLiteral("Add scale"));
    add_scale_button->setObjectName(QStringLiteral("add_scale_button"));
    add_scale_button->setToolTip(QStringLiteral("Add the eleven steps, 50 to 950, to the palette"));
    connect(add_scale_button, &QPushButton::clicked, this, [this] { add_scale(); });
    row_of(row)->addWidget(add_scale_button);
    return row;
}

// The grid starts empty. render_recent fills it through rebuild_strip and shows recent_hint only
// while there are no picks.
QWidget *Hueloft::_build_recent()
{
    QFrame *row = row_frame("Panel");
    QLabel *label = make_label(QStringLiteral("Recent picks"), "Panel");
    row_of(row)->addWidget(label, 0, Qt::AlignTop);
    row_of(row)->addSpacing(12);
    recent_strip = new QFrame;
    set_variant(recent_strip, "Panel");
    recent_strip->setObjectName(QStringLiteral("recent_strip"));
    set_accessible_role(recent_strip, QAccessible::List);
    recent_strip->setAccessibleName(QStringLiteral("Recent picks"));
    auto *grid = new QGridLayout(recent_strip);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    row_of(row)->addWidget(recent_strip, 0, Qt::AlignTop);
    recent_hint = make_label(QStringLiteral("Colors you pick from the screen (Ctrl+Shift+E) show here."), "Muted");
    recent_hint->setObjectName(QStringLiteral("recent_hint"));
    row_of(row)->addWidget(recent_hint, 0, Qt::AlignTop);
    row_of(row)->addStretch(1);
    return row;
}

// ---- the current color's name ----

void Hueloft::show_color_name()
{
    // This returns early when called before _build_color_name has made the labels.
    if (!color_name_label)
        return;
    const colors::ColorName named = colors::color_name(rgb());
    // An inexact match is prefixed with "≈ ", so the user can tell an approximate name from an
    // exact one.
    const QString text = (named.exact ? QString() : QStringLiteral("≈ ")) + colors::name_text(named);
    const QString family = colors::hue_family(rgb());
    color_name_label->setText(text);
    hue_family_label->setText(family);
    // The preview's accessible description carries both the name and the family, for example the
    // name text followed by a comma and the family.
    set_accessible_description(preview, text + QStringLiteral(", ") + family);
}

// ---- tints and shades ----

void Hueloft::render_scale()
{
    // This returns early when called before _build_scale has made the strip.
    if (!scale_strip)
        return;
    scale_colors = colors::tint_shade_scale(rgb());
    // The pin is the index of the scale step that holds the current color. The swatch at that
    // index is marked current and selected, and its tooltip says so.
    const std::size_t pin = std::size_t(colors::scale_pin(rgb()));
    const std::vector<HarmonySwatch *> swatches = strip_swatches(scale_strip);
    // The loop is bounded by both lengths, so it indexes neither the swatches nor scale_colors
    // past its end.
    for (std::size_t i = 0; i < swatches.size() && i < scale_colors.size(); ++i) {
        HarmonySwatch *swatch = swatches[i];
        const Rgb color = scale_colors[i];
        const QString hex = colors::rgb_hex(color);
        const QString step = QString::number(colors::SCALE_STEPS[i]);
        // The swatch is painted with shown(color), while its hex and name come from the
        // unconverted color.
        swatch->set_color(to_qcolor(shown(color)));
        const QString name = QStringLiteral("Step %1, %2, %3").arg(step, hex, spoken_name(color));
        // The name is set only when it differs, so rendering the same color again leaves the
        // accessible name alone.
        if (swatch->accessibleName() != name)
            swatch->setAccessibleName(name);
        swatch->setToolTip(i == pin ? name + QStringLiteral("\nThe current color, pinned at this step") : name);
        swatch->set_current(i == pin);
        set_accessible_selected(swatch, i == pin);
    }
}

// All eleven scale steps are appended to the palette at once through extend_palette.
void Hueloft::add_scale()
{
    const std::array<Rgb, 11> scale = colors::tint_shade_scale(rgb());
    extend_palette(Palette(scale.begin(), scale.end()));
}

// ---- blends ----

int Hueloft::blend_steps() const { return blend_spin ? blend_spin->value() : BLEND_DEFAULT; }

void Hueloft::blend_to_current()
{
    // A missing selection or an index outside colors() produces a status message, and nothing is
    // added.
    const std::optional<int> selected = selected_index();
    if (!selected || *selected < 0 || *selected >= int(colors().size())) {
        set_status(QStringLiteral("Select a swatch to blend from first."));
        return;
    }
    // The blend runs from the selected swatch's color to the current color, in blend_steps()
    // colors.
    extend_palette(colors::blend(colors()[std::size_t(*selected)], rgb(), blend_steps()));
}

// ---- the nearest color that passes ----

void Hueloft::update_nearest()
{
    // This returns early when called before _build_nearest has made the button.
    if (!nearest_button)
        return;
    const double ratio = colors::contrast(rgb(), background);
    // Clearing nearest_target here makes apply_nearest do nothing until a later update finds a
    // target again.
    if (ratio >= AAA) {
        nearest_target.reset();
        nearest_button->hide();
        return;
    }
    // The target is the next level not yet reached. A ratio of 3.2 aims for AA at 4.5, and a ratio
    // of 5.1 aims for AAA at 7.
    const bool for_aa = ratio < AA;
    const double wanted = for_aa ? AA : AAA;
    const QString level = for_aa ? QStringLiteral("AA") : QStringLiteral("AAA");
    const QString against = colors::rgb_hex(background);
    nearest_target = colors::nearest_passing(rgb(), background, wanted);
    // nearest_passing may find no color. The button then shows "none" and is disabled, but stays
    // visible.
    if (nearest_target) {
        nearest_button->setText(QStringLiteral("Nearest %1: %2").arg(level, colors::rgb_hex(*nearest_target)));
        nearest_button->setToolTip(QStringLiteral("Make the nearest color of this hue with %1:1 against %2 the current color")
                                       .arg(colors::fixed(wanted, 1), against));
        nearest_button->setEnabled(true);
    } else {
        nearest_button->setText(QStringLiteral("Nearest %1: none").arg(level));
        nearest_button->setToolTip(QStringLiteral("No color of this hue reaches %1:1 against %2. Try another background.")
                                       .arg(colors::fixed(wanted, 1), against));
        nearest_button->setEnabled(false);
    }
    nearest_button->show();
}

void Hueloft::apply_nearest()
{
    // A click while no target exists, for example right after the color passed AAA, does nothing.
    if (!nearest_target)
        return;
    const Rgb color = *nearest_target;
    set_rgb(color);
    // The status line reports the new color's actual ratio to two decimals, not the wanted
    // threshold.
    set_status(QStringLiteral("Selected %1: %2:1 against %3.")
                   .arg(colors::rgb_hex(color), colors::fixed(colors::contrast(color, background), 2),
                        colors::rgb_hex(background)));
}

// ---- colors picked from the screen ----

void Hueloft::remember_pick(const Rgb &color)
{
    // An earlier copy of the color is removed before it is inserted at the front, so a repeated
    // pick moves forward instead of appearing twice. For example, [A, B, C] picking B becomes [B,
    // A, C]. The oldest picks past MAX_RECENT_PICKS are then dropped.
    recent.erase(std::remove(recent.begin(), recent.end(), color), recent.end());
    recent.insert(recent.begin(), color);
    if (recent.size() > std::size_t(MAX_RECENT_PICKS))
        recent.resize(std::size_t(MAX_RECENT_PICKS));
    render_recent();
}

void Hueloft::set_recent_picks(const Palette &colors)
{
    // The given order is kept, only the first copy of each color is kept, and input past
    // MAX_RECENT_PICKS is ignored.
    recent.clear();
    for (const Rgb &color : colors)
        if (recent.size() < std::size_t(MAX_RECENT_PICKS) && std::find(recent.begin(), recent.end(), color) == recent.end())
            recent.push_back(color);
    render_recent();
}

// Rebuilt only when the list changes; a swatch with the keyboard focus hands it to the
// swatch at its place, as in the harmony strip.
void Hueloft::render_recent()
{
    if (!recent_strip)
        return;
    auto *grid = static_cast<QGridLayout *>(recent_strip->layout());
    // The swatch side follows the strip's font line spacing plus 6, so the swatches grow with the
    // font.
    const int side = recent_strip->fontMetrics().lineSpacing() + 6;
    // rebuild_strip takes the old swatches out, calls this lambda for the new ones, relinks them
    // into the Tab chain, and gives focus to the swatch at the old focused index.
    rebuild_strip(recent_strip, [&] {
        std::vector<QWidget *> made;
        for (std::size_t i = 0; i < recent.size(); ++i) {
            const Rgb color = recent[i];
            auto *swatch = new HarmonySwatch(to_qcolor(shown(color)), recent_strip);
            swatch->setFixedSize(side, side);
            set_accessible_role(swatch, QAccessible::ListItem);
            const QString hex = colors::rgb_hex(color);
            swatch->setAccessibleName(QStringLiteral("Recent pick %1 of %2, %3, %4")
                                          .arg(i + 1)
                                          .arg(recent.size())
                                          .arg(hex, spoken_name(color)));
            swatch->setToolTip(hex + QStringLiteral(", ") + spoken_name(color));
            // The color is captured by value, so a click applies that pick even after the list has
            // changed.
            connect(swatch, &QAbstractButton::clicked, this, [this, color] { set_rgb(color); });
            grid->addWidget(swatch, int(i) / RECENT_COLUMNS, int(i) % RECENT_COLUMNS);
            // The strip may already be on screen, and a child added to a visible parent stays
            // hidden until it is shown.
            swatch->show();
            made.push_back(swatch);
        }
        return made;
    });
    // The hint replaces the swatches only while the list is empty.
    recent_hint->setVisible(recent.empty());
}
