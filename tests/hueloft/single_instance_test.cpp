// One program per workspace: the lock beside the workspace, the request that brings the
// running window to the front, its server's answers to clients good and bad, and the real
// program started twice on one workspace.
#include "hueloft/command_line.h"
#include "hueloft/platform/single_instance.h"
#include "model/storage.h"
#include "other_user.h"

#include "colors/colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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
    int finish(int timeout_ms = 60000)
    {
        if (process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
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

// A later start hands over a palette file: "open <count>\n" and that many bytes of an
// absolute UTF-8 path. The server answers "opened", brings the window up and hands the path
// on; anything malformed is dropped unanswered, and "show" works as before.
TEST_F(SingleInstance, server_takesAForwardedPathAndDropsMalformedOnes)
{
    const QString state = path("workspace.json");
    int shown = 0;
    QStringList opened;
    WindowRequests server(state, [&] { ++shown; });
    server.take_files([&](const QString &file) { opened << file; });
    ASSERT_TRUE(server.listening());

    const QByteArray utf8_path = QStringLiteral("/tmp/Wärme & Kälte.gpl").toUtf8();
    const struct {
        QByteArray sent;
        QByteArray answer;
        QStringList opened;
    } cases[] = {
        {"open 12\n/tmp/a b.gpl", "opened\n", {"/tmp/a b.gpl"}},
        {"open " + QByteArray::number(utf8_path.size()) + "\n" + utf8_path, "opened\n", {"/tmp/Wärme & Kälte.gpl"}},
        {"open 12\n/tmp/a b.gplEXTRA", "opened\n", {"/tmp/a b.gpl"}},  // nothing past the request is read
        {"show\n", "shown\n", {}},
        {"open 5\na.gpl", "", {}},                          // not absolute
        {"open 6\n/\xff.gpl", "", {}},                      // not UTF-8
        {QByteArray("open 6\n/a\0gpl", 13), "", {}},        // a NUL
        {"open 0\n", "", {}},
        {"open 01\n/", "", {}},
        {"open -1\n/", "", {}},
        {"open 99999999\n/", "", {}},
        {"open 65537\n/", "", {}},
        {"open\n/a", "", {}},
        {"open 3 \n/ab", "", {}},
        {"open 1234567890123456\n", "", {}},               // the request line never ends in time
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent.left(30).toStdString());
        shown = 0;
        opened.clear();
        Client client(state);
        ASSERT_TRUE(client.connected);
        client.send(c.sent.left(3));
        client.send(c.sent.mid(3));
        if (c.answer.isEmpty())
            ::shutdown(client.fd, SHUT_WR);  // an incomplete request ends with the client
        EXPECT_EQ(client.answer(), c.answer);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(shown, c.answer.isEmpty() ? 0 : 1);
    }

    // A program that takes no files leaves the request unanswered, and the later start
    // falls back to showing the window and saying what to open.
    const QString other = path("other.json");
    WindowRequests window_only(other, [&] { ++shown; });
    ASSERT_TRUE(window_only.listening());
    Client client(other);
    client.send("open 6\n/a.gpl");
    EXPECT_EQ(client.answer(), "");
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
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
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

// A second start with a palette file, named relative to its own folder, hands the file to
// the running program, which opens it, and ends with status 0. A path that is no text stays
// a usage error, and a file that cannot be read leaves the palette as it was.
TEST_F(SingleInstance, twoRealPrograms_theSecondHandsItsFileToTheFirst)
{
    const QString state = path("workspace.json");
    write_bytes(state, colors::encode_workspace(QStringLiteral("Mine"), {{1, 2, 3}, {4, 5, 6}}, {7, 8, 9}).toUtf8());
    ASSERT_TRUE(QDir(dir.path()).mkpath("elsewhere"));
    write_bytes(path("elsewhere/Studio.gpl"), "GIMP Palette\nName: Studio\n#\n 17  34  51\tInk\n 68  85 102\tSlate\n");

    Program first({QStringLiteral("--state"), state});
    ASSERT_TRUE(wait_until_listening(state, first.process)) << first.process.readAllStandardError().constData();

    // A file that is not there: the second start ends all the same, the palette stays.
    Program missing({QStringLiteral("--state"), state, path("elsewhere/gone.gpl")});
    EXPECT_EQ(missing.finish(), 0) << missing.process.readAllStandardError().constData();

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(path("elsewhere"));
    second.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state, QStringLiteral("Studio.gpl")});
    ASSERT_TRUE(second.waitForFinished(60000));
    const QByteArray said = second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 0) << said.constData();
    EXPECT_FALSE(said.contains(ALREADY_OPEN.toUtf8())) << said.constData();

    // A path whose bytes are no text is refused before anything is asked.
    QProcess no_text;
    no_text.setProcessEnvironment(env);
    no_text.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --state \"$1\" \"$(printf '\\377.gpl')\""),
                                              QStringLiteral(HUELOFT_BINARY), state});
    ASSERT_TRUE(no_text.waitForFinished(60000));
    EXPECT_EQ(no_text.exitCode(), USAGE_EXIT_STATUS) << no_text.readAllStandardError().constData();

    // The first program saves what it opened as it ends.
    EXPECT_EQ(first.process.state(), QProcess::Running);
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (read_bytes(state).contains("Studio"))
            break;
        first.process.waitForFinished(100);
    }
    ::kill(pid_t(first.process.processId()), SIGTERM);
    EXPECT_EQ(first.finish(), 0);
    const colors::Workspace saved = colors::decode_workspace(QString::fromUtf8(read_bytes(state)));
    EXPECT_EQ(saved.name, QStringLiteral("Studio"));
    EXPECT_EQ(saved.palette, (colors::Palette{{17, 34, 51}, {68, 85, 102}}));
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

