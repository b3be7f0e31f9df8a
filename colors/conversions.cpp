// RGB<->HSV, RGB<->HLS and the rounding rule, on channel fractions 0..1.
#include "colors/colors.h"

#include <algorithm>
#include <cmath>

namespace colors {

namespace {

constexpr double ONE_THIRD = 1.0 / 3.0;
constexpr double ONE_SIXTH = 1.0 / 6.0;
constexpr double TWO_THIRDS = 2.0 / 3.0;

// The hue of a color that is not a gray, as a fraction of a turn in [0, 1).
double hue_of(double r, double g, double b, double max, double range)
{
    const double rc = (max - r) / range;
    const double gc = (max - g) / range;
    const double bc = (max - b) / range;
    double x;
    if (r == max)
        x = bc - gc;
    else if (g == max)
        x = (2.0 + rc) - bc;
    else
        x = (4.0 + gc) - rc;
    return floor_mod(x / 6.0, 1.0);
}

// One channel of HLS-to-RGB, for the channel's hue x.
double hls_channel(double m1, double m2, double x)
{
    x = floor_mod(x, 1.0);
    if (x < ONE_SIXTH)
        return m1 + (m2 - m1) * x * 6.0;
    if (x < 0.5)
        return m2;
    if (x < TWO_THIRDS)
        return m1 + (m2 - m1) * (TWO_THIRDS - x) * 6.0;
    return m1;
}

}  // namespace

double floor_mod(double x, double m)
{
    if (m > 0 && x > 0 && x < m)   // the common case, where the remainder is x itself
        return x;
    double r = std::fmod(x, m);
    if (r != 0) {
        if ((m < 0) != (r < 0))
            r += m;
    } else {
        r = std::copysign(0.0, m);
    }
    return r;
}

Hsv rgb_to_hsv(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    if (max == min)
        return {0.0, 0.0, max};
    const double range = max - min;
    return {hue_of(r, g, b, max, range), range / max, max};
}

Fractions hsv_to_rgb(double h, double s, double v)
{
    if (s == 0.0)
        return {v, v, v};
    const double h6 = h * 6.0;
    if (!std::isfinite(h6))   // no hue to speak of: keep clear of the integer conversion below
        return hsv_to_rgb(0.0, s, v);
    const double i = std::trunc(h6);
    const double f = h6 - i;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    // The sector is taken modulo 6 while still a double, so a huge hue cannot overflow an int.
    switch (int(floor_mod(i, 6.0))) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

Hls rgb_to_hls(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double sum = max + min;
    const double l = sum / 2.0;
    if (max == min)
        return {0.0, l, 0.0};
    const double range = max - min;
    // Above one half the divisor is 2 - max - min in that order, not 2 - (max + min).
    const double s = l <= 0.5 ? range / sum : range / ((2.0 - max) - min);
    return {hue_of(r, g, b, max, range), l, s};
}

Fractions hls_to_rgb(double h, double l, double s)
{
    if (s == 0.0)
        return {l, l, l};
    const double m2 = l <= 0.5 ? l * (1.0 + s) : (l + s) - (l * s);
    const double m1 = 2.0 * l - m2;
    return {hls_channel(m1, m2, h + ONE_THIRD), hls_channel(m1, m2, h), hls_channel(m1, m2, h - ONE_THIRD)};
}

int to_channel(double fraction)
{
    const double c = fraction * 255.0;
    // Valid fractions never leave 0..1; anything else is held to the channel range, NaN as 0.
    if (!(c >= 0.0))
        return 0;
    if (c >= 255.0)
        return 255;
    return int(std::nearbyint(c));
}

Rgb to_rgb(const Fractions &f)
{
    return {to_channel(f.r), to_channel(f.g), to_channel(f.b)};
}

}  // namespace colors
