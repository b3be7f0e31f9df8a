// Perceptual color in the window: reading OKLCH text, the contrast background taken from a
// swatch, and the color-vision preview of the palette.
#include "hueloft/hueloft.h"

#include "hueloft/widgets/theme.h"

#include <QComboBox>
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
    if (!selected_index || *selected_index >= int(colors.size()))
        return;   // the button is disabled while no swatch is selected
    set_background(colors[std::size_t(*selected_index)]);
}

void Hueloft::set_vision(colors::Vision vision)
{
    vision_var = vision;
    if (vision_combo && vision_combo->currentIndex() != int(vision))
        vision_combo->setCurrentIndex(int(vision));
    // Only the drawing changes: the palette, the current color and the fields stay.
    const Rgb seen = shown(rgb);
    static_cast<PlainLabel *>(preview)->set_colors(QColor(seen.r, seen.g, seen.b), QColor(colors::ink(seen)));
    update_contrast();
    render_harmony();
    render_palette();

    if (vision == colors::Vision::normal) {
        set_status(REAL_COLORS);
        return;
    }
    const QString name = VISION_NAMES[int(vision)].toLower();
    const std::vector<colors::SwatchPair> pairs = colors::confusable_pairs(colors, vision);
    if (pairs.empty()) {
        set_status(QStringLiteral("No two swatches look alike with %1.").arg(name));
        return;
    }
    QStringList named;
    for (std::size_t k = 0; k < pairs.size() && k < std::size_t(PAIRS_NAMED); ++k)
        named.append(swatch_number(pairs[k].first) + QStringLiteral(" and ") + swatch_number(pairs[k].second));
    QString sentence = QStringLiteral("Swatches ") + named.join(QStringLiteral(", ")) +
                       QStringLiteral(" look alike with ") + name;
    const std::size_t more = pairs.size() - std::size_t(named.size());
    if (more == 1)
        sentence += QStringLiteral(", and 1 more pair");
    else if (more > 1)
        sentence += QStringLiteral(", and %1 more pairs").arg(more);
    set_status(sentence + u'.');
}
