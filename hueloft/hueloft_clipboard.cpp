// Clipboard operations and the keyboard shortcuts: the seven chords of the clipboard, the
// history and the palette file, and the keys that add, remove and move swatches.
#include "hueloft/hueloft.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

const QString CLIPBOARD_UNAVAILABLE = QStringLiteral("The clipboard is unavailable. Try Copy again.");
const QString NO_TEXT_COLOR = QStringLiteral("The clipboard has no text color value.");
const QString NO_TEXT_PALETTE = QStringLiteral("The clipboard has no text palette.");

struct Chord {
    int key;
    Qt::KeyboardModifiers modifiers;
    Hueloft::Action action;
};

constexpr Qt::KeyboardModifiers CTRL = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CTRL_SHIFT = Qt::ControlModifier | Qt::ShiftModifier;

const Chord CHORDS[] = {
    {Qt::Key_C, CTRL, &Hueloft::copy_selected},       {Qt::Key_V, CTRL, &Hueloft::paste_color},
    {Qt::Key_C, CTRL_SHIFT, &Hueloft::copy_palette},  {Qt::Key_V, CTRL_SHIFT, &Hueloft::paste_palette},
    {Qt::Key_Z, CTRL, &Hueloft::undo},                {Qt::Key_Y, CTRL, &Hueloft::redo},
    {Qt::Key_S, CTRL, &Hueloft::export_json},         {Qt::Key_E, CTRL_SHIFT, &Hueloft::pick_screen},
    {Qt::Key_Z, CTRL_SHIFT, &Hueloft::redo},          {Qt::Key_D, CTRL, &Hueloft::add_color},
    {Qt::Key_Insert, Qt::NoModifier, &Hueloft::add_color},
    {Qt::Key_PageUp, CTRL, &Hueloft::previous_palette}, {Qt::Key_PageDown, CTRL, &Hueloft::next_palette},
    // On a focused shelf swatch only.
    {Qt::Key_Delete, Qt::NoModifier, &Hueloft::remove_focused_swatch},
    {Qt::Key_Left, Qt::AltModifier, &Hueloft::move_focused_swatch_left},
    {Qt::Key_Right, Qt::AltModifier, &Hueloft::move_focused_swatch_right},
};

// The letter of a key event. Where the keyboard layout gives no Latin letter,
// Windows still reports the key's position as a virtual key code A to Z.
int letter_of(const QKeyEvent *event)
{
    const int key = event->key();
#ifdef Q_OS_WIN
    if (key < Qt::Key_A || key > Qt::Key_Z) {
        const quint32 virtual_key = event->nativeVirtualKey();
        if (virtual_key >= 'A' && virtual_key <= 'Z')
            return int(virtual_key);
    }
#endif
    return key;
}

// The action bound to a key event, or none. The modifiers must match exactly, so
// Ctrl+Alt (AltGr on many layouts) keeps typing characters.
Hueloft::Action chord_action(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = modifiers.testFlag(Qt::ControlModifier) ? letter_of(event) : event->key();
    for (const Chord &chord : CHORDS) {
        if (chord.key == key && chord.modifiers == modifiers)
            return chord.action;
    }
    return nullptr;
}

// The clipboard's text is the text written, up to its line endings: Windows keeps CR LF.
bool holds_text(QString clipboard_text, QString written)
{
    const QString windows = QStringLiteral("\r\n"), plain = QStringLiteral("\n");
    return clipboard_text.replace(windows, plain) == written.replace(windows, plain);
}

// Text fields, the channel spin boxes and the drop-downs do their own text editing.
bool is_text_input(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QComboBox *>(widget);
}

}  // namespace

// Watches the key events of the whole window and hands the seven chords to
// Hueloft::shortcut. A chord's ShortcutOverride is accepted, so that it always
// arrives as a key press at the focused widget; the key press then either runs
// the action and stops there, or goes on to the focused text input.
class Hueloft::ShortcutFilter final : public QObject {
public:
    explicit ShortcutFilter(Hueloft *workbench) : QObject(workbench), workbench(workbench) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !workbench->root || !(widget == workbench->root || workbench->root->isAncestorOf(widget)))
            return false;
        auto *key_event = static_cast<QKeyEvent *>(event);
        const Hueloft::Action action = chord_action(key_event);
        if (!action)
            return false;
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (workbench->shortcut(key_event, action)) {
            event->accept();
            return true;
        }
        return false;
    }

