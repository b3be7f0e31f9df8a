// rgb_hex, rgb_text, hsl_text, parse_color.
#include "colors/colors.h"

namespace colors {
QString rgb_hex(const Rgb &) { return {}; }
QString rgb_text(const Rgb &) { return {}; }
QString hsl_text(const Rgb &) { return {}; }
Rgb parse_color(QStringView) { throw ValueError(CATCH_ALL_MESSAGE); }
QString fixed(double, int) { return {}; }
long long read_integer(QStringView) { return 0; }
}  // namespace colors
