// The saturation/value field: paints its texture at (2, 2), the ring marker on top,
// and a 2-pixel focus ring (EDGE, ACCENT while focused).
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

class ColorField : public QWidget {
    Q_OBJECT

public:
    explicit ColorField(QWidget *parent = nullptr);

    static constexpr int RING = 2;         // focus ring thickness; the texture starts inside it
    static constexpr int MARKER_RADIUS = 7;

    void set_texture(const QImage &image);  // shown with its top-left corner at (2, 2)
    const QImage &texture() const { return shown_; }  // in the painter's native format
    void set_marker(QPointF centre);  // the ring's centre, unrounded
    QPointF marker() const { return marker_; }
    QSize sizeHint() const override;  // 600 x 285 plus the ring

signals:
    void resized();
    void picked(QPointF position);  // left press, or motion with the left button held
    void nudged(double ds, double dv);

protected:
    bool event(QEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    QImage shown_;  // the texture in the painter's native format, so a repaint only copies
    QPointF marker_;
};
