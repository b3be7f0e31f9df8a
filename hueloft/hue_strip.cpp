/*
 * RainbowCanvas is a fixed-height widget holding an image; it repaints after set_rainbow and emits
 * resized with its new width and height. HueStrip is a 24-pixel RainbowCanvas that also keeps a
 * horizontal marker, repainting when it changes.
 */
#include "hueloft/hue_strip.h"

RainbowCanvas::RainbowCanvas(int fixed_height, QWidget *parent) : QWidget(parent) { setFixedHeight(fixed_height); }
void RainbowCanvas::set_rainbow(const QImage &image) { rainbow_ = image; update(); }
void RainbowCanvas::paintEvent(QPaintEvent *) {}
void RainbowCanvas::resizeEvent(QResizeEvent *) { emit resized(width(), height()); }

HueStrip::HueStrip(QWidget *parent) : RainbowCanvas(24, parent) {}
void HueStrip::set_marker(double x) { marker_ = x; update(); }
void HueStrip::paintEvent(QPaintEvent *) {}
void HueStrip::mousePressEvent(QMouseEvent *) {}
void HueStrip::mouseMoveEvent(QMouseEvent *) {}
void HueStrip::keyPressEvent(QKeyEvent *) {}
