// One program per workspace: the lock beside the workspace, the request that brings the
// running window to the front, its server's answers to clients good and bad, and the real
// program started twice on one workspace.
#include "hueloft/platform/single_instance.h"
#include "hueloft/platform/storage.h"

#include "colors/colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A workspace the program refuses to load: a start that got as far as loading it would
// leave a copy beside it.
QByteArray workspace_with_mark()
{
    return "\xef\xbb\xbf" + colors::encode_workspace(QStringLiteral("Marked"), {{1, 2, 3}}, {1, 2, 3}).toUtf8();
}

QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

// The program, started on a workspace; its events are served while the test waits.
class Program {
public:
    explicit Program(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(HUELOFT_BINARY), arguments);
    }

    // Serves this process's own events (a server the test runs, say) until the program
    // ends, for 60 s at most; the exit status, or -1 when it did not end by itself.
    int finish()
    {
        if (process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QProcess process;
};

#ifndef _WIN32
// Waits until the program on this workspace answers a request: its window is up.
bool wait_until_listening(const QString &state, QProcess &program)
{
    for (int attempt = 0; attempt < 600 && program.state() != QProcess::NotRunning; ++attempt) {
        if (ask_to_show_window(state, 1000))
            return true;
        program.waitForFinished(100);
    }
    return false;
}

sockaddr_un socket_address(const QString &state)
{
    const QByteArray path = QFile::encodeName(workspace_socket_path(state));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min(std::size_t(path.size()), sizeof address.sun_path - 1));
    return address;
}

// A client of a server in this process, on a plain socket. Each step serves this
// process's events, so that the server takes the connection and reads what came.
class Client {
public:
    explicit Client(const QString &state) : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const sockaddr_un address = socket_address(state);
        connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        QCoreApplication::processEvents();
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    ~Client() { ::close(fd); }

    void send(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        EXPECT_EQ(::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
        QCoreApplication::processEvents();
    }

    // What the server sent until it hung up; NO_END when it did neither within 10 s.
    QByteArray answer()
    {
        QByteArray received;
        QSocketNotifier readable(fd, QSocketNotifier::Read);
        QEventLoop loop;
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
            char bytes[64];
            const ssize_t count = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
            if (count > 0)
                received.append(bytes, count);
            else if (count == 0 || (errno != EAGAIN && errno != EINTR))
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, [&] {
            received = NO_END;
            loop.quit();
        });
        loop.exec();
        return received;
    }

    static inline const QByteArray NO_END = "(no answer, no hang-up)";
    int fd;
    bool connected = false;
};
#endif

class SingleInstance : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(SingleInstance, oneWorkspaceHasOneNameHoweverItIsReached)
{
    const QString file = path("workspace.json");
    write_bytes(file, "{}");
#ifndef _WIN32
    ASSERT_TRUE(QFile::link(file, path("link.json")));
    EXPECT_EQ(workspace_identity(path("link.json")), workspace_identity(file));
    EXPECT_EQ(workspace_server_name(path("link.json")), workspace_server_name(file));
#endif
    EXPECT_EQ(workspace_identity(dir.path() + "/./sub/../workspace.json"), workspace_identity(file));
    EXPECT_EQ(workspace_lock_path(file), workspace_identity(file) + ".lock");
    EXPECT_NE(workspace_server_name(path("other.json")), workspace_server_name(file));
    const QString name = workspace_server_name(file);
    EXPECT_EQ(name.size(), 40);
    EXPECT_TRUE(name.startsWith("hueloft-"));
}

TEST_F(SingleInstance, lockIsHeldUntilItsOwnerGoes)
{
    const QString state = path("deep/er/workspace.json");
    {
        WorkspaceLock first(state);
        ASSERT_TRUE(first.take());  // the folder is made for the lock
        EXPECT_TRUE(QFileInfo::exists(workspace_lock_path(state)));
        WorkspaceLock second(state);
        EXPECT_FALSE(second.take());
        WorkspaceLock elsewhere(path("deep/other.json"));
        EXPECT_TRUE(elsewhere.take());
    }
    EXPECT_FALSE(QFileInfo::exists(workspace_lock_path(state)));
    WorkspaceLock again(state);
    EXPECT_TRUE(again.take());
    // Where no lock can be made at all, the program goes on without one.
    write_bytes(path("blocker"), "x");
    WorkspaceLock blocked(path("blocker/workspace.json"));
    EXPECT_TRUE(blocked.take());
}

