// The portal client against a mock portal on a private session bus that the test
// starts itself: every way the portal can answer, or not answer.
#include "hueloft/platform/portal_picker.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A bus daemon of its own, listening in a temporary folder, stopped at the end.
class PrivateBus {
public:
    // Launches dbus-daemon in the temporary folder and reads the bus address it prints as its
    // first line. Returns false if the process does not start, if no full line arrives within 10 s
    // of any wait, or if the line is empty.
    bool start()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                      QStringLiteral("--address=unix:dir=") + dir.path()});
        if (!daemon.waitForStarted())
            return false;
        // Output can arrive in pieces, so the loop waits until a whole line is buffered before
        // reading the address.
        while (!daemon.canReadLine()) {
            if (!daemon.waitForReadyRead(10000))
                return false;
        }
        address = QString::fromUtf8(daemon.readLine().trimmed());
        return !address.isEmpty();
    }
    // Members are destroyed in reverse order, so the QProcess goes before the QTemporaryDir and
    // the folder holding the socket is removed only after the daemon has been stopped.
    ~PrivateBus()
    {
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    QTemporaryDir dir;
    QProcess daemon;
    QString address;
};

// The portal's Screenshot interface and its requests, scripted: it answers PickColor with
// a request handle and, unless told to stay silent, with a Response signal on it.
class MockPortal final : public QDBusVirtualObject {
public:
    // Sent back for any property Get on the Screenshot interface, whatever the property name; a
    // test sets 1 to make the client refuse before calling PickColor.
    uint version = 2;
    bool respond = true;
    bool other_handle = false;  // answer on a path of its own choosing, as older portals do
    // The code put in the Response signal: the test rows expect 0 to become a pick, 1 a cancel and
    // any other code a failure.
    uint response = 0;
    QVariantMap results;
    QStringList picks;   // the handle_token of each PickColor
    QStringList closed;  // the request paths closed
    // The request path returned by the latest PickColor; answer() signals on it.
    QString handle;

    QString introspect(const QString &) const override { return {}; }

    // Emits Response on the current handle with the scripted code and results; a test calls this
    // directly to answer late.
    void answer(const QDBusConnection &connection)
    {
        QDBusMessage signal = QDBusMessage::createSignal(handle, REQUEST_INTERFACE, QStringLiteral("Response"));
        signal << response << results;
        connection.send(signal);
    }

    // Returning false leaves the message to the connection's default handling, so anything not
    // scripted here gets no answer from this object.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Get")) {
            if (message.arguments().value(0).toString() != SCREENSHOT_INTERFACE)
                return false;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant(version)))));
            return true;
        }
        if (message.interface() == SCREENSHOT_INTERFACE && message.member() == QLatin1String("PickColor")) {
            // PickColor takes the parent window first and the options map second; only
            // handle_token is read from the options.
            const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
            const QString token = options.value(QStringLiteral("handle_token")).toString();
            picks << token;
            // Either the path the client can predict from its own unique name and token, or a
            // numbered path under /request/elsewhere/ that the client can only learn from this
            // reply.
            handle = other_handle ? PORTAL_PATH + QStringLiteral("/request/elsewhere/t") + QString::number(picks.size())
                                  : portal_request_path(message.service(), token);
            // The reply goes out before the signal on the same connection, so the client learns
            // the handle before the Response arrives.
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
            // On a path of its own choosing the mock stays silent, and the test sends the answer
            // once the client watches that path.
            if (respond && !other_handle)
                answer(connection);
            return true;
        }
        if (message.interface() == REQUEST_INTERFACE && message.member() == QLatin1String("Close")) {
            // Kept so the timeout test can check that the client closes exactly the request it
            // opened.
            closed << message.path();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
};

