// The sRGB transfer function, shared by the perceptual conversions (private to colors/).
#pragma once

#include "colors/colors.h"

#include <array>
#include <cmath>

namespace colors::srgb {

// Gamma-encoded sRGB to linear light: 0.04045 threshold, exponent 2.4, sign kept for
// values outside 0..1.
inline double decode(double c)
{
    const double magnitude = std::fabs(c);
    if (magnitude <= 0.04045)
        return c / 12.92;
    return std::copysign(std::pow((magnitude + 0.055) / 1.055, 2.4), c);
}

// Linear light to gamma-encoded sRGB, the exact inverse of decode: threshold 0.0031308.
inline double encode(double c)
{
    const double magnitude = std::fabs(c);
    if (magnitude <= 0.0031308)
        return c * 12.92;
    return std::copysign(1.055 * std::pow(magnitude, 1.0 / 2.4) - 0.055, c);
}

// decode of channel / 255 for every channel, made once.
inline const std::array<double, 256> &linear_table()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int k = 0; k < 256; ++k)
            t[std::size_t(k)] = decode(k / 255.0);
        return t;
    }();
    return table;
}

struct Linear { double r, g, b; };

inline Linear linear(const Rgb &c)
{
    const std::array<double, 256> &t = linear_table();
    return {t[std::size_t(c.r)], t[std::size_t(c.g)], t[std::size_t(c.b)]};
}

// Linear light 0..1 back to a color: encoded, then each channel by the rounding rule.
inline Rgb to_rgb(const Linear &c)
{
    return colors::to_rgb({encode(c.r), encode(c.g), encode(c.b)});
}

}  // namespace colors::srgb
