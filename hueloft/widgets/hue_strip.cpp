#include "hueloft/widgets/hue_strip.h"

#include "hueloft/widgets/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Degrees of one key on the hue strip: Left -1, Right +1, anything else 0.
double hue_step(int key)
{
    if (key == Qt::Key_Left)
        return -1;
    if (key == Qt::Key_Right)
        return 1;
    return 0;
}

}  // namespace

RainbowCanvas::RainbowCanvas(int fixed_height, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(fixed_height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RainbowCanvas::set_rainbow(const QImage &image)
{
    rainbow_ = image;
    update();
}

void RainbowCanvas::paint_rainbow(QPainter &painter, int top) const
{
    painter.fillRect(rect(), BG);
    painter.drawImage(QPoint(0, top), rainbow_);
}

void RainbowCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint_rainbow(painter);
}

void RainbowCanvas::resizeEvent(QResizeEvent *) { emit resized(width(), height()); }

// The strip asks for its picture's height; the ring adds a pixel above and below it.
HueStrip::HueStrip(QWidget *parent) : RainbowCanvas(HEIGHT + 2 * RING, parent) { setFocusPolicy(Qt::StrongFocus); }

void HueStrip::set_marker(double x)
{
    if (x == marker_)
        return;
    marker_ = x;
    update();
}

bool HueStrip::event(QEvent *e)
{
    // Claim Left and Right before any shortcut can: they always turn the hue here.
    if (e->type() == QEvent::ShortcutOverride && hue_step(static_cast<QKeyEvent *>(e)->key()) != 0) {
        e->accept();
        return true;
    }
    return RainbowCanvas::event(e);
}

void HueStrip::paintEvent(QPaintEvent *)
{
    // The picture sits inside the ring; its columns keep the strip's own x, so the
    // marker and picking share one mapping with the picture.
    QPainter painter(this);
    paint_rainbow(painter, RING);

    const QLineF line(marker_, RING, marker_, RING + HEIGHT);
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line);

    paint_focus_ring(painter, *this, RING);
}

void HueStrip::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit picked(e->position());
    else
        RainbowCanvas::mousePressEvent(e);
}

void HueStrip::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        emit picked(e->position());
    else
        RainbowCanvas::mouseMoveEvent(e);
}

void HueStrip::keyPressEvent(QKeyEvent *e)
{
    const double degrees = hue_step(e->key());
    if (degrees != 0) {
        e->accept();
        emit nudged(degrees);
        return;
    }
    RainbowCanvas::keyPressEvent(e);
}