QVariantMap color(double red, double green, double blue)
{
    // Marshalling PortalColor needs the metatype registered in SetUp before any row builds a
    // result.
    return {{QStringLiteral("color"), QVariant::fromValue(PortalColor{red, green, blue})}};
}

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the daemon binary the test is skipped, not failed.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.start()) << "the private bus did not start";
        qDBusRegisterMetaType<PortalColor>();
    }
    void TearDown() override
    {
        // The picker is released before the named connections are dropped, so it never holds a
        // disconnected connection.
        picker.reset();
        for (const QString &name : names)
            QDBusConnection::disconnectFromBus(name);
    }

    QDBusConnection connect_as(const QString &role)
    {
        // connectToBus hands back the existing connection when a name is reused, so the counter
        // gives each call a fresh connection and a fresh unique bus name.
        const QString name = QStringLiteral("portal-test-%1-%2").arg(role).arg(++connections);
        names << name;
        return QDBusConnection::connectToBus(bus.address, name);
    }

    // Puts the mock portal on the bus under the portal's name.
    void serve()
    {
        // The portal uses its own connection; SubPath registration sends every path under the
        // portal path, request paths included, to handleMessage.
        portal_bus = connect_as(QStringLiteral("portal"));
        ASSERT_TRUE(portal_bus.isConnected());
        ASSERT_TRUE(portal_bus.registerService(PORTAL_SERVICE));
        ASSERT_TRUE(portal_bus.registerVirtualObject(PORTAL_PATH, &portal, QDBusConnection::SubPath));
    }

    // One pick by a client on the private bus, waited for through the event loop.
    std::optional<ScreenPick> pick(int timeout_ms = PORTAL_TIMEOUT_MS)
    {
        // Every pick uses a new client connection, so each row of a table test comes from a
        // different bus name.
        picker = std::make_unique<PortalScreenPicker>(connect_as(QStringLiteral("client")), timeout_ms);
        std::optional<ScreenPick> outcome;
        bool returned = false;
        // The callback checks that the answer is delivered asynchronously and only once; returned
        // becomes true only after pick has returned.
        picker->pick(nullptr, [&](const ScreenPick &answer) {
            EXPECT_TRUE(returned) << "the answer comes after pick returns";
            EXPECT_FALSE(outcome) << "one answer only";
            outcome = answer;
        });
        returned = true;
        // Spins the event loop for up to 20 s; on timeout the empty optional is returned.
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 20000))
            ADD_FAILURE() << "no answer";
        return outcome;
    }

    PrivateBus bus;
    // Named by an empty string, it stays unconnected until serve().
    QDBusConnection portal_bus{QString()};
    MockPortal portal;
    std::unique_ptr<PortalScreenPicker> picker;
    QStringList names;
    int connections = 0;
};

bool same(const std::optional<ScreenPick> &a, const ScreenPick &b)
{
    // The color is compared only for picks, so a cancel or failure matches whatever color it
    // carries.
    return a && a->outcome == b.outcome && (b.outcome != ScreenPick::Outcome::picked || a->color == b.color);
}

}  // namespace

TEST_F(PortalTest, responses_becomePicksCancelsAndFailures)
{
    serve();
    // Each row sets the mock's code and results for one pick. Channels are scaled by 255, rounded
    // and clamped: 0.5 gives 127.5 and so 128, 0.2 gives 51, -0.25 gives 0, 1.5 gives 255. Code 0
    // without a color triple fails.
    const struct {
        const char *name;
        uint response;
        QVariantMap results;
        ScreenPick expected;
    } rows[] = {
        {"a color", 0, color(0.0, 0.5, 1.0), ScreenPick::picked({0, 128, 255})},
        {"exact channels", 0, color(139 / 255.0, 232 / 255.0, 216 / 255.0), ScreenPick::picked({139, 232, 216})},
        {"clamped", 0, color(-0.25, 1.5, 0.2), ScreenPick::picked({0, 255, 51})},
        {"cancel", 1, {}, ScreenPick::cancelled()},
        {"cancel with a color", 1, color(1, 1, 1), ScreenPick::cancelled()},
        {"failure", 2, {}, ScreenPick::failed()},
        {"another code", 7, color(1, 1, 1), ScreenPick::failed()},
        {"no color", 0, {}, ScreenPick::failed()},
        {"a color that is no triple", 0, {{QStringLiteral("color"), QStringLiteral("#FFFFFF")}}, ScreenPick::failed()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        portal.response = row.response;
        portal.results = row.results;
        const std::optional<ScreenPick> outcome = pick();
        ASSERT_TRUE(outcome) << "no answer";
        EXPECT_TRUE(same(outcome, row.expected)) << int(outcome->outcome) << " " << outcome->color.r << ","
                                                 << outcome->color.g << "," << outcome->color.b;
    }
    // Every call carried its own token, on the path built from the client's bus name.
    EXPECT_EQ(portal.picks.size(), 9);
    // Nine distinct tokens for nine calls; nothing is closed, since every request was answered.
    EXPECT_EQ(QSet<QString>(portal.picks.begin(), portal.picks.end()).size(), 9);
    EXPECT_TRUE(portal.closed.isEmpty());
}

// An older portal answers on a path of its own; the user takes a moment to pick, so the
// answer comes once the client follows that path.
TEST_F(PortalTest, handleOnAnotherPath_isFollowed)
{
    portal.other_handle = true;
    portal.results = color(0.2, 0.4, 0.6);
    serve();
    QDBusConnection client = connect_as(QStringLiteral("client"));
    picker = std::make_unique<PortalScreenPicker>(client);
    std::optional<ScreenPick> outcome;
    picker->pick(nullptr, [&](const ScreenPick &answer) { outcome = answer; });
    // Waits until the client has taken the handle from the reply and watches it rather than the
    // predicted path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.handle.isEmpty() && picker->watched_request() == portal.handle; },
                                20000));
    EXPECT_TRUE(portal.handle.contains(QLatin1String("/elsewhere/")));
    // A call on the client's connection goes after its subscription, so the bus has it.
    ASSERT_TRUE(client.interface()->isServiceRegistered(PORTAL_SERVICE).value());
    // Sent from the portal's connection: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
    portal.answer(portal_bus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_TRUE(same(outcome, ScreenPick::picked({51, 102, 153})));
}

