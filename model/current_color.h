// The workbench's current color, held both as RGB and as hue, saturation and value.
#pragma once

#include "colors/colors.h"

namespace model {

inline constexpr colors::Rgb DEFAULT_COLOR{139, 232, 216};  // "#8BE8D8"

struct CurrentColor {
    CurrentColor() { reset(DEFAULT_COLOR); }

    colors::Rgb rgb;
    double h = 0, s = 0, v = 0;  // fractions; h of a turn

    // The color in RGB; hue, saturation and value follow, except that a gray (saturation 0)
    // keeps the hue it had, so the hue the user chose survives a trip through gray.
    void set_rgb(const colors::Rgb &color);
    // The color in RGB, with hue, saturation and value all taken from it (a gray's hue is 0):
    // a color that starts afresh, as at start or when a workspace is loaded.
    void reset(const colors::Rgb &color);
    // Hue, saturation and value as given; RGB follows by the rounding rule.
    void set_hsv(double hue, double saturation, double value);
};

}  // namespace model
