#include "hueloft/art/artwork.h"

#include "colors/colors.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace {

// The rounding rule for a number already scaled to 0..255: nearest whole number, ties
// to even. Adding 2^52 leaves no bits below the units, so the addition itself rounds
// that way (the default rounding mode); taking 2^52 away again is exact. It is the
// same as std::nearbyint for 0 <= x < 2^51, and several times faster on the hot loop.
std::uint8_t round_channel(double scaled)
{
    constexpr double SHIFT = 4503599627370496.0;  // 2^52
    return static_cast<std::uint8_t>((scaled + SHIFT) - SHIFT);
}

}  // namespace

QImage rainbow_image(int width, int height)
{
    width = std::max(2, width);
    QImage image(width, std::max(0, height), QImage::Format_RGB888);
    if (image.isNull())
        return image;
    for (int x = 0; x < width; ++x) {
        const colors::Rgb c = colors::to_rgb(colors::hsv_to_rgb(double(x) / (width - 1), 1.0, 1.0));
        for (int y = 0; y < image.height(); ++y) {
            uchar *px = image.scanLine(y) + 3 * x;
            px[0] = uchar(c.r);
            px[1] = uchar(c.g);
            px[2] = uchar(c.b);
        }
    }
    return image;
}

QImage field_texture(double hue, int w, int hgt)
{
    w = std::max(2, w);
    hgt = std::max(2, hgt);
    const int sw = std::min(w, TEXTURE_MAX_WIDTH);
    const int sh = std::min(hgt, TEXTURE_MAX_HEIGHT);
    const colors::Fractions pure = colors::hsv_to_rgb(hue, 1.0, 1.0);
    const double p[3] = {pure.r, pure.g, pure.b};

    QImage source(sw, sh, QImage::Format_RGB888);
    for (int y = 0; y < sh; ++y) {
        const double value = 1.0 - double(y) / (sh - 1);
        const double top = 255.0 * value;
        uchar *px = source.scanLine(y);
        for (int x = 0; x < sw; ++x) {
            const double sat = double(x) / (sw - 1);
            const double white = 1.0 - sat;
            for (int c = 0; c < 3; ++c)
                *px++ = round_channel(top * (white + sat * p[c]));
        }
    }
    if (sw == w && sh == hgt)
        return source.convertToFormat(QImage::Format_RGB32);
    // Enlarged with the painter's bilinear filter, straight into the format the field
    // paints, so no copy is converted on the way.
    QImage enlarged(w, hgt, QImage::Format_RGB32);
    enlarged.fill(Qt::black);
    QPainter painter(&enlarged);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(QImage::trueMatrix(QTransform::fromScale(double(w) / sw, double(hgt) / sh), sw, sh));
    painter.drawImage(QPoint(0, 0), source);
    return enlarged;
}
