// Picking through the desktop portal's Screenshot.PickColor over the session bus, where
// the program cannot read the screen itself (Wayland, and X11 windows under XWayland).
#pragma once

#include "hueloft/platform/screen_picker.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <optional>

inline const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString SCREENSHOT_INTERFACE = QStringLiteral("org.freedesktop.portal.Screenshot");
inline const QString REQUEST_INTERFACE = QStringLiteral("org.freedesktop.portal.Request");
inline constexpr int PORTAL_TIMEOUT_MS = 2 * 60 * 1000;

// The portal's color: red, green and blue, each a fraction from 0 to 1.
struct PortalColor {
    double red = 0, green = 0, blue = 0;
};
QDBusArgument &operator<<(QDBusArgument &argument, const PortalColor &color);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalColor &color);
Q_DECLARE_METATYPE(PortalColor)

// The portal's answer as an outcome: response 0 with a readable color is a pick, 1 a
// cancel, anything else a failure. Each fraction is clamped to 0–1 and times 255 rounded.
ScreenPick portal_outcome(uint response, const QVariantMap &results);

// The object path of the request the portal answers on: the caller's unique bus name
// without its colon, dots as underscores, then the token.
QString portal_request_path(const QString &unique_name, const QString &token);

class PortalScreenPicker final : public QObject, public ScreenPicker {
    Q_OBJECT

public:
    // Without a bus, the session bus of the running program; a pick that has no answer
    // after timeout_ms fails and its request is closed.
    explicit PortalScreenPicker(std::optional<QDBusConnection> bus = std::nullopt,
                                int timeout_ms = PORTAL_TIMEOUT_MS);
    ~PortalScreenPicker() override;
    void pick(QWidget *parent, Done done) override;
    // The request path whose Response the picker waits for; empty between picks.
    const QString &watched_request() const { return request; }

private slots:
    void on_response(uint response, const QVariantMap &results);

private:
    void ask_for_color(const QString &parent_window);
    void watch(const QString &request);
    void unwatch();
    void finish(const ScreenPick &pick);

    std::optional<QDBusConnection> bus;
    QTimer timeout;
    Done done;
    QString request;  // the request path whose Response is watched
    int serial = 0;
};
