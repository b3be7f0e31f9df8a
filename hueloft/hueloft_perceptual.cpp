// Perceptual color in the window: reading OKLCH text, the contrast background taken from a
// swatch, and the color-vision preview of the palette.
#include "hueloft/hueloft.h"

#include "hueloft/widgets/theme.h"

#include <QComboBox>
#include <QPushButton>
#include <QLabel>

namespace {

const QString MAPPED_NOTE = QStringLiteral(" (outside sRGB: mapped to the nearest color)");
const QString REAL_COLORS = QStringLiteral("Showing the real colors.");
constexpr int PAIRS_NAMED = 3;   // pairs named in the status line; the rest are counted

// A 0-based palette position as the shelf shows it: 1-based, at least two digits.
QString swatch_number(int index) { return QString::number(index + 1).rightJustified(2, QLatin1Char('0')); }

// True when the trimmed text begins with "oklch(" or "oklab(", in any case.
bool is_oklch_text(const QString &text)
{
    const QString t = colors::trimmed(text);
    return t.startsWith(QLatin1String("oklch("), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("oklab("), Qt::CaseInsensitive);
}

}  // namespace

Rgb Hueloft::read_color_text(const QString &text, bool *outside_srgb) const
{
    if (outside_srgb)
        *outside_srgb = false;
    if (is_oklch_text(text))
        return colors::parse_oklch(text, outside_srgb);
    return colors::parse_color(text);
}

QString Hueloft::color_note(const Rgb &color, bool outside_srgb)
{
    return colors::rgb_hex(color) + (outside_srgb ? MAPPED_NOTE : QString());
}

Rgb Hueloft::shown(const Rgb &color) const { return colors::simulate_vision(color, vision_var); }

void Hueloft::set_swatch_background()
{
    const std::optional<int> selected = selected_index();
    if (!selected || *selected >= int(colors().size()))
        return;   // the button is disabled while no swatch is selected
    set_background(colors()[std::size_t(*selected)]);
    background_from_swatch = true;
    show_background_choice();
}

// The button of the background in use is checked: it looks pressed in and says so.
void Hueloft::show_background_choice()
{
    const std::pair<QPushButton *, bool> choices[] = {
        {white_button, !background_from_swatch && background == Rgb{255, 255, 255}},
        {black_button, !background_from_swatch && background == Rgb{0, 0, 0}},
        {swatch_background_button, background_from_swatch},
    };
    for (const auto &[button, in_use] : choices) {
        if (button && button->isChecked() != in_use)
            button->setChecked(in_use);  // which tells assistive technology
    }
}

void Hueloft::set_vision(colors::Vision vision)
{
    vision_var = vision;
    if (vision_combo && vision_combo->currentIndex() != int(vision))
        vision_combo->setCurrentIndex(int(vision));
    // Only the drawing changes: the palette, the current color and the fields stay.
    const Rgb seen = shown(rgb());
    static_cast<PlainLabel *>(preview)->set_colors(QColor(seen.r, seen.g, seen.b), QColor(colors::ink(seen)));
    // The chips say so beside the preview and over the shelf, where the drawing changes.
    const QString simulating = QStringLiteral("Simulating ") + VISION_NAMES[int(vision)].toLower();
    for (QWidget *chip : vision_chips) {
        if (!chip)
            continue;
        static_cast<Chip *>(chip)->set_text(simulating);
        chip->setVisible(vision != colors::Vision::normal);
    }
    update_contrast();
    render_harmony();
    render_scale();
    render_recent();
    render_palette();

    if (vision == colors::Vision::normal) {
        reported_look_alikes.clear();
        set_status(REAL_COLORS);
        return;
    }
    reported_look_alikes = look_alikes;
    set_status(look_alike_sentence());
}

// Under a simulation the shelf's look-alikes are found again after every change of the
// palette; the status line names them with the next message once they differ from what it
// named last.
void Hueloft::check_look_alikes()
{
    if (vision_var == colors::Vision::normal)
        look_alikes.clear();
    else
        look_alikes = colors::confusable_pairs(colors(), vision_var);
}

// "Swatches 03 and 04 are hard to tell apart with deuteranopia.": the pairs that look alike
// first, then those that are hard to tell apart, three at most by name.
QString Hueloft::look_alike_sentence() const
{
    const QString name = VISION_NAMES[int(vision_var)].toLower();
    if (look_alikes.empty())
        return QStringLiteral("No two swatches look alike with %1.").arg(name);
    QStringList alike, hard;
    std::size_t named = 0;
    for (const colors::Likeness likeness : {colors::Likeness::alike, colors::Likeness::hard_to_tell_apart}) {
        for (const colors::SwatchPair &pair : look_alikes) {
            if (pair.likeness != likeness || named == std::size_t(PAIRS_NAMED))
                continue;
            (likeness == colors::Likeness::alike ? alike : hard)
                .append(swatch_number(pair.first) + QStringLiteral(" and ") + swatch_number(pair.second));
            ++named;
        }
    }
    QStringList clauses;
    if (!alike.isEmpty())
        clauses << alike.join(QStringLiteral(", ")) + QStringLiteral(" look alike");
    if (!hard.isEmpty())
        clauses << hard.join(QStringLiteral(", ")) + QStringLiteral(" are hard to tell apart");
    QString sentence = QStringLiteral("Swatches ") + clauses.join(QStringLiteral(" and ")) + QStringLiteral(" with ") + name;
    const std::size_t more = look_alikes.size() - named;
    if (more == 1)
        sentence += QStringLiteral(", and 1 more pair");
    else if (more > 1)
        sentence += QStringLiteral(", and %1 more pairs").arg(more);
    return sentence + u'.';
}
