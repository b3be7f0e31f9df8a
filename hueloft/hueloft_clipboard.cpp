// Clipboard operations and the seven keyboard shortcuts.
#include "hueloft/hueloft.h"

bool Hueloft::shortcut(QKeyEvent *, Action) { return false; }
void Hueloft::copy(const QString &, const QString &) {}
void Hueloft::copy_value(const QString &) {}
void Hueloft::copy_selected() {}
void Hueloft::paste_color() {}
void Hueloft::copy_palette() {}
void Hueloft::paste_palette() {}
void Hueloft::_bind_shortcuts() {}