// ---- one workspace, however it is named ----

#ifndef _WIN32
// "dirlink/../workspace.json" is the workspace above the link's target, as the system
// finds it, not a file beside the link: one lock and one server for both names, and a
// second start by the other name reaches the program that holds it.
TEST_F(SingleInstance, pathThroughALinkAndDotDot_isTheSameWorkspace)
{
    ASSERT_TRUE(QDir().mkpath(path("real/sub")));
    ASSERT_TRUE(QFile::link(path("real/sub"), path("dirlink")));
    const QString state = path("real/workspace.json");
    const QString other_name = path("dirlink/../workspace.json");
    EXPECT_EQ(workspace_identity(other_name), workspace_identity(state));
    EXPECT_EQ(workspace_server_name(other_name), workspace_server_name(state));

    WorkspaceLock lock(state);
    ASSERT_TRUE(lock.take());
    WorkspaceLock second_lock(other_name);
    EXPECT_FALSE(second_lock.take());
    int requests = 0;
    WindowRequests server(state, [&] { ++requests; });
    ASSERT_TRUE(server.listening());

    Program second({QStringLiteral("--state"), other_name});
    EXPECT_EQ(second.finish(20000), 0);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(files_in(path("real")), QStringList{"workspace.json.lock"});
    EXPECT_EQ(files_in(dir.path()), QStringList{});
}

// ---- locks that cannot go stale ----

// A lock that no running program holds is taken over at once, whatever it holds: nothing,
// garbage, the name of another host; so is one held by a program that cannot be confirmed
// on this host and does not answer. A pipe at the lock's path is never opened (opening it
// would wait for a writer for ever): it is replaced. Each start completes within seconds.
TEST_F(SingleInstance, staleLocks_areTakenOver)
{
    const QString state = path("workspace.json");
    const QString lock = workspace_lock_path(state);
    const QByteArray other_host = "4242\nhueloft\nsomewhere-else.example\n\n\n";
    const auto write_lock = [&](const QByteArray &bytes) {
        return [&, bytes] {
            write_bytes(lock, bytes);
            return QFileInfo(lock).isFile();
        };
    };
    pid_t holder = -1;  // a process that holds the lock file's system lock
    const struct {
        const char *what;
        std::function<bool()> arrange;
    } rows[] = {
        {"empty", write_lock("")},
        {"garbage", write_lock("\xff\xfe not a lock\n")},
        {"another host", write_lock(other_host)},
        {"a program of this host that has ended",
         write_lock(QByteArray::number(qint64(INT_MAX)) + "\nhueloft\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\n")},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0644) == 0; }},
        {"held by a program that names another host",
         [&] {
             write_bytes(lock, other_host);
             int ready[2];
             if (::pipe(ready) != 0)
                 return false;
             holder = ::fork();
             if (holder == 0) {
                 const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY);
                 ::flock(fd, LOCK_EX);
                 [[maybe_unused]] const ssize_t written = ::write(ready[1], "h", 1);
                 ::pause();
                 ::_exit(0);
             }
             char byte = 0;
             const bool held = ::read(ready[0], &byte, 1) == 1;
             ::close(ready[0]);
             ::close(ready[1]);
             return held;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(lock);
        QFile::remove(path("report.json"));
        ASSERT_TRUE(row.arrange());
        Program smoke({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), path("report.json")});
        EXPECT_EQ(smoke.finish(15000), 0) << smoke.process.readAllStandardError().constData();
        EXPECT_TRUE(QFileInfo::exists(path("report.json")));
        EXPECT_FALSE(QFileInfo::exists(lock)) << "the program that took the lock over removes it at its end";
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
            holder = -1;
        }
    }
}

