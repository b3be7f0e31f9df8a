// Painting the magnifier from the still image of a screen.
#include "hueloft/widgets/magnifier.h"

#include "colors/colors.h"
#include "hueloft/platform/screen_geometry.h"
#include "hueloft/widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The enlarged square is 11 cells of 11 pixels each, 121 across; the widget adds a 1-pixel edge on
// every side, so it is 123 wide.
constexpr int GRID = Magnifier::SPAN * Magnifier::CELL;  // the enlarged square, without its border

colors::Rgb rgb_of(QRgb value) { return {qRed(value), qGreen(value), qBlue(value)}; }

}  // namespace

// The centre is checked first, so a sample whose centre lies off the image gives the page
// background even if some of its square would reach onto the image.
colors::Rgb sampled_color(const QImage &image, QPoint centre, int side)
{
    if (!image.valid(centre))
        return rgb_of(BG.rgb());
    const QRect area = sample_area(image.size(), centre, side);
    colors::Palette pixels;
    // One slot for each pixel of the area, so the loop below never grows the palette: a 5×5 sample
    // reserves 25.
    pixels.reserve(std::size_t(area.width() * area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            pixels.push_back(rgb_of(image.pixel(x, y)));
    }
    // The pixels are averaged in linear light rather than as raw channel values.
    return colors::mean_in_linear_light(pixels);
}

Magnifier::Magnifier(QWidget *parent) : QWidget(parent)
{
    // 123 wide and 123 + 24 = 147 tall: the grid with its edge, then the label band below it.
    setFixedSize(GRID + 2, GRID + 2 + LABEL);
    // Opaque because paintEvent fills the whole rect with EDGE before anything else. Transparent
    // for the mouse so pointer events reach whatever lies under the magnifier.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Magnifier"));
    setFont(ui_font(10));
}

// Only the pointer is kept, not a copy, so the image must stay alive while it is shown; update()
// schedules a repaint.
void Magnifier::show_pixels(const QImage *source, QPoint at, int side)
{
    image = source;
    centre = at;
    sample = side;
    update();
}

QRgb Magnifier::centre_color() const
{
    if (!image || !image->valid(centre))
        return BG.rgb();
    return image->pixel(centre);
}

colors::Rgb Magnifier::sampled() const { return image ? sampled_color(*image, centre, sample) : rgb_of(BG.rgb()); }

// Off the image the sample is a 1×1 rect at the centre, so the label shows the hex alone and the
// outline marks the centre cell.
QRect Magnifier::sample_pixels() const
{
    if (!image || !image->valid(centre))
        return QRect(centre, QSize(1, 1));
    return sample_area(image->size(), centre, sample);
}

QString Magnifier::label() const
{
    const QString hex = colors::rgb_hex(sampled());
    const QRect area = sample_pixels();
    // A single pixel gives just the hex; a 3×3 sample gives the hex followed by " · 3×3".
    if (area.width() * area.height() == 1)
        return hex;
    return QStringLiteral("%1 · %2×%3").arg(hex).arg(area.width()).arg(area.height());
}

// bounds.right() + 1 is the exclusive right edge. With a pointer at x = 1900 on a 1920-wide area
// and a width of 123: 1918 + 123 > 1920, so x becomes 1900 − 18 − 123 = 1759. The final max only
// keeps a flipped position from passing the left or top edge.
QPoint Magnifier::place(QPoint pointer, QSize size, const QRect &bounds)
{
    int x = pointer.x() + GAP;
    int y = pointer.y() + GAP;
    if (x + size.width() > bounds.right() + 1)
        x = pointer.x() - GAP - size.width();
    if (y + size.height() > bounds.bottom() + 1)
        y = pointer.y() - GAP - size.height();
    return {std::max(x, bounds.left()), std::max(y, bounds.top())};
}

void Magnifier::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The EDGE fill left uncovered forms the 1-pixel border and the line at row GRID + 1 between
    // the grid and the label band.
    painter.fillRect(rect(), EDGE);
    // The enlarged pixels, one filled square each.
    const int half = SPAN / 2;
    for (int row = 0; row < SPAN; ++row) {
        for (int column = 0; column < SPAN; ++column) {
            // half is 5, so column 0 shows the pixel 5 left of the centre and column 5 shows the
            // centre itself.
            const QPoint source = centre + QPoint(column - half, row - half);
            const QColor color = image && image->valid(source) ? QColor(image->pixel(source)) : BG;
            painter.fillRect(1 + column * CELL, 1 + row * CELL, CELL, CELL, color);
        }
    }
    // A thin grid between them.
    painter.setPen(QColor(0, 0, 0, 48));
    // Ten lines each way, at x or y = 1 + k·11, drawn over the first pixel of each cell after the
    // first.
    for (int k = 1; k < SPAN; ++k) {
        painter.drawLine(1 + k * CELL, 1, 1 + k * CELL, GRID);
        painter.drawLine(1, 1 + k * CELL, GRID, 1 + k * CELL);
    }
    // The sample, the centre pixel or a square around it: a black ring inside a white
    // one, seen on every color.
    const QRect area = sample_pixels().translated(QPoint(half, half) - centre);
    const QRect outline(1 + area.left() * CELL, 1 + area.top() * CELL, area.width() * CELL, area.height() * CELL);
    painter.setPen(Qt::white);
    // The white ring sits one pixel outside the sampled cells on the top and left, and the black
    // one on their outer cells, so one of the two always contrasts with the colors around it.
    painter.drawRect(outline.adjusted(-1, -1, 0, 0));
    painter.setPen(Qt::black);
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
    // The label in the color a pick takes, written in its ink.
    const colors::Rgb rgb = sampled();
    // The band starts at y = 123, just below the EDGE line, and is 23 high. That leaves row 146 as
    // the bottom edge.
    const QRect band(1, GRID + 2, GRID, LABEL - 1);
    painter.fillRect(band, QColor(rgb.r, rgb.g, rgb.b));
    painter.setPen(QColor(colors::ink(rgb)));
    painter.drawText(band, Qt::AlignCenter, label());
}

PickHint::PickHint(const QString &hint, QWidget *parent) : QWidget(parent), text(hint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
    setFont(ui_font(11));
    const QFontMetrics metrics = fontMetrics();
    // The text's width plus 14 on each side, and its height plus 7 above and below.
    setFixedSize(metrics.horizontalAdvance(text) + 2 * 14, metrics.height() + 2 * 7);
}

QPoint PickHint::place(QSize size, const QRect &bounds, std::optional<QPoint> pointer)
{
    const int x = bounds.left() + (bounds.width() - size.width()) / 2;
    const QRect top(QPoint(x, bounds.top() + MARGIN), size);
    // The area around the top position grows by 24 on every side and by 12 more upward, so it
    // reaches the area's top edge. With no pointer the hint always stays at the top.
    if (!pointer || !top.adjusted(-AVOID, -AVOID - MARGIN, AVOID, AVOID).contains(*pointer))
        return top.topLeft();
    // bounds.bottom() + 1 is the exclusive bottom edge, so the hint sits MARGIN above it.
    return {x, bounds.bottom() + 1 - MARGIN - size.height()};
}

void PickHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(EDGE);
    painter.setBrush(PANEL);
    // The half-pixel inset puts the antialiased 1-pixel outline on whole pixels inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setPen(TEXT);
    painter.drawText(rect(), Qt::AlignCenter, text);
}
