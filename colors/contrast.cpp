// luminance, contrast, ink: readability of one color on another, as WCAG 2 measures it.
#include "colors/colors.h"

#include <cmath>

namespace colors {

namespace {

// A channel 0..255 in linear light.
double linear(int channel)
{
    const double x = channel / 255.0;
    if (x <= 0.04045)
        return x / 12.92;
    return std::pow((x + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(const Rgb &c)
{
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const Rgb &a, const Rgb &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    const double lighter = la >= lb ? la : lb;
    const double darker = la >= lb ? lb : la;
    return (lighter + 0.05) / (darker + 0.05);
}

QString ink(const Rgb &background)
{
    const double on_white = contrast(background, {255, 255, 255});
    const double on_black = contrast(background, {0, 0, 0});
    return on_white >= on_black ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
}

}  // namespace colors
