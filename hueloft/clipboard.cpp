// The system clipboard behind the Clipboard seam.
#include "hueloft/ports.h"

void SystemClipboard::clear() {}
void SystemClipboard::set_text(const QString &) {}
QString SystemClipboard::text() { throw ClipboardError(); }
