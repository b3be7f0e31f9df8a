// OKLab pieces shared by the perceptual functions of the color model (private to colors/).
#pragma once

#include "colors/colors.h"
#include "colors/srgb.h"

namespace colors::oklab {

// Below this chroma a color has no hue.
inline constexpr double ACHROMATIC = 0.000004;

// Linear sRGB (any values, not only 0..1) and OKLab, both ways.
Oklab from_linear(const srgb::Linear &);
srgb::Linear to_linear(const Oklab &);
// Lightness, chroma and hue in degrees to OKLab.
Oklab from_lch(double l, double c, double h_degrees);
// ΔEOK: the Euclidean distance in OKLab.
double delta_e(const Oklab &, const Oklab &);

// The cube roots of the cone responses of an OKLab color, l′ m′ s′, which are linear in L, a
// and b; and the cone responses themselves (the cubes) to linear sRGB, a linear map.
struct Cones { double l, m, s; };
Cones cone_roots(const Oklab &);
srgb::Linear cones_to_linear(const Cones &);

// The CSS Color 4 gamut mapping into sRGB that parse_oklch uses: lightness and hue kept,
// chroma lowered until the clipped color lies within a just noticeable difference. outside
// tells whether the color lay outside sRGB (beyond half a channel step).
Rgb map_into_srgb(const Oklab &, bool &outside);

}  // namespace colors::oklab
