// RGB<->HSV, RGB<->HLS and the rounding rule.
#include "colors/colors.h"

namespace colors {
Hsv rgb_to_hsv(double, double, double) { return {}; }
Fractions hsv_to_rgb(double, double, double) { return {}; }
Hls rgb_to_hls(double, double, double) { return {}; }
Fractions hls_to_rgb(double, double, double) { return {}; }
int to_channel(double) { return 0; }
Rgb to_rgb(const Fractions &) { return {}; }
double floor_mod(double, double) { return 0; }
}  // namespace colors