TEST_F(PortalTest, noAnswer_failsAndClosesTheRequest)
{
    portal.respond = false;
    serve();
    // With a 200 ms timeout and no signal, the client gives up and fails.
    const std::optional<ScreenPick> outcome = pick(200);
    EXPECT_TRUE(same(outcome, ScreenPick::failed()));
    ASSERT_EQ(portal.picks.size(), 1);
    // The Close call can reach the mock after the failure is reported, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !portal.closed.isEmpty(); }, 10000));
    EXPECT_EQ(portal.closed, QStringList{portal.handle});
}

TEST_F(PortalTest, oldInterfaceVersion_failsWithoutPicking)
{
    portal.version = 1;
    serve();
    // With interface version 1 the client fails before sending PickColor.
    EXPECT_TRUE(same(pick(), ScreenPick::failed()));
    EXPECT_TRUE(portal.picks.isEmpty());
}

TEST_F(PortalTest, noPortalOnTheBus_fails)
{
    // No serve(), so nothing owns the portal name on the bus.
    EXPECT_TRUE(same(pick(), ScreenPick::failed()));
}

TEST_F(PortalTest, noBus_fails)
{
    // A connection under a name that was never connected.
    picker = std::make_unique<PortalScreenPicker>(QDBusConnection(QStringLiteral("portal-test-never-connected")));
    std::optional<ScreenPick> outcome;
    picker->pick(nullptr, [&](const ScreenPick &answer) { outcome = answer; });
    // The failure must not be reported while pick is still on the stack.
    EXPECT_FALSE(outcome) << "the answer comes from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_TRUE(same(outcome, ScreenPick::failed()));
}

TEST_F(PortalTest, pickerGoneBeforeTheAnswer_dropsIt)
{
    portal.respond = false;
    serve();
    picker = std::make_unique<PortalScreenPicker>(connect_as(QStringLiteral("client")));
    bool answered = false;
    picker->pick(nullptr, [&](const ScreenPick &) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.picks.isEmpty(); }, 10000));
    // The picker is destroyed while its request is still open; qWait(0) then runs pending events
    // to show the callback is never called.
    picker.reset();
    QTest::qWait(0);
    EXPECT_FALSE(answered);
}

TEST(PortalRequestPath, isBuiltFromTheBusNameAndToken)
{
    // The leading colon of the unique name is dropped and each dot becomes an underscore, so
    // ":1.42" becomes "1_42" in the path.
    EXPECT_EQ(portal_request_path(QStringLiteral(":1.42"), QStringLiteral("hueloft1")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/hueloft1"));
    EXPECT_EQ(portal_request_path(QStringLiteral(":12.3.4"), QStringLiteral("t")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/12_3_4/t"));
}