// A second start on a workspace in use asks the program that holds it to show its window
// and ends with status 0, touching nothing.
TEST_F(SingleInstance, secondStart_asksTheRunningProgramToShowItsWindow)
{
    const QString state = path("workspace.json");
    write_bytes(state, workspace_with_mark());
    WorkspaceLock lock(state);
    ASSERT_TRUE(lock.take());
    int requests = 0;
    WindowRequests server(state, [&] { ++requests; });
    ASSERT_TRUE(server.listening());

    Program second({QStringLiteral("--state"), state});
    EXPECT_EQ(second.finish(), 0);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(read_bytes(state), workspace_with_mark());
    EXPECT_EQ(files_in(dir.path()), (QStringList{"workspace.json", "workspace.json.lock"}));
}

// A lock whose program has no server to answer (it may be starting, or hung): the second
// start learns that it cannot reach it, and tells the user instead.
TEST_F(SingleInstance, programWithoutServer_cannotBeReached)
{
    const QString state = path("workspace.json");
    WorkspaceLock lock(state);
    ASSERT_TRUE(lock.take());
    EXPECT_FALSE(ask_to_show_window(state, 2000));
}

#ifndef _WIN32
// The server answers "show" with "shown" and hangs up; anything else, and a client that
// says nothing, never reaches show_window and holds up nobody.
TEST_F(SingleInstance, server_answersTheRequestAndDropsEverythingElse)
{
    const QString state = path("workspace.json");
    int requests = 0;
    WindowRequests server(state, [&] { ++requests; });
    ASSERT_TRUE(server.listening());
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(workspace_socket_path(state)).constData(), &file), 0);
    EXPECT_TRUE(S_ISSOCK(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0600u) << "only the user may connect";

    // Clients that connect and say nothing, more of them than the server keeps, and one
    // that stops halfway through the request.
    std::vector<std::unique_ptr<Client>> silent;
    for (int count = 0; count < 40; ++count) {
        silent.push_back(std::make_unique<Client>(state));
        ASSERT_TRUE(silent.back()->connected);
    }
    Client halfway(state);
    halfway.send("sho");

    const struct {
        QByteArray sent;
        bool hang_up;  // the client ends its side after sending
        QByteArray answer;
        int requests;
    } cases[] = {
        {"show\n", false, "shown\n", 1},
        {"show\nshow\n", false, "shown\n", 1},  // one request per connection
        {"show\n", true, "shown\n", 1},
        {"hello\n", false, "", 0},
        {"SHOW\n", false, "", 0},
        {"show \n", false, "", 0},
        {"shows\n", false, "", 0},
        {"\n", false, "", 0},
        {QByteArray("sh\0w\n", 5), false, "", 0},
        {QByteArray(10000, 'x'), false, "", 0},
        {"", true, "", 0},
        {"show", true, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent.left(20).toStdString());
        requests = 0;
        Client client(state);
        ASSERT_TRUE(client.connected);
        // In two parts, read one by one.
        client.send(c.sent.left(2));
        client.send(c.sent.mid(2));
        if (c.hang_up)
            ::shutdown(client.fd, SHUT_WR);
        EXPECT_EQ(client.answer(), c.answer);
        EXPECT_EQ(requests, c.requests);
    }
}

// A program that was killed leaves its socket file behind: a client learns at once that
// nobody listens there, and the next server takes the name over. A server that ends
// removes its file.
TEST_F(SingleInstance, staleSocketFile_isRefusedAndTakenOver)
{
    const QString state = path("workspace.json");
    const QString file = workspace_socket_path(state);
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = socket_address(state);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(file));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ask_to_show_window(state, 60000));
    EXPECT_LT(clock.elapsed(), 30000) << "waited for an answer from nobody";

    {
        int requests = 0;
        WindowRequests server(state, [&] { ++requests; });
        ASSERT_TRUE(server.listening());
        Client client(state);
        client.send("show\n");
        EXPECT_EQ(client.answer(), "shown\n");
        EXPECT_EQ(requests, 1);
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(ask_to_show_window(state, 2000));
}

