// The application style: the flat dark look of every standard control, chosen per widget
// by its style variant.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QStyle;
class QWidget;

// The application's style: the dark flat look of every standard control, made and set
// with its palette on the first call.
QStyle *flat_style();

// A focus ring of the given thickness just inside the widget's edge: ACCENT while the
// widget has keyboard focus, EDGE otherwise.
void paint_focus_ring(QPainter &painter, const QWidget &widget, int thickness);

// Style variants, kept in the widget's "variant" property: "Panel", "OutlinedPanel" (a
// panel with a rounded outline), "Muted", "Heading", "Accent", "Status" (the status line),
// "Toast" (the status overlay), "Chip" (a chip's button); an empty name is the default.
void set_variant(QWidget *widget, const char *variant);

// A box as the window draws every rounded control: the border's color over the whole
// rounded box, then the fill inside the border, both smoothed (an invalid color is not drawn).
void draw_box(QPainter *painter, const QRect &rect, qreal radius, const QColor &fill, const QColor &border,
              int border_width);
