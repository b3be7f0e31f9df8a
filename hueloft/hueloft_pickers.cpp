// The color field, the hue strip, the hue slider and the rainbow rule.
//
// One mapping serves drawing and picking. On the color field, saturation s and value v
// sit at x = 2 + s * max(1, W - 5), y = 2 + (1 - v) * max(1, H - 5), W and H being the
// field's size with its 2-pixel ring; on the hue strip, hue h sits at x = h * max(1, W - 1).
// A press anywhere in the drawable area therefore puts the marker under the pointer.
#include "hueloft/hueloft.h"

#include "hueloft/art/artwork.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/hue_strip.h"

#include <algorithm>

namespace {

// The largest hue a pick can give: the right end of the strip stays just short of red.
constexpr double MAX_PICKED_HUE = 0.999999;

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// The color field's drawable area: inside the ring, at least 2 x 2 pixels.
int drawable(int size) { return std::max(2, size - 2 * ColorField::RING); }

}  // namespace

void Hueloft::draw_rainbow(RainbowCanvas *canvas, int width, int height)
{
    if (!canvas)
        return;
    canvas->set_rainbow(rainbow_image(width, height));
    if (canvas == hue_canvas)
        draw_hue_marker();
}

void Hueloft::schedule_draw()
{
    pending_draw.start();  // restarting cancels the pending redraw: one redraw per burst
}

void Hueloft::draw_sv()
{
    pending_draw.stop();
    if (!sv)
        return;
    sv->set_texture(field_texture(current.h, drawable(sv->width()), drawable(sv->height())));
    draw_marker();
}

void Hueloft::start_first_picture()
{
    // The window is about to appear: the picture is made meanwhile, beside the work of
    // showing and painting the rest of the window.
    if (!sv || sv_painted || first_picture.valid())
        return;
    const int w = drawable(sv->width()), hgt = drawable(sv->height());
    first_picture_hue = current.h;
    first_picture = std::async(std::launch::async, [hue = current.h, w, hgt] {
        return field_texture(hue, w, hgt);
    });
}

void Hueloft::draw_first_picture()
{
    if (!sv || sv_painted)
        return;
    const QSize size(drawable(sv->width()), drawable(sv->height()));
    if (first_picture.valid()) {
        const QImage picture = first_picture.get();
        if (picture.size() == size && first_picture_hue == current.h) {
            pending_draw.stop();
            sv->set_texture(picture);
            draw_marker();
            return;
        }
    }
    // The field's size or hue changed since: the picture is made now. Only later
    // redraws wait for the redraw delay.
    if (pending_draw.isActive() || sv->texture().size() != size)
        draw_sv();
}

void Hueloft::draw_marker()
{
    if (!sv)
        return;
    const int w = drawable(sv->width());
    const int hgt = drawable(sv->height());
    sv->set_marker(QPointF(2 + current.s * (w - 1), 2 + (1 - current.v) * (hgt - 1)));
}

void Hueloft::draw_hue_marker()
{
    if (!hue_canvas)
        return;
    hue_canvas->set_marker(current.h * std::max(1, hue_canvas->width() - 1));
}

void Hueloft::pick_sv(QPointF pointer)
{
    if (!sv)
        return;
    sv->setFocus(Qt::MouseFocusReason);
    current.s = clamp01((pointer.x() - 2) / std::max(1, sv->width() - 5));
    current.v = 1 - clamp01((pointer.y() - 2) / std::max(1, sv->height() - 5));
    from_hsv(false);
}

void Hueloft::pick_hue(QPointF pointer)
{
    if (!hue_canvas)
        return;
    hue_canvas->setFocus(Qt::MouseFocusReason);
    current.h = std::clamp(pointer.x() / std::max(1, hue_canvas->width() - 1), 0.0, MAX_PICKED_HUE);
    hue_var = current.h * 360;
    show_hue_var();
    from_hsv(true);
}

void Hueloft::change_hue(std::optional<double>)
{
    if (updating)
        return;
    current.h = colors::floor_mod(hue_var, 360) / 360;
    if (!(current.h >= 0 && current.h < 1))  // a sliver below 0 can round up to a whole turn: that is red
        current.h = 0;
    from_hsv(true);
}

void Hueloft::nudge_hue(double amount)
{
    hue_var = colors::floor_mod(current.h * 360 + amount, 360);
    show_hue_var();
    change_hue();
}

void Hueloft::nudge(double ds, double dv)
{
    current.s = clamp01(current.s + ds);
    current.v = clamp01(current.v + dv);
    from_hsv(false);
}
