// Palette artwork: the SVG drawing and the PNG raster of a palette, one 160 x 240
// swatch per color with its HEX text in its ink color.
#pragma once

#include "colors/colors.h"

#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int ART_SWATCH_WIDTH = 160;
inline constexpr int ART_HEIGHT = 240;

// The drawing as one line of SVG text, without an XML declaration or a final line break.
QString palette_svg(const colors::Palette &palette);

// The raster (Format_RGB888, 160 n x 240): each swatch filled with its color, its HEX
// text drawn at 18 px with the top of the text's ascender line at (160 i + 12, 216).
QImage palette_png(const colors::Palette &palette);

// The PNG file of palette_png(palette), as the image library writes it by default.
QByteArray palette_png_file(const colors::Palette &palette);
