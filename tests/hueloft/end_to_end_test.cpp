// The real program, run as a user or a build check runs it.
#include "colors/colors.h"
#include "hueloft/platform/single_instance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>
#endif

namespace {

// The report file must equal these bytes exactly, indentation included; the raw string closes
// right after the last brace, so the expected file has no final newline.
const QByteArray REPORT = R"({
  "result": "passed",
  "checks": [
    "native Tk widget construction",
    "picker texture rendering",
    "exact RGB input synchronization",
    "palette add / undo / redo",
    "atomic local workspace save / reload"
  ],
  "clipboard": "copy/paste uses native Tk clipboard; user clipboard was not modified during this automated check",
  "visualReview": "native window presentation is not independently inspected by the disabled native computer-use interface"
})";

// The exit status and standard error of one run of the program.
struct Outcome {
    // Stays -1 when the process did not end by a normal exit, or when it could not be run or
    // waited for.
    int exit_code = -1;
    QByteArray err;
};

// Runs the program with the given arguments and environment and waits up to 60 seconds; a crash is
// reported as exit code -1 so that it can never pass as status 0.
Outcome run_program(const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(HUELOFT_BINARY), arguments);
    // A timeout is only an EXPECT failure, so the calling test still goes on to check whatever the
    // run left behind.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError()};
}

QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT below returns only from this helper, not from the test that called it, so that test
// carries on even when the file could not be opened.
void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A palette with `count` distinct swatches, for example i = 3 gives {3, 252, 21}; 255 - i and i *
// 7 % 256 stay within 0..255 for the counts used here.
colors::Palette palette_of(int count)
{
    colors::Palette palette;
    for (int i = 0; i < count; ++i)
        palette.push_back({i, 255 - i, (i * 7) % 256});
    return palette;
}

// Each test gets its own temporary folder, and every state and report path is built inside it.
class SmokeCheck : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Runs the program's smoke check, which saves the workspace at `state` and writes the report
    // to `report` only when every step passes.
    Outcome smoke(const QString &state, const QString &report)
    {
        return run_program({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), report});
    }
    QTemporaryDir dir;
};

}  // namespace

// The state folder does not exist yet, so the run must create the missing parent folders before it
// can save.
TEST_F(SmokeCheck, freshWorkspace_passesWithExactReport)
{
    const Outcome run = smoke(path("state/workspace.json"), path("report.json"));
    ASSERT_EQ(run.exit_code, 0) << run.err.constData();
    EXPECT_EQ(read_bytes(path("report.json")), REPORT);

    const colors::Workspace saved =
        colors::decode_workspace(QString::fromUtf8(read_bytes(path("state/workspace.json"))));
    EXPECT_EQ(saved.name, QStringLiteral("My first palette"));
    // With no earlier file the smoke run starts from its own palette and ends with six swatches,
    // the last one {0, 128, 255}.
    ASSERT_EQ(saved.palette.size(), 6u);
    EXPECT_EQ(saved.palette.back(), (colors::Rgb{0, 128, 255}));
    EXPECT_EQ(saved.selected, (colors::Rgb{23, 145, 237}));
    // Nothing existed before this run, so no backup may appear.
    EXPECT_FALSE(QFile::exists(path("state/workspace.previous.json")));
}

TEST_F(SmokeCheck, existingWorkspace_becomesTheBackup)
{
    // The name's surrounding spaces test that the stored name comes back trimmed, while the backup
    // keeps the untouched bytes.
    const QByteArray before =
        colors::encode_workspace(QStringLiteral("  Mine  "), palette_of(3), {1, 2, 3}).toUtf8();
    write_bytes(path("workspace.json"), before);

    const Outcome run = smoke(path("workspace.json"), path("report.json"));
    ASSERT_EQ(run.exit_code, 0) << run.err.constData();
    // The backup must hold the earlier file byte for byte, not a re-encoded copy of it.
    EXPECT_EQ(read_bytes(path("workspace.previous.json")), before);
    const colors::Workspace saved = colors::decode_workspace(QString::fromUtf8(read_bytes(path("workspace.json"))));
    EXPECT_EQ(saved.name, QStringLiteral("Mine"));
    // The smoke run adds one swatch, so three swatches become four.
    EXPECT_EQ(saved.palette.size(), 4u);
}

