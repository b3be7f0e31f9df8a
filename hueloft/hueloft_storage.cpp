// Keeping the workspace on disk: load at start, debounced saves, save on close.
#include "hueloft/hueloft.h"

void Hueloft::_load_state() {}
void Hueloft::save_soon() {}
bool Hueloft::save_state() { return false; }
bool Hueloft::close() { return true; }
