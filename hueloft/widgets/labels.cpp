/*
 * Speeds up label sizing by caching. A plain single-line TextLabel measures its text once per text
 * and font and reuses that size for both hints. Every TextLabel also keeps up to 16
 * width-to-height answers. Both caches are mutable and are emptied by forget_if_changed, which
 * each caching path calls first. Labels outside the simple case fall back to QLabel's own hints.
 * make_label and PlainLabel build on TextLabel, and PlainLabel paints its own background and text
 * colours.
 */
#include "hueloft/widgets/labels.h"

#include "hueloft/widgets/fonts.h"
#include "hueloft/widgets/style.h"

#include <QPainter>
#include <QPixmap>

bool TextLabel::measured_simply() const
{
    // AutoText counts as rich whenever Qt::mightBeRichText guesses markup, so such text takes
    // QLabel's path.
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    return !text().isEmpty() && !rich && !wordWrap() && margin() == 0 && indent() < 0 && frameWidth() == 0 && pixmap().isNull();
}

void TextLabel::forget_if_changed() const
{
    if (measured_text == text() && measured_font == font())
        return;
    measured_text = text();
    measured_font = font();
    // An invalid size marks the one-line measure as not yet taken, so text_size measures again.
    measured_size = QSize();
    heights.clear();
}

QSize TextLabel::text_size() const
{
    forget_if_changed();
    if (!measured_size.isValid()) {
        // The measure the label itself takes: its alignment less centring, in a box
        // 2000 pixels wide.
        const int flags = int(alignment()) & ~int(Qt::AlignVCenter | Qt::AlignHCenter);
        const QMargins margins = contentsMargins();
        measured_size = fontMetrics()
                            .boundingRect(0, 0, 2000 - margins.left() - margins.right(), 2000, flags, text())
                            .size();
    }
    return measured_size;
}

QSize TextLabel::sizeHint() const
{
    if (!measured_simply())
        return QLabel::sizeHint();
    // Polishing first applies the style's font and margins, so the measure uses them.
    ensurePolished();
    // Example: text 80×16 with margins of 2 on each side gives 84×20, raised to minimumSize if
    // that is larger.
    return text_size().grownBy(contentsMargins()).expandedTo(minimumSize());
}

QSize TextLabel::minimumSizeHint() const
{
    // Text on one line is as wide at its narrowest as at its widest.
    return measured_simply() ? sizeHint() : QLabel::minimumSizeHint();
}

int TextLabel::heightForWidth(int width) const
{
    forget_if_changed();
    // Linear search is enough for at most 16 entries.
    for (const auto &[known, height] : heights)
        if (known == width)
            return height;
    const int height = QLabel::heightForWidth(width);
    // At 16 entries the oldest is dropped, so a layout trying many widths keeps only the most
    // recent answers.
    if (heights.size() >= 16)
        heights.erase(heights.begin());
    heights.emplace_back(width, height);
    return height;
}

QLabel *make_label(const QString &text, const char *variant, QWidget *parent)
{
    auto *label = new TextLabel(text, parent);
    set_variant(label, variant);
    // Only "Heading" gets a font here; every other variant keeps the font the style gives it.
    if (qstrcmp(variant, "Heading") == 0)
        label->setFont(semibold_font(22));
    return label;
}

PlainLabel::PlainLabel(const QString &text, QWidget *parent) : TextLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
}

void PlainLabel::set_colors(const QColor &background, const QColor &foreground)
{
    // Equal colours skip the repaint.
    if (background == background_ && foreground == foreground_)
        return;
    background_ = background;
    foreground_ = foreground;
    update();
}

void PlainLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.setPen(foreground_);
    painter.setFont(font());
    // The alignment is centred by the constructor unless changed later, and the text is drawn
    // inside contentsRect.
    painter.drawText(contentsRect(), int(alignment()), text());
}
