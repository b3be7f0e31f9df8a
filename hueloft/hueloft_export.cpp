// Palette files, artwork and CSS export.
#include "hueloft/hueloft.h"

void Hueloft::export_json() {}
void Hueloft::import_json() {}
void Hueloft::export_art() {}
void Hueloft::write_export(const QString &, const QString &) {}