// ---- the local socket and other users ----

namespace {

// Sets or unsets an environment variable for one scope.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char *name)
        : name(name), was_set(qEnvironmentVariableIsSet(name)), old(qgetenv(name))
    {
    }
    ~EnvironmentGuard()
    {
        if (was_set)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    const char *name;
    bool was_set;
    QByteArray old;
};

bool make_folder(const QString &folder, mode_t mode)
{
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), mode) == 0;
}

// A server that runs as another user (nobody): it makes the folders given, listens at
// every socket path given, answers "shown\n" to whatever a client sends, and reports what
// it received.
class ForeignServer {
public:
    ForeignServer(const QList<QByteArray> &folders, const QList<QByteArray> &sockets)
    {
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0)
            return;
        child = std::make_unique<AsNobody>([this, folders, sockets] { return serve(folders, sockets); });
        ::close(ready[1]);
        ::close(report[1]);
        char byte = 0;
        listening = ::read(ready[0], &byte, 1) == 1;
    }
    ~ForeignServer()
    {
        child.reset();
        ::close(ready[0]);
        ::close(report[0]);
    }

    // What clients sent so far.
    QByteArray received()
    {
        child->stop();
        QByteArray bytes;
        char buffer[256];
        for (ssize_t count; (count = ::read(report[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, int(count));
        return bytes;
    }

    bool listening = false;

private:
    int serve(const QList<QByteArray> &folders, const QList<QByteArray> &sockets)
    {
        for (const QByteArray &folder : folders)
            ::mkdir(folder.constData(), 0700);
        std::vector<pollfd> listeners;
        for (const QByteArray &socket_path : sockets) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, socket_path.constData(), std::size_t(socket_path.size()));
            if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
                return 2;
            listeners.push_back({fd, POLLIN, 0});
        }
        if (::write(ready[1], "r", 1) != 1)
            return 3;
        for (;;) {
            if (::poll(listeners.data(), listeners.size(), -1) <= 0)
                continue;
            for (pollfd &listener : listeners) {
                if (!(listener.revents & POLLIN))
                    continue;
                const int client = ::accept(listener.fd, nullptr, nullptr);
                pollfd readable{client, POLLIN, 0};
                char bytes[64];
                if (::poll(&readable, 1, 2000) == 1) {
                    const ssize_t count = ::recv(client, bytes, sizeof bytes, 0);
                    if (count > 0 && ::write(report[1], bytes, std::size_t(count)) != count)
                        return 4;
                }
                ::send(client, "shown\n", 6, MSG_NOSIGNAL);
                ::close(client);
            }
        }
    }

    int ready[2] = {-1, -1};
    int report[2] = {-1, -1};
    std::unique_ptr<AsNobody> child;
};

}  // namespace

