// Pointer positions to native pixels over screens of different device pixel ratios.
#include "hueloft/platform/screen_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions reach here divided by the ratio, so a native edge can come back a few
// ulps short of a whole number: such a value still counts as that whole number.
int native_index(double local, double ratio)
{
    return static_cast<int>(std::floor(local * ratio + 1e-6));
}

QSize size_of(const ScreenGeometry &screen)
{
    return screen.native_size.isValid() ? screen.native_size : native_size_of(screen.geometry, screen.ratio);
}

QRect native_rect(const ScreenGeometry &screen) { return QRect(screen.geometry.topLeft(), size_of(screen)); }

}  // namespace

QSize native_size_of(const QRect &geometry, double ratio)
{
    return QSize(static_cast<int>(std::lround(geometry.width() * ratio)),
                 static_cast<int>(std::lround(geometry.height() * ratio)));
}

std::optional<int> screen_at(const std::vector<ScreenGeometry> &screens, QPointF pointer)
{
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QRect &rect = screens[i].geometry;
        // A position inside the last device-independent pixel still belongs to the screen.
        if (pointer.x() >= rect.left() && pointer.x() < rect.left() + rect.width() && pointer.y() >= rect.top()
            && pointer.y() < rect.top() + rect.height())
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<NativePixel> native_pixel(const std::vector<ScreenGeometry> &screens, QPointF pointer)
{
    const std::optional<int> screen = screen_at(screens, pointer);
    if (!screen)
        return std::nullopt;
    return native_pixel_on(screens, *screen, pointer - QPointF(screens[*screen].geometry.topLeft()));
}

std::optional<NativePixel> native_pixel_at(const std::vector<ScreenGeometry> &screens, QPoint native)
{
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QRect rect = native_rect(screens[i]);
        if (rect.contains(native))
            return NativePixel{static_cast<int>(i), native - rect.topLeft()};
    }
    return std::nullopt;
}

NativePixel native_pixel_on(const std::vector<ScreenGeometry> &screens, int screen, QPointF local)
{
    const ScreenGeometry &geometry = screens[screen];
    const QSize size = size_of(geometry);
    const int x = std::clamp(native_index(local.x(), geometry.ratio), 0, std::max(0, size.width() - 1));
    const int y = std::clamp(native_index(local.y(), geometry.ratio), 0, std::max(0, size.height() - 1));
    return {screen, QPoint(x, y)};
}

NativePixel move_native(const std::vector<ScreenGeometry> &screens, const NativePixel &from, int dx, int dy)
{
    const QRect own = native_rect(screens[from.screen]);
    const QPoint target = own.topLeft() + from.at + QPoint(dx, dy);
    if (!own.contains(target)) {
        for (std::size_t i = 0; i < screens.size(); ++i) {
            const QRect rect = native_rect(screens[i]);
            if (rect.contains(target))
                return {static_cast<int>(i), target - rect.topLeft()};
        }
    }
    return {from.screen, QPoint(std::clamp(target.x(), own.left(), own.right()) - own.left(),
                                std::clamp(target.y(), own.top(), own.bottom()) - own.top())};
}

QPointF pointer_of(const std::vector<ScreenGeometry> &screens, const NativePixel &pixel)
{
    const ScreenGeometry &screen = screens[pixel.screen];
    // The centre, unless the screen's rounded rectangle ends inside the pixel: then the
    // middle of the part of the pixel that lies on the screen.
    const auto centre = [&](int native, int logical_length) {
        const double at = (native + 0.5) / screen.ratio;
        return at < logical_length ? at : (native / screen.ratio + logical_length) / 2;
    };
    return QPointF(screen.geometry.topLeft())
           + QPointF(centre(pixel.at.x(), screen.geometry.width()), centre(pixel.at.y(), screen.geometry.height()));
}

QRect sample_area(QSize native_size, QPoint centre, int side)
{
    const int half = std::max(side, 1) / 2;
    return QRect(centre - QPoint(half, half), centre + QPoint(half, half)).intersected(QRect(QPoint(0, 0), native_size));
}
