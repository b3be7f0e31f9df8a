// The system clipboard behind the Clipboard seam.
#include "hueloft/platform/ports.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard *system_clipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw ClipboardError();
    return clipboard;
}

}  // namespace

void SystemClipboard::clear() { system_clipboard()->clear(); }

void SystemClipboard::set_text(const QString &text) { system_clipboard()->setText(text); }

// An empty clipboard, or one that holds no text, has no text to give.
QString SystemClipboard::text()
{
    QClipboard *clipboard = system_clipboard();
    const QMimeData *data = clipboard->mimeData();
    if (!data || !data->hasText())
        throw ClipboardError();
    const QString text = data->text();
    if (text.isEmpty())
        throw ClipboardError();
    return text;
}
