/*
 * A widget holding a texture image and a marker point; setting either stores it and requests a
 * repaint with update(). Each resize emits resized, and its size hint is 604 x 289.
 */
#include "hueloft/color_field.h"

ColorField::ColorField(QWidget *parent) : QWidget(parent) {}
void ColorField::set_texture(const QImage &image) { texture_ = image; update(); }
void ColorField::set_marker(QPointF centre) { marker_ = centre; update(); }
QSize ColorField::sizeHint() const { return {604, 289}; }
void ColorField::paintEvent(QPaintEvent *) {}
void ColorField::resizeEvent(QResizeEvent *) { emit resized(); }
void ColorField::mousePressEvent(QMouseEvent *) {}
void ColorField::mouseMoveEvent(QMouseEvent *) {}
void ColorField::keyPressEvent(QKeyEvent *) {}