TEST_F(SmokeCheck, failures_exitNonZeroWithoutReport)
{
    // 64 swatches cannot be doubled within 128.
    write_bytes(path("big.json"), colors::encode_workspace(QStringLiteral("Big"), palette_of(64), {0, 0, 0}).toUtf8());
    // Fails at step 8, before any save happens, and no report may be written.
    Outcome run = smoke(path("big.json"), path("report.json"));
    EXPECT_NE(run.exit_code, 0);
    EXPECT_TRUE(run.err.contains("step 8")) << run.err.constData();
    EXPECT_FALSE(QFile::exists(path("report.json")));

    // A file stands where the workspace folder must be.
    write_bytes(path("blocker"), "x");
    // Making the folder fails because "blocker" is a file, so the save at step 11 fails.
    run = smoke(path("blocker/workspace.json"), path("report.json"));
    EXPECT_NE(run.exit_code, 0);
    EXPECT_TRUE(run.err.contains("step 11")) << run.err.constData();
    EXPECT_FALSE(QFile::exists(path("report.json")));

    // The report's folder does not exist: the workspace is saved all the same.
    run = smoke(path("ok.json"), path("missing/report.json"));
    // Only the last step, writing the report, fails; the workspace save that came before it is
    // kept.
    EXPECT_NE(run.exit_code, 0);
    EXPECT_TRUE(run.err.contains("step 13")) << run.err.constData();
    EXPECT_TRUE(QFile::exists(path("ok.json")));
    EXPECT_FALSE(QFile::exists(path("missing/report.json")));
}

// A failed run must leave an earlier report as it was, not remove it or truncate it.
TEST_F(SmokeCheck, earlierReportStaysWhenARunFails)
{
    write_bytes(path("report.json"), "old");
    write_bytes(path("big.json"), colors::encode_workspace(QStringLiteral("Big"), palette_of(64), {0, 0, 0}).toUtf8());
    EXPECT_NE(smoke(path("big.json"), path("report.json")).exit_code, 0);
    EXPECT_EQ(read_bytes(path("report.json")), QByteArray("old"));
}

