// The screen picker's magnifier: the native pixels around the one under the pointer,
// enlarged with a thin grid, the sample (the centre pixel, or the 3×3 or 5×5 square
// around it) outlined, and the hex of the color a pick takes in a label of that color,
// written in its ink; and the hint that says how to pick.
#pragma once

#include "colors/colors.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

// The color that a pick of a side × side sample around `centre` takes from `image`: the
// mean in linear light of the sample's pixels on the image (see sample_area); the page
// background when the centre is off the image.
colors::Rgb sampled_color(const QImage &image, QPoint centre, int side);

class Magnifier : public QWidget {
public:
    static constexpr int SPAN = 11;   // native pixels across and down
    static constexpr int CELL = 11;   // device-independent pixels per enlarged pixel
    static constexpr int LABEL = 24;  // height of the hex label
    static constexpr int GAP = 18;    // distance from the pointer

    explicit Magnifier(QWidget *parent = nullptr);

    // Shows the pixels of `image` around `centre`, a pixel of the image, with a sample of
    // side × side pixels outlined; pixels outside the image show as the page background.
    // The image must outlive the view.
    void show_pixels(const QImage *image, QPoint centre, int sample = 1);
    QRgb centre_color() const;
    // What a pick takes now, and the label's text: its hex, and the sample's size in
    // pixels when it is more than one ("#8BE8D8 · 3×3").
    colors::Rgb sampled() const;
    QString label() const;

    // The magnifier's top-left for a pointer at `pointer` in an area `bounds`: below and
    // right of the pointer, on the other side of it where it would leave the area.
    static QPoint place(QPoint pointer, QSize size, const QRect &bounds);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // The sample's pixels, in the image's coordinates.
    QRect sample_pixels() const;

    const QImage *image = nullptr;
    QPoint centre;
    int sample = 1;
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
