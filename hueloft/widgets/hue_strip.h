// The rainbow rule under the header, and the hue strip built on it.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

class QPainter;

// A canvas that owns its current rainbow image and paints it at (0, 0).
class RainbowCanvas : public QWidget {
    Q_OBJECT

public:
    explicit RainbowCanvas(int fixed_height, QWidget *parent = nullptr);

    void set_rainbow(const QImage &image);
    const QImage &rainbow() const { return rainbow_; }

signals:
    void resized(int width, int height);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void paint_rainbow(QPainter &painter, int top = 0) const;  // the picture from row top down

    QImage rainbow_;
};

// The hue strip: rainbow, a vertical marker, a 1-pixel focus ring, pointer and arrow keys.
class HueStrip : public RainbowCanvas {
    Q_OBJECT

public:
    explicit HueStrip(QWidget *parent = nullptr);

    static constexpr int HEIGHT = 24;  // the picture; the strip adds its ring around it
    static constexpr int RING = 1;

    void set_marker(double x);
    double marker() const { return marker_; }

signals:
    void picked(QPointF position);  // left press, or motion with the left button held
    void nudged(double degrees);    // Left: -1, Right: +1

protected:
    bool event(QEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    double marker_ = 0;
};