// A runtime folder so deep that the socket's path does not fit: no server, and a client
// that gives up.
TEST_F(SingleInstance, socketPathTooLong_noServerAndNoAnswer)
{
    const QString runtime = dir.filePath(QString(120, u'r'));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool was_set = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString state = path("workspace.json");
    int requests = 0;
    {
        WindowRequests server(state, [&] { ++requests; });
        EXPECT_FALSE(server.listening());
        EXPECT_FALSE(ask_to_show_window(state, 2000));
    }
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(QDir(runtime).isEmpty());
    if (was_set)
        qputenv("XDG_RUNTIME_DIR", saved);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}
#endif

TEST_F(SingleInstance, smokeCheckOnAWorkspaceInUse_failsAtStepOneTouchingNothing)
{
    const QString state = path("workspace.json");
    write_bytes(state, workspace_with_mark());
    WorkspaceLock lock(state);
    ASSERT_TRUE(lock.take());

    Program smoke({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), path("report.json")});
    EXPECT_EQ(smoke.finish(), 1);
    EXPECT_TRUE(smoke.process.readAllStandardError().endsWith(
        "Smoke check failed at step 1 (hide the window and settle): Hueloft is already open with this workspace.\n"));
    EXPECT_EQ(read_bytes(state), workspace_with_mark());
    EXPECT_EQ(files_in(dir.path()), (QStringList{"workspace.json", "workspace.json.lock"}));

    // Another workspace runs beside it.
    Program other({QStringLiteral("--state"), path("other.json"), QStringLiteral("--smoke-test"), path("report.json")});
    EXPECT_EQ(other.finish(), 0) << other.process.readAllStandardError().constData();
    EXPECT_TRUE(QFileInfo::exists(path("report.json")));
}

#ifndef _WIN32
// Two real programs on one workspace: the second leaves the first alone and writes
// nothing; SIGTERM ends the first normally, and its lock goes with it.
TEST_F(SingleInstance, twoRealPrograms_theSecondLeavesTheFirstAlone)
{
    const QString state = path("workspace.json");
    const QByteArray before = colors::encode_workspace(QStringLiteral("Mine"), {{1, 2, 3}, {4, 5, 6}}, {7, 8, 9}).toUtf8();
    write_bytes(state, before);

    Program first({QStringLiteral("--state"), state});
    ASSERT_TRUE(wait_until_listening(state, first.process)) << first.process.readAllStandardError().constData();
    Program second({QStringLiteral("--state"), state});
    EXPECT_EQ(second.finish(), 0);
    EXPECT_EQ(first.process.state(), QProcess::Running);

    ::kill(pid_t(first.process.processId()), SIGTERM);
    EXPECT_EQ(first.finish(), 0) << "ended by a signal, or with another status";
    EXPECT_EQ(read_bytes(state), before);
    EXPECT_EQ(files_in(dir.path()), QStringList{"workspace.json"});

    Program smoke({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), path("report.json")});
    EXPECT_EQ(smoke.finish(), 0) << smoke.process.readAllStandardError().constData();
}

// A program killed outright leaves its lock behind; the next start takes it over.
TEST_F(SingleInstance, lockOfAKilledProgram_isTakenOver)
{
    const QString state = path("workspace.json");
    Program killed({QStringLiteral("--state"), state});
    ASSERT_TRUE(wait_until_listening(state, killed.process));
    killed.process.kill();
    killed.process.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(workspace_lock_path(state)));

    Program smoke({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), path("report.json")});
    EXPECT_EQ(smoke.finish(), 0) << smoke.process.readAllStandardError().constData();
    EXPECT_TRUE(QFileInfo::exists(path("report.json")));
}
#endif
