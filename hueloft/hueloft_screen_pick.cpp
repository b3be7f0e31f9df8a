// Picking the current color from anywhere on the screen.
#include "hueloft/hueloft.h"

#include <QApplication>
#include <QWidget>

namespace {

const QString PICK_CANCELLED = QStringLiteral("Screen pick cancelled.");
const QString PICK_UNAVAILABLE = QStringLiteral("Picking from the screen is not available here.");

}  // namespace

// Starts a pick; the picker ends it later in finish_pick. A second request while one
// is under way does nothing.
void Hueloft::pick_screen()
{
    if (picking || !screen_picker)
        return;
    picking = true;
    QWidget *focused = QApplication::focusWidget();
    pick_origin = focused && (focused == root || root->isAncestorOf(focused)) ? focused : nullptr;
    screen_picker->pick(root, [this](const ScreenPick &pick) { finish_pick(pick); });
}

// A picked pixel becomes the current color like an applied value; a cancel or a
// failure changes nothing but the status line. Either way the window takes the keyboard
// back from the eyedropper, and the control that started the pick has the focus again:
// without a window manager nothing else would give it back.
void Hueloft::finish_pick(const ScreenPick &pick)
{
    picking = false;
    if (root->isVisible()) {
        root->activateWindow();
        if (pick_origin && pick_origin->isVisible() && pick_origin->isEnabled())
            pick_origin->setFocus(Qt::OtherFocusReason);
    }
    pick_origin = nullptr;
    switch (pick.outcome) {
    case ScreenPick::Outcome::picked:
        try {
            const QString hex = colors::rgb_hex(pick.color);  // refuses channels out of range
            remember_pick(pick.color);
            set_rgb(pick.color);
            const bool area = pick.sample_width * pick.sample_height > 1;
            set_status(area ? QStringLiteral("Picked %1 from the screen (mean of %2×%3 pixels).")
                                  .arg(hex)
                                  .arg(pick.sample_width)
                                  .arg(pick.sample_height)
                            : QStringLiteral("Picked %1 from the screen.").arg(hex));
        } catch (const colors::ValueError &) {
            set_status(PICK_UNAVAILABLE);
        }
        break;
    case ScreenPick::Outcome::cancelled:
        set_status(PICK_CANCELLED);
        break;
    case ScreenPick::Outcome::failed:
        set_status(PICK_UNAVAILABLE);
        break;
    }
}
