// Which native pixel of which screen the pointer is on: pure geometry over the
// screens as the toolkit reports them, without any call to the system.
//
// Each screen has a rectangle in device-independent pixels and a device pixel
// ratio. The toolkit keeps every screen's top-left corner in native pixels and
// divides only its size by the ratio, so scaled screens may leave gaps between
// their rectangles; they never overlap. Native desktop coordinates of a screen run
// from that corner over its native size.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

struct ScreenGeometry {
    QRect geometry;      // device-independent pixels, as QScreen::geometry()
    double ratio = 1.0;  // device pixels per device-independent pixel
    QSize native_size;   // the screen's size in native pixels (its grabbed image's size)
};

// One native pixel: the screen's index and the pixel's position in that screen's image.
struct NativePixel {
    int screen = 0;
    QPoint at;
    friend bool operator==(const NativePixel &, const NativePixel &) = default;
};

// The native size of a screen whose image size is not known: its size times its ratio.
QSize native_size_of(const QRect &geometry, double ratio);

// The screen whose rectangle holds a pointer position, like QGuiApplication::screenAt.
std::optional<int> screen_at(const std::vector<ScreenGeometry> &screens, QPointF pointer);

// The native pixel under a pointer position in device-independent desktop coordinates,
// or none when the position lies on no screen (in a gap between scaled screens).
std::optional<NativePixel> native_pixel(const std::vector<ScreenGeometry> &screens, QPointF pointer);

// The native pixel at a position in native desktop coordinates, as the system reports
// the pointer, or none when no screen holds it.
std::optional<NativePixel> native_pixel_at(const std::vector<ScreenGeometry> &screens, QPoint native);

// The native pixel under a position on one screen, in that screen's device-independent
// coordinates relative to its top-left corner; kept inside the screen's image.
NativePixel native_pixel_on(const std::vector<ScreenGeometry> &screens, int screen, QPointF local);

// One arrow-key move of dx, dy native pixels in native desktop coordinates. A move
// that leaves the screen continues on the screen that holds the new native position;
// where no screen holds it, the pixel stays at the edge of its own screen.
NativePixel move_native(const std::vector<ScreenGeometry> &screens, const NativePixel &from, int dx, int dy);

// The centre of a native pixel in device-independent desktop coordinates: the pointer
// position that native_pixel maps back to the same pixel.
QPointF pointer_of(const std::vector<ScreenGeometry> &screens, const NativePixel &pixel);

// The pixels that a square sample of side × side native pixels centred on a pixel takes
// from a screen's image of native_size: the square, less whatever of it lies off the image.
QRect sample_area(QSize native_size, QPoint centre, int side);
