// luminance, contrast, ink.
#include "colors/colors.h"

namespace colors {
double luminance(const Rgb &) { return 0; }
double contrast(const Rgb &, const Rgb &) { return 1; }
QString ink(const Rgb &) { return QStringLiteral("#000000"); }
}  // namespace colors
