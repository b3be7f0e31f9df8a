// The current color and its displays: value fields, channels, contrast, harmonies.
#include "hueloft/hueloft.h"

void Hueloft::from_hsv(bool) {}
void Hueloft::set_rgb(const Rgb &color, bool) { rgb = color; }
void Hueloft::update_values() {}
void Hueloft::apply_value(const QString &) {}
void Hueloft::apply_channels() {}
void Hueloft::set_background(const Rgb &color) { background = color; }
void Hueloft::update_contrast() {}
void Hueloft::render_harmony() {}