private:
    Hueloft *workbench;
};

// The key event goes to the widget with the keyboard focus (the window itself when
// no widget has it). Copy, paste, undo and redo are left to a focused text input;
// everything else runs here and ends the key's handling.
bool Hueloft::shortcut(QKeyEvent *, Action action)
{
    const bool left_to_input = action == &Hueloft::copy_selected || action == &Hueloft::paste_color
                               || action == &Hueloft::undo || action == &Hueloft::redo;
    if (left_to_input && is_text_input(QApplication::focusWidget()))
        return false;
    // Delete and Alt+arrows act on a focused shelf swatch, and are left alone elsewhere.
    const bool on_swatch = action == &Hueloft::remove_focused_swatch || action == &Hueloft::move_focused_swatch_left
                           || action == &Hueloft::move_focused_swatch_right;
    if (on_swatch && shelf_index(QApplication::focusWidget()) < 0)
        return false;
    (this->*action)();
    return true;
}

void Hueloft::copy(const QString &text, const QString &message)
{
    try {
        clipboard->clear();
        clipboard->set_text(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Writing reports nothing when another program holds the clipboard open: what
        // counts is what the clipboard holds afterwards.
        if (!holds_text(clipboard->text(), text))
            throw ClipboardError();
    } catch (const ClipboardError &) {
        set_status(CLIPBOARD_UNAVAILABLE);
        return;
    }
    set_status(message);
}

void Hueloft::copy_value(const QString &form)
{
    QString text;
    if (form == QLatin1String("RGB"))
        text = colors::rgb_text(rgb());
    else if (form == QLatin1String("HSL"))
        text = colors::hsl_text(rgb());
    else if (form == QLatin1String("OKLCH"))
        text = colors::oklch_text(rgb());
    else
        text = colors::rgb_hex(rgb());
    copy(text, QStringLiteral("Copied ") + text);
}

void Hueloft::copy_selected() { copy_value(QStringLiteral("HEX")); }

void Hueloft::paste_color()
{
    QString text;
    try {
        text = clipboard->text();
    } catch (const ClipboardError &) {
        set_status(NO_TEXT_COLOR);
        return;
    }
    paste_color_text(text);
}

void Hueloft::paste_color_text(const QString &text)
{
    try {
        bool outside_srgb = false;
        const Rgb color = read_color_text(text, &outside_srgb);
        set_rgb(color);
        set_status(QStringLiteral("Pasted ") + color_note(color, outside_srgb));
    } catch (const colors::ValueError &error) {
        set_status(error.message());
    }
}

void Hueloft::copy_palette()
{
    const QString form = format_var;
    QString text;
    if (const model::UserTemplate *chosen = copy_template()) {
        // Read again for each copy, so that an edit of the file shows at once.
        const QString cannot = QStringLiteral("Could not use the template “%1”: ").arg(chosen->file);
        try {
            text = render_user_template(read_user_template(chosen->file), colors::trimmed(name()));
        } catch (const FileError &error) {
            set_status(cannot + error.message());
            return;
        } catch (const colors::ValueError &error) {
            set_status(cannot + error.message());
            return;
        }
    } else {
        text = colors::palette_text(colors(), form);
    }
    copy(text, QStringLiteral("Copied %1 colors as %2.").arg(colors().size()).arg(form));
}

void Hueloft::paste_palette()
{
    QString text;
    try {
        text = clipboard->text();
    } catch (const ClipboardError &) {
        set_status(NO_TEXT_PALETTE);
        return;
    }
    paste_palette_text(text);
}

void Hueloft::paste_palette_text(const QString &text)
{
    try {
        extend_palette(colors::parse_palette(text));
    } catch (const colors::ValueError &error) {
        set_status(error.message());
    }
}

// The chords act on the whole window: one filter on the application sees every
// key event before the focused widget does.
void Hueloft::_bind_shortcuts()
{
    const QString filter_name = QStringLiteral("shortcut_filter");
    if (findChild<QObject *>(filter_name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ShortcutFilter(this);
    filter->setObjectName(filter_name);
    QCoreApplication::instance()->installEventFilter(filter);
}
