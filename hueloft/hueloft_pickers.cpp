// The color field, the hue strip, the hue slider and the rainbow rule.
#include "hueloft/hueloft.h"

void Hueloft::draw_rainbow(RainbowCanvas *, int, int) {}
void Hueloft::schedule_draw() {}
void Hueloft::draw_sv() {}
void Hueloft::draw_marker() {}
void Hueloft::draw_hue_marker() {}
void Hueloft::pick_sv(QPointF) {}
void Hueloft::pick_hue(QPointF) {}
void Hueloft::change_hue(std::optional<double>) {}
void Hueloft::nudge_hue(double) {}
void Hueloft::nudge(double, double) {}