// In a folder that the user may write but not read, the workspace is replaced but the
// folder cannot be flushed afterwards: the save has succeeded all the same. Root reads
// every folder, so the check runs as an unprivileged user.
TEST_F(SmokeCheck, folderThatCannotBeRead_stillSavesAndPasses)
{
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions of this kind are POSIX";
#else
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Checks the real uid, because setpriv must be able to switch to uid 65534.
    if (getuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                   | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                   | QFile::ExeOther;
    // Opens the temporary folder to everyone, so uid 65534 can reach `blind` and can also write
    // the report beside it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), all));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blind")));
    // The folder keeps its write and search bits but loses every read bit, so files can be made in
    // it but it cannot be listed or opened for flushing.
    ASSERT_TRUE(QFile::setPermissions(path("blind"), all & ~(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)));

    QProcess process;
    // Runs the smoke check as uid and gid 65534 with no extra groups, so no root privilege helps
    // it read the folder.
    process.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral(HUELOFT_BINARY), QStringLiteral("--state"),
                            path("blind/workspace.json"), QStringLiteral("--smoke-test"), path("report.json")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    // A full, exact report shows that the failed folder flush did not count as a failed save.
    EXPECT_EQ(read_bytes(path("report.json")), REPORT);
    const colors::Workspace saved =
        colors::decode_workspace(QString::fromUtf8(read_bytes(path("blind/workspace.json"))));
    EXPECT_EQ(saved.palette.size(), 6u);
#endif
}

#ifndef _WIN32
namespace {

// Runs the program with arguments given as the bytes the system passes (which need not be
// text), with standard error caught.
Outcome run_with_bytes(const QList<QByteArray> &arguments)
{
    // `all` owns the argument bytes; the pointers taken from it stay valid because `all` outlives
    // the spawn.
    QList<QByteArray> all{QByteArray(HUELOFT_BINARY)};
    all += arguments;
    std::vector<char *> argv;
    // The argument array is passed on unchanged, so bytes such as 0xFF reach the program without
    // any conversion to text.
    for (QByteArray &argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int err[2];
    // When no pipe can be made, the default Outcome (exit code -1) is returned.
    if (::pipe(err) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes standard error and the unused read end is closed.
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    // The write end is closed in the parent before this point, so the read loop below sees end of
    // file once the child has exited.
    Outcome outcome;
    char bytes[4096];
    // All of standard error is drained before waitpid, so a child that writes a lot cannot block
    // on a full pipe while the parent waits on it.
    for (ssize_t count; spawned == 0 && (count = ::read(err[0], bytes, sizeof bytes)) > 0;)
        outcome.err.append(bytes, int(count));
    ::close(err[0]);
    int status = 0;
    // The exit code is kept only for a normal exit; a child ended by a signal keeps -1.
    if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.exit_code = WEXITSTATUS(status);
    return outcome;
}

QStringList everything_in(const QString &folder)
{
    // Lists hidden and system entries too, sorted by name, so a stray lock, temporary or backup
    // file cannot go unseen.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs the program as nobody, through setpriv.
Outcome run_as_nobody(const QStringList &arguments)
{
    // Runs the program as uid and gid 65534 with its groups cleared.
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                  QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), QStringLiteral(HUELOFT_BINARY)}
                      + arguments);
    // A run that does not end within 60 seconds yields the default Outcome, with exit code -1.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError()};
}

bool can_run_as_nobody()
{
    // Switching users through setpriv needs an effective uid of 0.
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

}  // namespace

// A --state path that is not valid text: decoded, it would name another file, so the
// program refuses it at once with a usage error and writes nothing, neither the file that
// was meant nor the one its decoded name gives.
TEST_F(SmokeCheck, statePathThatIsNoText_isAUsageError)
{
    // The path is built from raw bytes; 0xFF can never appear in valid UTF-8.
    const QByteArray state = QFile::encodeName(dir.path()) + "/work\xff.json";
    const Outcome run = run_with_bytes({"--state", state, "--smoke-test", QFile::encodeName(path("report.json"))});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.err.startsWith("usage: hueloft")) << run.err.constData();
    EXPECT_TRUE(run.err.endsWith("hueloft: error: --state: the path is not valid UTF-8 text\n")) << run.err.constData();
    // An empty folder shows that neither the report nor any file under some decoded name was
    // written.
    EXPECT_EQ(everything_in(dir.path()), QStringList{});
    // Checks the undecoded byte path directly, since a folder listing reports only names that can
    // be decoded.
    EXPECT_NE(::access(state.constData(), F_OK), 0);

    // The joined form "--state=value" must be refused in the same way.
    const Outcome joined = run_with_bytes({"--state=" + state, "--smoke-test", QFile::encodeName(path("report.json"))});
    EXPECT_EQ(joined.exit_code, 2);
    EXPECT_EQ(everything_in(dir.path()), QStringList{});
}

// A workspace name so long that its backup, lock or kept copies could have no name beside
// it: the start fails with a clear message, rather than running without a lock and failing
// every save.
TEST_F(SmokeCheck, nameWithNoRoomForItsSiblings_failsTheStart)
{
    // 242 characters is too long, while the 223-character name below fits, so the limit lies
    // between the two.
    const QString state = dir.filePath(QString(242, u'n'));
    const Outcome run = smoke(state, path("report.json"));
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.err.endsWith(
        "hueloft: error: --state: the file name is too long for the backup and lock files beside it\n"))
        << run.err.constData();
    EXPECT_EQ(everything_in(dir.path()), QStringList{});

    // The shorter name shows that the limit rejects only names too long for their siblings.
    const Outcome fits = smoke(dir.filePath(QString(218, u'n') + QStringLiteral(".json")), path("report.json"));
    EXPECT_EQ(fits.exit_code, 0) << fits.err.constData();
}

// Run as the administrator on a workspace path that another user made a link to a file only
// the administrator may read: nothing is read, copied or written, and the save fails.
TEST_F(SmokeCheck, anotherUsersLinkAsTheWorkspace_isNeverFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the administrator to act as two users";
    // Mode 0755 lets uid 65534 reach its own folder inside the temporary folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString secret = path("secret.txt");
    write_bytes(secret, "root only\n");
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString folder = path("other");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder belongs to the other user, who is free to put anything in it.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    const QString link = folder + QStringLiteral("/workspace.json");
    ASSERT_TRUE(QFile::link(secret, link));
    // lchown changes the owner of the link itself; chown would follow the link and change the
    // secret file instead.
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

    const Outcome run = smoke(link, path("report.json"));
    // Exit code 1 marks a failed step, while 2 is kept for usage errors.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.contains("step 11")) << run.err.constData();
    EXPECT_EQ(read_bytes(secret), "root only\n");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The folder still holds only the link: no backup, lock or temporary copy was made beside it.
    EXPECT_EQ(everything_in(folder), QStringList{"workspace.json"});
    // No report was written either, since a step failed.
    EXPECT_EQ(everything_in(dir.path()), (QStringList{"other", "secret.txt"}));
}

