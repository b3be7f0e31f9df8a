/*
 * Draws the saturation/value field and turns input into signals rather than changing any colour
 * itself: a left press or drag emits picked with the position, an arrow key emits nudged with a
 * step of 0.01, and a resize emits resized. Listeners answer with set_texture and set_marker,
 * which store the picture and the marker centre and repaint. arrow_step serves both event and
 * keyPressEvent, so the keys claimed ahead of shortcuts are the same keys handled on press.
 */
#include "hueloft/widgets/color_field.h"

#include "hueloft/widgets/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Saturation and value steps of one arrow key, or nothing for any other key.
bool arrow_step(int key, double &ds, double &dv)
{
    constexpr double STEP = 0.01;
    switch (key) {
    case Qt::Key_Left: ds = -STEP; dv = 0; return true;
    case Qt::Key_Right: ds = STEP; dv = 0; return true;
    case Qt::Key_Up: ds = 0; dv = STEP; return true;
    case Qt::Key_Down: ds = 0; dv = -STEP; return true;
    default: return false;
    }
}

}  // namespace

ColorField::ColorField(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rect with PANEL before drawing anything, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorField::set_texture(const QImage &image)
{
    shown_ = image.convertToFormat(QImage::Format_RGB32);  // one copy, the one painted
    update();
}

void ColorField::set_marker(QPointF centre)
{
    // An unchanged centre skips the repaint.
    if (centre == marker_)
        return;
    marker_ = centre;
    update();
}

QSize ColorField::sizeHint() const { return {600 + 2 * RING, 285 + 2 * RING}; }

bool ColorField::event(QEvent *e)
{
    // Claim the arrow keys before any shortcut can: they always nudge the marker here.
    if (e->type() == QEvent::ShortcutOverride) {
        double ds, dv;
        if (arrow_step(static_cast<QKeyEvent *>(e)->key(), ds, dv)) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void ColorField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PANEL);
    painter.drawImage(QPointF(RING, RING), shown_);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The black 4-pixel pen under the white 2-pixel one leaves a dark 1-pixel rim on each side of
    // the white ring, so the marker stays visible on both light and dark colours.
    painter.setPen(QPen(Qt::black, 4));
    painter.drawEllipse(marker_, MARKER_RADIUS, MARKER_RADIUS);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(marker_, MARKER_RADIUS, MARKER_RADIUS);

    // Antialiasing is switched off again so the focus ring is drawn without it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paint_focus_ring(painter, *this, RING);
}

void ColorField::resizeEvent(QResizeEvent *) { emit resized(); }

void ColorField::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit picked(e->position());
    else
        QWidget::mousePressEvent(e);
}

void ColorField::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        emit picked(e->position());
    else
        QWidget::mouseMoveEvent(e);
}

void ColorField::keyPressEvent(QKeyEvent *e)
{
    double ds, dv;
    if (arrow_step(e->key(), ds, dv)) {
        e->accept();
        emit nudged(ds, dv);
        return;
    }
    QWidget::keyPressEvent(e);
}
