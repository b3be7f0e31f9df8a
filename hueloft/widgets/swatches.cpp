/*
 * Paints and drives the two kinds of color swatch, the small harmony-strip swatch and the large
 * shelf swatch, plus the corner mark and look-alike tag they share. Each setter and show_swatch
 * store the new state and call update() only when something changed, so paintEvent always redraws
 * from the stored fields. SwatchButton paints in layers from the outside in using the RING, border
 * and PADDING constants, which size_for also adds up, so every swatch keeps one size whatever its
 * state. Its mouse handlers record where the left button went down and call on_drag once the
 * pointer travels past the platform drag distance, cancelling the click.
 */
#include "hueloft/widgets/swatches.h"

#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/fonts.h"
#include "hueloft/widgets/style.h"
#include "hueloft/widgets/theme_colors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Upper-case "#RRGGBB" text for the tooltip and accessible name; QColor(139, 232, 216) gives
// "#8BE8D8".
QString hex(const QColor &color) { return color.name(QColor::HexRgb).toUpper(); }

// Key help shown alone by the constructor; show_swatch later puts the color's hex and name in
// front of it.
const QString SWATCH_KEYS = QStringLiteral("Enter selects it, Delete removes it, Alt+Left and Alt+Right move it.");

// A shelf swatch, from the outside in.
constexpr int RING = 2;             // focus highlight, outside the border
// size_for always reserves SELECTED_BORDER, so an unselected swatch's 1-pixel border leaves 2 more
// pixels of fill on each side instead of shrinking the button.
constexpr int SELECTED_BORDER = 3;  // solid border of the selected swatch
constexpr int BORDER = 1;           // solid border of the others
// Used only by size_for; paintEvent draws the text straight into the fill area.
constexpr int PADDING = 1;          // between the thickest border and the text
constexpr int CORNER = 16;          // the selection mark's sides

}  // namespace

// Saves and restores the painter so the antialiasing, pen and brush set here do not leak into the
// caller's later drawing. The right angle sits at top_left with legs of side pixels along the top
// and left edges, and the BG line traces the hypotenuse.
void paint_corner_mark(QPainter &painter, QPoint top_left, int side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF corner(top_left);
    const QPolygonF triangle{corner, corner + QPointF(side, 0), corner + QPointF(0, side)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(ACCENT);
    painter.drawPolygon(triangle);
    painter.setPen(QPen(BG, 1.5));
    painter.drawLine(corner + QPointF(side, 0), corner + QPointF(0, side));
    painter.restore();
}

// The tag fits its text in 8-point bold: the advance plus 8 pixels wide and the line height plus 2
// high, 2 pixels in from the area's top-right corner. A 30-pixel text gives a 38-pixel tag whose
// right edge is area.right() - 2, since x = right - 2 - 38 + 1.
void paint_tag(QPainter &painter, const QRect &area, const QString &text, bool strong)
{
    painter.save();
    QFont font = ui_font(8);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 8, height = metrics.height() + 2;
    const QRect tag(area.right() - 2 - width + 1, area.top() + 2, width, height);
    // Strong fills the box in REFUSED with BG text, otherwise BG with REFUSED text; both keep a
    // 1-pixel REFUSED border of radius 4.
    draw_box(&painter, tag, 4, strong ? REFUSED : BG, REFUSED, 1);
    painter.setPen(strong ? BG : REFUSED);
    painter.drawText(tag, Qt::AlignCenter, text);
    painter.restore();
}

// StrongFocus lets both Tab and a click give focus, which paintEvent shows as the ring.
HarmonySwatch::HarmonySwatch(const QColor &color, QWidget *parent) : QAbstractButton(parent), color_(color)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(hex(color));
    setAccessibleName(hex(color));
}

void HarmonySwatch::set_color(const QColor &color)
{
    // Equal values return early, so callers may set the same color on every refresh without
    // causing a repaint.
    if (color == color_)
        return;
    color_ = color;
    update();
}

void HarmonySwatch::set_label(const QString &label)
{
    if (label == label_)
        return;
    label_ = label;
    update();
}

void HarmonySwatch::set_current(bool current)
{
    if (current == current_)
        return;
    current_ = current;
    update();
}

// Width is 3 average characters, 2 × 2 for the ring and 2 × 8 of side room; height is one line
// spacing, 2 × 2 and 2 × 4. With a 7-pixel average character and 16-pixel line spacing this gives
// 41 by 28.
QSize HarmonySwatch::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {3 * metrics.averageCharWidth() + 2 * 2 + 2 * 8, metrics.lineSpacing() + 2 * 2 + 2 * 4};
}

