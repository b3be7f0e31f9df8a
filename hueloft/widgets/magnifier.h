// The screen picker's magnifier: the native pixels around the one under the pointer,
// enlarged with a thin grid, the centre pixel outlined, and the centre pixel's hex in
// a label of its own color, written in its ink; and the hint that says how to pick.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

class Magnifier : public QWidget {
public:
    static constexpr int SPAN = 11;   // native pixels across and down
    static constexpr int CELL = 11;   // device-independent pixels per enlarged pixel
    static constexpr int LABEL = 24;  // height of the hex label
    static constexpr int GAP = 18;    // distance from the pointer

    explicit Magnifier(QWidget *parent = nullptr);

    // Shows the pixels of `image` around `centre`, a pixel of the image; pixels
    // outside the image show as the page background. The image must outlive the view.
    void show_pixels(const QImage *image, QPoint centre);
    QRgb centre_color() const;

    // The magnifier's top-left for a pointer at `pointer` in an area `bounds`: below and
    // right of the pointer, on the other side of it where it would leave the area.
    static QPoint place(QPoint pointer, QSize size, const QRect &bounds);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const QImage *image = nullptr;
    QPoint centre;
};

// One line that tells how the eyedropper works, at the top of the screen it starts on.
class PickHint : public QWidget {
public:
    static constexpr int MARGIN = 12;  // from the screen's edge
    static constexpr int AVOID = 24;   // how near the pointer may come before it moves

    explicit PickHint(const QString &text, QWidget *parent = nullptr);

    // The hint's top-left in an area `bounds`: centred at the top, or at the bottom while
    // the pointer (when it is in the area) is on or near where it would stand at the top,
    // so that it never hides the pixels being picked.
    static QPoint place(QSize size, const QRect &bounds, std::optional<QPoint> pointer);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString text;
};