// A user who may not write the workspace file (another user's, in a folder both may write)
// does not replace it: the save fails.
TEST_F(SmokeCheck, workspaceTheUserMayNotWrite_isNotReplaced)
{
    if (!can_run_as_nobody())
        GTEST_SKIP() << "needs the administrator and setpriv to run as another user";
    // Mode 0777 lets uid 65534 create files and rename over entries in the folder, so only the
    // file's own permissions stand in the way.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QByteArray before = colors::encode_workspace(QStringLiteral("Theirs"), palette_of(2), {1, 2, 3}).toUtf8();
    write_bytes(path("workspace.json"), before);
    // Mode 0644 leaves the root-owned file readable but not writable by uid 65534.
    ASSERT_EQ(::chmod(QFile::encodeName(path("workspace.json")).constData(), 0644), 0);

    const Outcome run = run_as_nobody({QStringLiteral("--state"), path("workspace.json"), QStringLiteral("--smoke-test"),
                                       path("report.json")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.contains("step 11")) << run.err.constData();
    EXPECT_EQ(read_bytes(path("workspace.json")), before);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("workspace.json")).constData(), &info), 0);
    // The owner is still root, so the file was not replaced by a new file of the other user's.
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_FALSE(QFile::exists(path("workspace.previous.json")));
}

// The backup is on the disk before its name is: the copy is flushed before it is moved
// into place, so a power loss right after the move cannot leave an empty backup. Watched
// through the system calls of a real save.
TEST_F(SmokeCheck, backupIsFlushedBeforeItIsMovedIntoPlace)
{
    // Without strace the order of the system calls cannot be observed, so the test is skipped.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    write_bytes(path("workspace.json"), colors::encode_workspace(QStringLiteral("Old"), palette_of(3), {1, 2, 3}).toUtf8());
    QProcess process;
    // -f follows child processes, -qq keeps strace's own messages out, and -y prints the path
    // behind each file descriptor, so a sync call can be matched to the temporary file by name.
    process.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-e"),
                           QStringLiteral("trace=openat,open,fsync,fdatasync,rename,renameat,renameat2"),
                           QStringLiteral("-o"), path("trace.txt"), QStringLiteral(HUELOFT_BINARY),
                           QStringLiteral("--state"), path("workspace.json"), QStringLiteral("--smoke-test"),
                           path("report.json")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    const QList<QByteArray> lines = read_bytes(path("trace.txt")).split('\n');
    qsizetype opened = -1;
    qsizetype flushed = -1;
    qsizetype moved = -1;
    // The scan stops at the first rename that involves the backup name, so only the opens and
    // syncs made before that move count.
    for (qsizetype i = 0; i < lines.size() && moved == -1; ++i) {
        const QByteArray &line = lines[i];
        // The closing quote matches the path argument of an open call; a sync line shows the same
        // name followed by ">" from -y.
        if (line.contains("open") && line.contains("workspace.tmp\"") && line.contains("O_CREAT"))
            opened = i;
        else if (line.contains("sync(") && line.contains("workspace.tmp>"))
            flushed = i;
        else if (line.contains("rename") && line.contains("workspace.previous.json"))
            moved = i;
    }
    ASSERT_GE(moved, 0) << "no backup was made";
    EXPECT_GT(opened, -1);
    // The flush must come after the temporary copy is opened, and (since the scan stopped at the
    // move) before the move.
    EXPECT_GT(flushed, opened) << "the backup copy was not flushed before its move";
}
#endif

namespace {

// Returns the tool's standard output, or empty bytes when it does not finish within 30 seconds.
QByteArray run_tool(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return process.readAllStandardOutput();
}

// Compares only the low 24 bits, so alpha is ignored; each scan line is read as QRgb values, so
// the image must use 32 bits per pixel.
int count_pixels(const QImage &image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (color & 0xFFFFFF);
    }
    return count;
}

}  // namespace

