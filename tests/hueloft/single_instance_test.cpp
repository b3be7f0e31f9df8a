// One program per workspace: the lock beside the workspace, the request that brings the
// running window to the front, and the real program started twice on one workspace.
#include "hueloft/platform/single_instance.h"
#include "hueloft/platform/storage.h"

#include "colors/colors.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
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

// Waits until the program on this workspace answers on its server: its window is up.
bool wait_until_listening(const QString &state, QProcess &program)
{
    for (int attempt = 0; attempt < 600 && program.state() != QProcess::NotRunning; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(workspace_server_name(state));
        if (socket.waitForConnected(100))
            return true;
        program.waitForFinished(100);
    }
    return false;
}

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
