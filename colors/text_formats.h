// The rows of the palette format table that are written through the built-in templates
// (private to colors/).
#pragma once

#include "colors/colors.h"

#include <vector>

namespace colors {

// Appends the rows scss, less, tailwind, android, swift, hex and paintnet.
void add_text_formats(std::vector<PaletteFormat> &formats);

}  // namespace colors