// Without a runtime folder, the sockets go to a folder named after the user in the
// temporary folder. Another user who made that folder first (and who listens where the
// socket would be) is never asked anything: there is no socket, so a second start
// behaves as when the program cannot be reached, and no server is made.
TEST_F(SingleInstance, socketFolderThatAnotherUserMadeFirst_isNotUsed)
{
    if (!can_switch_users())
        GTEST_SKIP() << "needs the administrator to act as two users";
    ASSERT_TRUE(make_folder(dir.path(), 0755));
    const QString temp = path("tmp");
    ASSERT_TRUE(make_folder(temp, 01777));
    EnvironmentGuard tmpdir("TMPDIR");
    EnvironmentGuard runtime("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString state = path("workspace.json");
    const QByteArray name = QFile::encodeName(workspace_server_name(state));
    const QByteArray taken = QFile::encodeName(QDir::tempPath()) + "/hueloft-" + QByteArray::number(::geteuid());
    // Also where the socket went before it had a folder of its own.
    ForeignServer other({taken}, {taken + '/' + name, QFile::encodeName(QDir::tempPath()) + '/' + name});
    ASSERT_TRUE(other.listening);

    EXPECT_EQ(workspace_socket_path(state), QString());
    EXPECT_FALSE(ask_to_show_window(state, 2000));
    EXPECT_FALSE(program_answers(state));
    {
        WindowRequests server(state, [] {});
        EXPECT_FALSE(server.listening());
    }
    EXPECT_EQ(other.received(), "");
}

// A socket in the user's own folder that another user's process serves (here moved there
// by the administrator) is not asked: the client checks who listens.
TEST_F(SingleInstance, socketServedByAnotherUser_isNotAsked)
{
    if (!can_switch_users())
        GTEST_SKIP() << "needs the administrator to act as two users";
    ASSERT_TRUE(make_folder(dir.path(), 0755));
    ASSERT_TRUE(make_folder(path("run"), 0700));
    ASSERT_TRUE(make_folder(path("public"), 0777));
    EnvironmentGuard runtime("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("run")));
    const QString state = path("workspace.json");
    ForeignServer other({}, {QFile::encodeName(path("public/s"))});
    ASSERT_TRUE(other.listening);
    ASSERT_TRUE(QFile::rename(path("public/s"), workspace_socket_path(state)));

    EXPECT_FALSE(ask_to_show_window(state, 2000));
    EXPECT_FALSE(program_answers(state));
    EXPECT_EQ(other.received(), "");
}

// A client of another user that reaches the server's socket (on systems that ignore a
// socket file's permissions, or through a link the administrator made) is dropped unheard.
TEST_F(SingleInstance, clientOfAnotherUser_isDroppedUnheard)
{
    if (!can_switch_users())
        GTEST_SKIP() << "needs the administrator to act as two users";
    ASSERT_TRUE(make_folder(dir.path(), 0755));
    ASSERT_TRUE(make_folder(path("run"), 0700));
    ASSERT_TRUE(make_folder(path("public"), 0777));
    EnvironmentGuard runtime("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("run")));
    const QString state = path("workspace.json");
    int requests = 0;
    WindowRequests server(state, [&] { ++requests; });
    ASSERT_TRUE(server.listening());
    const QByteArray socket_file = QFile::encodeName(workspace_socket_path(state));
    const QByteArray reachable = QFile::encodeName(path("public/s"));
    ASSERT_EQ(::chmod(socket_file.constData(), 0666), 0);
    ASSERT_EQ(::link(socket_file.constData(), reachable.constData()), 0);

    AsNobody client([reachable] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, reachable.constData(), std::size_t(reachable.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            return 3;
        ::send(fd, "show\n", 5, MSG_NOSIGNAL);
        pollfd readable{fd, POLLIN, 0};
        char bytes[16];
        if (::poll(&readable, 1, 5000) != 1)
            return 2;  // neither an answer nor a hang-up
        return ::recv(fd, bytes, sizeof bytes, 0) > 0 ? 1 : 0;
    });
    EXPECT_EQ(client.finish(), 0);
    EXPECT_EQ(requests, 0);
}

// ---- what a killed program leaves ----

// A program killed outright leaves its socket file, and a save it was killed in leaves
// its temporary file; the next start on the workspace removes both, a smoke check as
// well as a window.
TEST_F(SingleInstance, leftoversOfAKilledProgram_goAtTheNextStart)
{
    const QString state = path("workspace.json");
    const auto kill_a_window = [&] {
        Program killed({QStringLiteral("--state"), state});
        ASSERT_TRUE(wait_until_listening(state, killed.process));
        killed.process.kill();
        killed.process.waitForFinished();
        write_bytes(temp_path(state), "half a sav");
    };

    kill_a_window();
    ASSERT_TRUE(QFileInfo::exists(workspace_socket_path(state)));
    Program smoke({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), path("report.json")});
    EXPECT_EQ(smoke.finish(), 0) << smoke.process.readAllStandardError().constData();
    EXPECT_FALSE(QFileInfo::exists(workspace_socket_path(state)));
    EXPECT_FALSE(QFileInfo::exists(temp_path(state)));

    kill_a_window();
    Program window({QStringLiteral("--state"), state});
    ASSERT_TRUE(wait_until_listening(state, window.process));
    EXPECT_FALSE(QFileInfo::exists(temp_path(state)));
    ::kill(pid_t(window.process.processId()), SIGTERM);
    EXPECT_EQ(window.finish(), 0);
}
#endif