// Layers from the back: the EDGE outline, the color, the label, the selection mark, then the focus
// ring over everything.
void HarmonySwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An EDGE outline, so a dark harmony keeps its shape on the page.
    painter.fillRect(rect(), EDGE);
    // Insetting by 1 leaves the EDGE fill showing as a 1-pixel frame.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, color_);
    if (!label_.isEmpty()) {
        // The label's ink comes from colors::ink of the swatch color, so it stays readable on
        // light and dark fills alike.
        const colors::Rgb fill{color_.red(), color_.green(), color_.blue()};
        QFont small = font();
        // The label is drawn at 80 percent of the widget's font size.
        small.setPointSizeF(small.pointSizeF() * 0.8);
        painter.setFont(small);
        painter.setPen(QColor(colors::ink(fill)));
        painter.drawText(inside, Qt::AlignCenter, label_);
    }
    if (current_)
        paint_corner_mark(painter, inside.topLeft(), 10);
    if (hasFocus()) {
        // The ring keeps a dark line inside it, so it shows on a swatch of its own color.
        painter.setPen(QPen(ACCENT, 2));
        // A 2-pixel pen centred 1 pixel in covers the outer 2 pixels; the 1-pixel BG pen at 2.5
        // lies on the pixel row just inside it.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(BG, 1));
        painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

SwatchButton::SwatchButton(QWidget *parent) : QPushButton(parent)
{
    // Keeps the button from becoming a dialog's default button when it takes focus.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(SWATCH_KEYS);
    // Presents each swatch to assistive technology as an item of a list.
    set_accessible_role(this, QAccessible::ListItem);
}

// frame = 2 × (2 + 3 + 1) = 12; with a 7-pixel average character and 16-pixel font height this
// gives 84 + 12 = 96 by 64 + 12 = 76.
QSize SwatchButton::size_for(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int frame = 2 * (RING + SELECTED_BORDER + PADDING);
    return {12 * metrics.averageCharWidth() + frame, 4 * metrics.height() + frame};
}

// Index 3 gives the label "04" over the hex; rightJustified does not truncate, so index 99 gives
// "100".
void SwatchButton::show_swatch(int index, int count, const colors::Rgb &color, const colors::Rgb &seen, bool is_selected,
                               const LookAlikeMark &mark, const QString &name)
{
    const QString hex = colors::rgb_hex(color);
    const QString label = QString::number(index + 1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('\n') + hex;
    const QColor new_fill(seen.r, seen.g, seen.b);
    // setText only on a change, so repeated refreshes do not trigger a repaint or relayout.
    if (label != text())
        setText(label);
    // The selection is a state, never part of the name.
    set_accessible_name(this, QStringLiteral("Swatch %1 of %2, %3, %4").arg(index + 1).arg(count).arg(hex, name));
    set_accessible_selected(this, is_selected);
    const QString named = hex + QStringLiteral(", ") + name;
    // The tooltip is rebuilt only when the mark or the "hex, name" text changed; an empty mark
    // sentence leaves only the name and key help.
    if (mark != look_alike || named != tip_name) {
        tip_name = named;
        const QString keys = named + QLatin1Char('\n') + SWATCH_KEYS;
        setToolTip(mark.sentence.isEmpty() ? keys : mark.sentence + QLatin1Char('\n') + keys);
    }
    // These comparisons use the previous look_alike, so they must run before the last block stores
    // the new mark.
    if (mark != look_alike)
        set_accessible_description(this, mark.sentence);
    if (new_fill != fill || is_selected != selected || mark != look_alike) {
        fill = new_fill;
        // The ink follows seen, the color actually painted, not the real color.
        ink = QColor(colors::ink(seen));
        selected = is_selected;
        look_alike = mark;
        update();
    }
}

void SwatchButton::mousePressEvent(QMouseEvent *event)
{
    // Only a left press is recorded; the position decides later whether a move is far enough to
    // drag.
    if (event->button() == Qt::LeftButton)
        press_at = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void SwatchButton::mouseMoveEvent(QMouseEvent *event)
{
    // A drag needs a recorded press, an on_drag handler, the left button still down and a
    // Manhattan distance at least the platform drag distance; moving 6 right and 5 down gives 11,
    // enough when that distance is 10.
    if (press_at && on_drag && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *press_at).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the press means one press starts at most one drag; the return keeps the base
        // class from seeing the move.
        press_at.reset();
        setDown(false);  // so that the release makes no click
        on_drag();
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void SwatchButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Clearing on release keeps a later move without a press from starting a drag.
    press_at.reset();
    QPushButton::mouseReleaseEvent(event);
}

void SwatchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect area = rect();
    painter.fillRect(area, hasFocus() ? ACCENT : BG);
    // The ring band has the same width in every state, so focus never changes the swatch's size.
    area.adjust(RING, RING, -RING, -RING);
    // Black shows only as the border band left after the next inset.
    painter.fillRect(area, Qt::black);
    const int border = selected ? SELECTED_BORDER : BORDER;
    area.adjust(border, border, -border, -border);
    painter.fillRect(area, fill);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(area, Qt::AlignCenter, text());
    // The mark goes at the fill's top-left, inside whichever border is drawn.
    if (selected)
        paint_corner_mark(painter, area.topLeft(), CORNER);
    // Only a mark with a tag is drawn; alike picks the filled, strong look.
    if (!look_alike.tag.isEmpty())
        paint_tag(painter, area, look_alike.tag, look_alike.alike);
}