// Started as a user starts it, under a real X server: the window shows the dark theme and
// the restored color, and the window manager's close request saves the workspace.
TEST(RealWindow, showsThemeAndSavesOnCloseRequest)
{
    // Xvfb serves the display, xdotool finds the window and import takes the screenshot.
    for (const char *tool : {"Xvfb", "xdotool", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ASSERT_FALSE(QByteArray(HUELOFT_X11_CLOSE).isEmpty());

    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("workspace.json"));
    const QByteArray before = colors::encode_workspace(QStringLiteral("Screen"), palette_of(4), {210, 70, 30}).toUtf8();
    write_bytes(state, before);

    QProcess xvfb;
    // -displayfd 1 makes Xvfb print its display number on standard output once it accepts
    // connections, so reading that line also waits until it is ready.
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.waitForStarted());
    while (!xvfb.canReadLine())
        ASSERT_TRUE(xvfb.waitForReadyRead(20000)) << "Xvfb did not start";
    // The printed number becomes a display name such as ":1".
    const QString display = QStringLiteral(":") + QString::fromLatin1(xvfb.readLine().trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // Forces the X11 platform plugin, so the program opens its window on this Xvfb display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess program;
    program.setProcessEnvironment(env);
    // An empty --smoke-test value starts the normal window.
    program.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state, QStringLiteral("--smoke-test=")});
    ASSERT_TRUE(program.waitForStarted());

    // --sync waits until a visible window with a matching title exists.
    const QList<QByteArray> ids =
        run_tool(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^Hueloft")},
                 env)
            .trimmed()
            .split('\n');
    // Splitting empty output still gives one element, an empty one, so this check also covers the
    // case where no window was found.
    ASSERT_FALSE(ids.first().isEmpty()) << "no window appeared";

    // Screenshots until the first frame is painted (each capture takes a moment).
    QImage shot;
    const QRgb restored = qRgb(210, 70, 30);
    // Each capture takes a moment, so 60 attempts leave time for the first frame to be painted
    // with the restored color.
    for (int attempt = 0; attempt < 60; ++attempt) {
        shot = QImage::fromData(run_tool(QStringLiteral("import"),
                                         {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}, env));
        if (!shot.isNull() && count_pixels(shot, restored) > 5000)
            break;
    }
    ASSERT_FALSE(shot.isNull());
    shot.save(dir.filePath(QStringLiteral("shot.png")));
    // The thresholds are pixel counts on the 1600 x 1200 screen; they require large areas of each
    // theme color, not just a few stray pixels.
    EXPECT_GT(count_pixels(shot, qRgb(0x10, 0x15, 0x1F)), 200000) << "page background BG";
    EXPECT_GT(count_pixels(shot, qRgb(0x1B, 0x23, 0x32)), 100000) << "panel background PANEL";
    EXPECT_GT(count_pixels(shot, qRgb(0x8B, 0xE8, 0xD8)), 2000) << "accent buttons";
    EXPECT_GT(count_pixels(shot, restored), 5000) << "preview of the restored color";

    // Sends the close request to the first window found.
    run_tool(QStringLiteral(HUELOFT_X11_CLOSE), {QString::fromLatin1(ids.first())}, env);
    ASSERT_TRUE(program.waitForFinished(20000)) << "the close request did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The close saved the workspace: the file that was there became the backup.
    EXPECT_EQ(read_bytes(dir.filePath(QStringLiteral("workspace.previous.json"))), before);
    // Only the selected color and the palette are checked after the save on close.
    const colors::Workspace saved = colors::decode_workspace(QString::fromUtf8(read_bytes(state)));
    EXPECT_EQ(saved.selected, (colors::Rgb{210, 70, 30}));
    EXPECT_EQ(saved.palette, palette_of(4));

    xvfb.terminate();
    xvfb.waitForFinished(5000);
}

// A second start on a workspace whose program cannot be reached (here the test holds the
// lock and answers nothing) says so in a message box titled "Hueloft", opens no window of
// its own and ends with status 0 once the box is closed.
TEST(RealWindow, workspaceInUseThatDoesNotAnswer_isReportedInABox)
{
    for (const char *tool : {"Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ASSERT_FALSE(QByteArray(HUELOFT_X11_CLOSE).isEmpty());

    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("workspace.json"));
    // The test takes the workspace lock itself and never answers, so the second start cannot reach
    // whoever holds it.
    WorkspaceLock lock(state);
    ASSERT_TRUE(lock.take());

    QProcess xvfb;
    // No screen size is given here, because only the presence of the box is checked.
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.waitForStarted());
    while (!xvfb.canReadLine())
        ASSERT_TRUE(xvfb.waitForReadyRead(20000)) << "Xvfb did not start";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(xvfb.readLine().trimmed()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state});
    ASSERT_TRUE(program.waitForStarted());
    // "^Hueloft$" matches only a title that is exactly "Hueloft", which is the box's title.
    const QByteArray box = run_tool(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^Hueloft$")},
                                    env)
                               .trimmed();
    ASSERT_FALSE(box.isEmpty()) << "no message box appeared";
    // A single id means the program opened no window of its own beside the box.
    ASSERT_FALSE(box.contains('\n')) << "more than one window";
    // The program keeps running while its box is open.
    EXPECT_EQ(program.state(), QProcess::Running);

    run_tool(QStringLiteral(HUELOFT_X11_CLOSE), {QString::fromLatin1(box)}, env);
    ASSERT_TRUE(program.waitForFinished(20000)) << "closing the box did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The program never created the workspace file, because it did not run on a workspace held by
    // another lock.
    EXPECT_FALSE(QFile::exists(state));

    xvfb.terminate();
    xvfb.waitForFinished(5000);
}
