/*
 * Keeps the RGB form and the hue, saturation and value form of the current color in step,
 * whichever side is set.
 */
#include "model/current_color.h"

namespace model {

void CurrentColor::set_rgb(const colors::Rgb &color)
{
    rgb = color;
    const colors::Hsv hsv = colors::rgb_to_hsv(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
    // At saturation 0 the hue is left as it was; reset zeroes h first, so only a fresh gray gets
    // hue 0.
    if (hsv.s != 0.0)
        h = hsv.h;
    s = hsv.s;
    v = hsv.v;
}

void CurrentColor::reset(const colors::Rgb &color)
{
    h = 0;
    set_rgb(color);
}

void CurrentColor::set_hsv(double hue, double saturation, double value)
{
    h = hue;
    s = saturation;
    v = value;
    rgb = colors::to_rgb(colors::hsv_to_rgb(h, s, v));
}

}  // namespace model
