// The dark look of the window: its colors, fonts, the application style that draws every
// standard control, the style variants, and the widgets that paint themselves, one header
// per concern.
#pragma once

#include "hueloft/widgets/controls.h"
#include "hueloft/widgets/fonts.h"
#include "hueloft/widgets/labels.h"
#include "hueloft/widgets/style.h"
#include "hueloft/widgets/swatches.h"
#include "hueloft/widgets/theme_colors.h"
