// palette_text, parse_palette.
#include "colors/colors.h"

namespace colors {
QString palette_text(const Palette &, QStringView) { return {}; }
Palette parse_palette(QStringView) { throw ValueError(QStringLiteral("The clipboard has no color values.")); }
}  // namespace colors
