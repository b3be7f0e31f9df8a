// harmony.
#include "colors/colors.h"

namespace colors {
Palette harmony(const Rgb &c, QStringView) { return {c}; }
}  // namespace colors
