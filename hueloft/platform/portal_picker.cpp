// The desktop portal's color pick: subscribe to the request's Response first, then
// call PickColor, follow the handle it returns, and read the color it answers with.
#include "hueloft/platform/portal_picker.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The standard D-Bus properties interface, used only to read the Screenshot interface's version
// before asking for a color.
const QString PROPERTIES_INTERFACE = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint LOWEST_VERSION = 2;  // PickColor came with version 2 of the interface

// Accepts the color in either form the bus may deliver it: already demarshalled as a PortalColor,
// or as a raw QDBusArgument whose signature is exactly three doubles. Any other type or signature
// returns false and leaves color untouched.
bool read_color(const QVariant &value, PortalColor &color)
{
    if (value.userType() == qMetaTypeId<PortalColor>()) {
        color = value.value<PortalColor>();
        return true;
    }
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return false;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return false;
    argument >> color;
    return true;
}

// NaN and infinities give no channel, which fails the whole pick. Finite values are clamped first,
// so -0.1 reaches colors::to_channel as 0.0 and 1.2 reaches it as 1.0.
std::optional<int> channel_of(double fraction)
{
    if (!std::isfinite(fraction))
        return std::nullopt;
    return colors::to_channel(std::clamp(fraction, 0.0, 1.0));
}

}  // namespace

QDBusArgument &operator<<(QDBusArgument &argument, const PortalColor &color)
{
    argument.beginStructure();
    argument << color.red << color.green << color.blue;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalColor &color)
{
    argument.beginStructure();
    argument >> color.red >> color.green >> color.blue;
    argument.endStructure();
    return argument;
}

// Response 1 is a cancel whatever the results hold. Response 0 fails when the "color" entry is
// missing or unreadable, and any other response code fails outright.
ScreenPick portal_outcome(uint response, const QVariantMap &results)
{
    if (response == 1)
        return ScreenPick::cancelled();
    PortalColor color;
    if (response != 0 || !read_color(results.value(QStringLiteral("color")), color))
        return ScreenPick::failed();
    const std::optional<int> red = channel_of(color.red), green = channel_of(color.green),
                             blue = channel_of(color.blue);
    if (!red || !green || !blue)
        return ScreenPick::failed();
    return ScreenPick::picked({*red, *green, *blue});
}

// Example: unique name ":1.42" with token "t" gives PORTAL_PATH + "/request/1_42/t".
QString portal_request_path(const QString &unique_name, const QString &token)
{
    QString sender = unique_name;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PORTAL_PATH + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalScreenPicker::PortalScreenPicker(std::optional<QDBusConnection> bus, int timeout_ms) : bus(std::move(bus))
{
    // The registration lets read_color's first branch match a demarshalled PortalColor, and lets
    // the stream operators above be used for it.
    qDBusRegisterMetaType<PortalColor>();
    timeout.setSingleShot(true);
    timeout.setInterval(timeout_ms);
    connect(&timeout, &QTimer::timeout, this, [this] {
        // Nobody answered: tell the portal to drop the request, without waiting for it.
        if (!request.isEmpty())
            this->bus->asyncCall(
                QDBusMessage::createMethodCall(PORTAL_SERVICE, request, REQUEST_INTERFACE, QStringLiteral("Close")));
        finish(ScreenPick::failed());
    });
}

PortalScreenPicker::~PortalScreenPicker() { unwatch(); }

void PortalScreenPicker::pick(QWidget *parent, Done then)
{
    // A non-null done marks a pick in progress. The refusal goes through the event loop so that it
    // arrives after pick returns, as ScreenPicker promises.
    if (done) {  // one pick at a time: a second one fails at once
        QTimer::singleShot(0, this, [then = std::move(then)] { then(ScreenPick::failed()); });
        return;
    }
    done = std::move(then);
    // The bus is chosen on the first pick and kept for later ones.
    if (!bus)
        bus = QDBusConnection::sessionBus();
    if (!bus->isConnected()) {
        QTimer::singleShot(0, this, [this] { finish(ScreenPick::failed()); });
        return;
    }
    // The portal places its dialog over our window where it knows the window.
    QString parent_window;
    // Only under xcb is the parent named, as "x11:" followed by the window id in hex; elsewhere
    // the string stays empty.
    if (parent && QGuiApplication::platformName() == QLatin1String("xcb"))
        parent_window = QStringLiteral("x11:") + QString::number(parent->window()->winId(), 16);

    // Started before the version query, so the timeout covers the whole chain of calls, not just
    // the wait for Response.
    timeout.start();
    QDBusMessage get = QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, PROPERTIES_INTERFACE,
                                                      QStringLiteral("Get"));
    get << SCREENSHOT_INTERFACE << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus->asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, parent_window](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // done is null when the pick already ended, for instance by timeout, so a late reply is
        // dropped.
        if (!done)
            return;
        if (reply.isError() || reply.value().variant().toUInt() < LOWEST_VERSION) {
            finish(ScreenPick::failed());
            return;
        }
        ask_for_color(parent_window);
    });
}

void PortalScreenPicker::ask_for_color(const QString &parent_window)
{
    // A serial plus a random number keeps the token, and so the request path, distinct across
    // picks and across processes on the same bus.
    const QString token = QStringLiteral("hueloft%1_%2").arg(++serial).arg(QRandomGenerator::global()->generate());
    // Subscribed before the call, so an answer that comes at once is not missed.
    watch(portal_request_path(bus->baseService(), token));
    QDBusMessage call = QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, SCREENSHOT_INTERFACE,
                                                       QStringLiteral("PickColor"));
    call << parent_window << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *pending) {
        pending->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *pending;
        if (!done)
            return;
        if (reply.isError()) {
            finish(ScreenPick::failed());
            return;
        }
        // Older portals choose the request path themselves.
        const QString handle = reply.value().path();
        // When the returned handle differs from the predicted path, the subscription moves to the
        // handle, and Response is then expected there.
        if (handle != request) {
            unwatch();
            watch(handle);
        }
    });
}

void PortalScreenPicker::watch(const QString &path)
{
    request = path;
    bus->connect(PORTAL_SERVICE, request, REQUEST_INTERFACE, QStringLiteral("Response"), this,
                 SLOT(on_response(uint, QVariantMap)));
}

void PortalScreenPicker::unwatch()
{
    // Nothing is watched, or no bus was ever chosen. Clearing request below keeps
    // watched_request() empty between picks.
    if (request.isEmpty() || !bus)
        return;
    bus->disconnect(PORTAL_SERVICE, request, REQUEST_INTERFACE, QStringLiteral("Response"), this,
                    SLOT(on_response(uint, QVariantMap)));
    request.clear();
}

void PortalScreenPicker::on_response(uint response, const QVariantMap &results)
{
    // Finish has already unwatched the request and cleared done, so a duplicate or late Response
    // does nothing.
    if (done)
        finish(portal_outcome(response, results));
}

void PortalScreenPicker::finish(const ScreenPick &pick)
{
    // The timer and the subscription are dropped first so that neither can finish this pick a
    // second time. done is moved out and nulled before the call, so the callback may start a new
    // pick without pick's busy check refusing it.
    timeout.stop();
    unwatch();
    Done then = std::move(done);
    done = nullptr;
    if (then)
        then(pick);
}
