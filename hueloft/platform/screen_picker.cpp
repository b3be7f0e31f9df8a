// The choice of screen picker at run time.
#include "hueloft/platform/screen_picker.h"

#include "hueloft/platform/overlay_picker.h"
#include "hueloft/platform/portal_picker.h"

#include <QGuiApplication>
#include <QObject>
#include <QTimer>

namespace {

// Where no screen can be read (the offscreen platform, for one): every pick fails.
class UnavailableScreenPicker final : public ScreenPicker {
public:
    void pick(QWidget *, Done done) override
    {
        QTimer::singleShot(0, &guard, [done = std::move(done)] { done(ScreenPick::failed()); });
    }

private:
    QObject guard;  // drops an answer still queued when the picker goes away
};

}  // namespace

// Under Wayland only the portal can read the screen, and an X11 program that runs there
// through XWayland reads black for every native window: both ask the portal.
std::unique_ptr<ScreenPicker> make_screen_picker()
{
    const QString platform = QGuiApplication::platformName();
    const bool wayland_session = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")) || (platform == QLatin1String("xcb") && wayland_session))
        return std::make_unique<PortalScreenPicker>();
    if (platform == QLatin1String("xcb") || platform == QLatin1String("windows"))
        return std::make_unique<OverlayScreenPicker>();
    return std::make_unique<UnavailableScreenPicker>();
}
