// Swatches: the harmony strip's small swatches and the palette shelf's large ones, and the
// marks they carry.
#pragma once

#include "colors/colors.h"

#include <QAbstractButton>
#include <QColor>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// The selection mark: a right triangle of the given side in the corner at top_left, in
// ACCENT with a dark edge along its long side, so it shows on a swatch of any color.
void paint_corner_mark(QPainter &painter, QPoint top_left, int side);

// A small tag in the top-right corner of area, on a fill of its own: filled in REFUSED
// when strong, else outlined in it.
void paint_tag(QPainter &painter, const QRect &area, const QString &text, bool strong);

// A flat button filled with one color inside a 1-pixel EDGE outline; an ACCENT ring while
// it has keyboard focus, and the selection mark in its corner while it is the current
// color. It may carry a short label (a scale's step number), centred in the color's ink.
class HarmonySwatch : public QAbstractButton {
public:
    explicit HarmonySwatch(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return color_; }
    void set_color(const QColor &color);   // repaints when it changed
    void set_label(const QString &label);  // empty: none
    QString label() const { return label_; }
    void set_current(bool current);
    bool is_current() const { return current_; }
    QSize sizeHint() const override;  // 3 characters by 1 line, plus the border

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor color_;
    QString label_;
    bool current_ = false;
};

// What the shelf shows of a swatch that looks like others under the vision preview.
struct LookAlikeMark {
    QString tag;          // "≈04", or "≈04+" when it looks like more than one
    bool alike = false;   // alike, rather than hard to tell apart
    QString sentence;     // for the tooltip and assistive technology
    bool operator==(const LookAlikeMark &) const = default;
};

// A palette swatch on the shelf: a push button that paints itself, so the style does not
// reach it. From the outside in: the focus ring (ACCENT while it has the keyboard focus,
// else the page background), a solid black border (3 pixels when selected, else 1), then
// the swatch color with its number and hex text in ink. The selected swatch carries a mark
// in its top-left corner, so selection and focus never look alike; a swatch that looks like
// another under the vision preview carries a tag naming it in its top-right corner. The
// outer size stays the same either way, so selecting does not move the row. Pressed and
// moved past the platform's drag distance, it starts a drag instead of a click.
class SwatchButton final : public QPushButton {
public:
    explicit SwatchButton(QWidget *parent);

    // The size of every swatch in a font: 12 average characters by 4 lines, with room for
    // the ring, the thickest border and the padding.
    static QSize size_for(const QFont &font);

    std::function<void()> on_drag;  // starts dragging this swatch

    // Shows the swatch at 0-based position index of count, painted in seen (the color as the
    // vision preview draws it) and labelled with its real color, whose name (in lower case)
    // ends its accessible name and begins its tooltip's last line; repaints only what changed.
    void show_swatch(int index, int count, const colors::Rgb &color, const colors::Rgb &seen, bool is_selected,
                     const LookAlikeMark &mark, const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    QColor fill, ink;
    bool selected = false;
    LookAlikeMark look_alike;
    QString tip_name;  // "#8BE8D8, light aqua", as the tooltip shows it
    std::optional<QPoint> press_at;  // where the left button went down
};
