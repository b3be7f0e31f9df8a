// The properties every tint and shade scale keeps, shared by scales_test and scale_sweep.
#pragma once

#include "colors/colors.h"

#include <array>
#include <cmath>
#include <string>

namespace scale_properties {

using colors::Rgb;

inline double delta_e(const Rgb &p, const Rgb &q)
{
    const colors::Oklab a = colors::rgb_to_oklab(p), b = colors::rgb_to_oklab(q);
    return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

inline std::string hex(const Rgb &c) { return colors::rgb_hex(c).toStdString(); }

// Every property a scale keeps, for any color; the first fault as text, or "". closest, when
// given, receives the smallest ΔEOK between neighbouring steps.
inline std::string scale_fault(const Rgb &color, double *closest = nullptr)
{
    const std::array<Rgb, 11> scale = colors::tint_shade_scale(color);
    const int pin = colors::scale_pin(color);
    if (scale[size_t(pin)] != color)
        return "the color is not at its pinned step " + std::to_string(colors::SCALE_STEPS[size_t(pin)]);
    std::array<colors::Oklab, 11> lab;
    for (size_t k = 0; k < scale.size(); ++k)
        lab[k] = colors::rgb_to_oklab(scale[k]);
    for (size_t k = 0; k + 1 < scale.size(); ++k) {
        if (!(lab[k].l > lab[k + 1].l))
            return "lightness does not fall from step " + std::to_string(colors::SCALE_STEPS[k]);
        const double d = std::hypot(lab[k].l - lab[k + 1].l, lab[k].a - lab[k + 1].a, lab[k].b - lab[k + 1].b);
        if (closest && (k == 0 || d < *closest))
            *closest = d;
        if (d < 0.02)
            return "steps " + std::to_string(colors::SCALE_STEPS[k]) + " and " + std::to_string(colors::SCALE_STEPS[k + 1]) +
                   " are closer than 0.02: " + hex(scale[k]) + " " + hex(scale[k + 1]);
    }
    // The ends: about 0.97 and 0.28, unless the color itself stands there (gamut mapping may
    // move a vivid step's lightness by up to its just noticeable difference, 0.02).
    if (pin != 0 && std::fabs(lab.front().l - 0.97) > 0.02)
        return "step 50 has lightness " + std::to_string(lab.front().l);
    if (pin != 10 && std::fabs(lab.back().l - 0.28) > 0.02)
        return "step 950 has lightness " + std::to_string(lab.back().l);
    const bool gray = color.r == color.g && color.g == color.b;
    for (const Rgb &c : scale)
        if (gray && !(c.r == c.g && c.g == c.b))
            return "a gray gives the non-gray " + hex(c);
    return {};
}

}  // namespace scale_properties
