// harmony: hue rotations of a color, or a ladder of its shades and tints.
#include "colors/colors.h"

#include <algorithm>
#include <stdexcept>

namespace colors {

namespace {

// Pairs the name a caller passes to harmony with the hue offsets that scheme produces.
struct Rotation {
    const char16_t *kind;
    std::vector<double> offsets;   // degrees, in output order
};

// Searched in order by the loop at the end of harmony; an offset of 0 puts the color itself in
// that position of the palette.
const Rotation ROTATIONS[] = {
    {u"Analogous", {-30, 0, 30}},
    {u"Complementary", {0, 180}},
    {u"Triadic", {0, 120, 240}},
    {u"Split complementary", {0, 150, 210}},
    {u"Tetradic", {0, 90, 180, 270}},
};

}  // namespace

Palette harmony(const Rgb &color, QStringView kind)
{
    // A gray comes back with saturation 0 and hue 0, so every rotation of a gray gives the same
    // gray again.
    const Hsv hsv = rgb_to_hsv(color.r / 255.0, color.g / 255.0, color.b / 255.0);
    const double h = hsv.h, s = hsv.s, v = hsv.v;

    // The hue stays fixed: two shades, the color, then two tints. For a pure color with s = 1, v =
    // 1 the values run 0.35, 0.65, 1 and then (0.65, 1) and (0.3, 1), since min caps 1.15 at 1.
    if (kind == u"Shades & tints") {
        const Hsv ladder[] = {
            {h, s, v * 0.35},
            {h, s, v * 0.65},
            {h, s, v},
            {h, s * 0.65, std::min(1.0, v + 0.15)},
            {h, s * 0.3, 1.0},
        };
        Palette out;
        for (const Hsv &step : ladder)
            out.push_back(to_rgb(hsv_to_rgb(step.h, step.s, step.v)));
        return out;
    }

    for (const Rotation &rotation : ROTATIONS) {
        if (kind != QStringView(rotation.kind))
            continue;
        Palette out;
        for (const double offset : rotation.offsets)
            out.push_back(to_rgb(hsv_to_rgb(floor_mod(h + offset / 360.0, 1.0), s, v)));
        return out;
    }
    // Reached for any name not matched exactly, including a different letter case.
    throw std::invalid_argument("harmony: unknown kind " + kind.toString().toStdString());
}

}  // namespace colors
