// Pure picture builders for the pickers: the rainbow and the color field's texture.
// Each takes sizes and a hue and returns a new image; nothing is kept between calls.
#pragma once

#include <QImage>

// The full hue circle from left to right: column x shows hue x / (width - 1) at full
// saturation and value, so the first and the last column are both pure red.
// The width is at least 2; the height is taken as given.
QImage rainbow_image(int width, int height);

// Every saturation (0 at the left, 1 at the right) and value (1 at the top, 0 at the
// bottom) of one hue, as the w x hgt picture of the color field's drawable area.
// It is computed at no more than 320 x 240 pixels and enlarged with a bilinear filter.
// Sizes below 2 are taken as 2. The picture is in Format_RGB32.
QImage field_texture(double hue, int w, int hgt);

// The largest picture field_texture computes pixel by pixel.
inline constexpr int TEXTURE_MAX_WIDTH = 320;
inline constexpr int TEXTURE_MAX_HEIGHT = 240;
