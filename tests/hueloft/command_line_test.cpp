// The command line: the pure reader, and the real program's exit statuses, streams and
// the palette file it opens.
#include "colors/colors.h"
#include "hueloft/command_line.h"
#include "hueloft/platform/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Outcome = CommandLine::Outcome;

namespace {

struct Row {
    QStringList arguments;
    Outcome outcome;
    std::optional<QString> state;
    std::optional<QString> smoke_test;
    std::optional<QString> palette = {};
    bool pick = false;
};

std::string shown(const QStringList &arguments) { return arguments.join(u' ').toStdString(); }

}  // namespace

TEST(CommandLine, readsOptionsPrefixesAndValues)
{
    const Row rows[] = {
        {{}, Outcome::run, {}, {}},
        {{"--state", "a.json"}, Outcome::run, "a.json", {}},
        {{"--sta", "a.json"}, Outcome::run, "a.json", {}},
        {{"--st=a.json"}, Outcome::run, "a.json", {}},
        {{"--smoke-test", "report.json"}, Outcome::run, {}, "report.json"},
        {{"--sm", "r"}, Outcome::run, {}, "r"},
        {{"--smoke-test=r", "--state=s"}, Outcome::run, "s", "r"},
        {{"--state=x=y"}, Outcome::run, "x=y", {}},
        {{"--state="}, Outcome::run, "", {}},
        {{"--state", ""}, Outcome::run, "", {}},
        {{"--state", "-"}, Outcome::run, "-", {}},
        {{"--state", "a", "--state", "b"}, Outcome::run, "b", {}},
        {{"--state=a", "--sta", "c"}, Outcome::run, "c", {}},
        {{"--state", "My Palettes/ä ü.json"}, Outcome::run, "My Palettes/ä ü.json", {}},
        {{"-h"}, Outcome::help, {}, {}},
        {{"--help"}, Outcome::help, {}, {}},
        {{"--he"}, Outcome::help, {}, {}},
        {{"--state", "a", "-h"}, Outcome::help, {}, {}},
        // One palette file, before, between or after the options.
        {{"palette.gpl"}, Outcome::run, {}, {}, "palette.gpl"},
        {{"--state", "a.json", "p.ase"}, Outcome::run, "a.json", {}, "p.ase"},
        {{"p.ase", "--sta=a.json"}, Outcome::run, "a.json", {}, "p.ase"},
        {{"--sm", "r", "My Palettes/ä ü.json", "--st", "s"}, Outcome::run, "s", "r", "My Palettes/ä ü.json"},
        {{"--state", "p.gpl"}, Outcome::run, "p.gpl", {}, {}},
        {{""}, Outcome::run, {}, {}, ""},
        // After "--" an argument is a file even when it looks like an option.
        {{"--", "-odd.gpl"}, Outcome::run, {}, {}, "-odd.gpl"},
        {{"--state", "a", "--", "--state"}, Outcome::run, "a", {}, "--state"},
        {{"--"}, Outcome::run, {}, {}, {}},
        {{"p.gpl", "-h"}, Outcome::help, {}, {}},
        // --pick, by any prefix: no other option starts with p.
        {{"--pick"}, Outcome::run, {}, {}, {}, true},
        {{"--pi"}, Outcome::run, {}, {}, {}, true},
        {{"--p"}, Outcome::run, {}, {}, {}, true},
        {{"--pick", "--pick"}, Outcome::run, {}, {}, {}, true},
        // Empty values stand for absent ones, with --pick too.
        {{"--pick", "--state="}, Outcome::run, "", {}, {}, true},
        {{"--smoke-test", "", "--pick"}, Outcome::run, {}, "", {}, true},
        {{"--pick", ""}, Outcome::run, {}, {}, "", true},
        {{"--pick", "-h"}, Outcome::help, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(shown(row.arguments));
        const CommandLine result = parse_command_line(row.arguments);
        EXPECT_EQ(result.outcome, row.outcome);
        if (row.outcome != Outcome::run)
            continue;
        EXPECT_EQ(result.state, row.state);
        EXPECT_EQ(result.smoke_test, row.smoke_test);
        EXPECT_EQ(result.palette, row.palette);
        EXPECT_EQ(result.pick, row.pick);
    }
}

TEST(CommandLine, refusesWhatItCannotRead)
{
    const std::pair<QStringList, const char *> rows[] = {
        {{"--s", "x"}, "ambiguous"},
        {{"--s=x"}, "ambiguous"},
        {{"--state"}, "--state"},
        {{"--smoke-test"}, "--smoke-test"},
        {{"--state", "--smoke-test", "r"}, "--state"},
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"-"}, "-"},
        {{"--help=yes"}, "--help"},
        {{"a.gpl", "extra.gpl"}, "extra.gpl"},
        {{"a.gpl", "--state", "s", "extra.gpl"}, "extra.gpl"},
        {{"--", "a.gpl", "--state"}, "--state"},
        {{"--state", "--", "a.gpl"}, "--state"},
        // --pick reads and writes no workspace and opens no window.
        {{"--pick=yes"}, "--pick takes no value"},
        {{"--pick", "--state", "a.json"}, "--pick cannot be combined with --state"},
        {{"--sta=a.json", "--pi"}, "--pick cannot be combined with --state"},
        {{"--p", "--smoke-test", "r"}, "--pick cannot be combined with --smoke-test"},
        {{"--pick", "p.gpl"}, "--pick cannot be combined with a palette file"},
        {{"--pick", "--", "--state"}, "--pick cannot be combined with a palette file"},
    };
    for (const auto &[arguments, mentioned] : rows) {
        SCOPED_TRACE(shown(arguments));
        const CommandLine result = parse_command_line(arguments);
        EXPECT_EQ(result.outcome, Outcome::error);
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(mentioned))) << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(u'\n'));
    }
}

// A path from an argument whose bytes were no valid text would name another file: the
// option that takes it is an error. Other arguments may be anything.
TEST(CommandLine, pathsThatAreNoText_areRefused)
{
    const struct {
        QStringList arguments;
        QList<qsizetype> inexact;
        const char *error;  // empty: accepted
    } rows[] = {
        {{"--state", "a\ufffd.json"}, {1}, "--state: the path is not valid UTF-8 text"},
        {{"--sta=a\ufffd.json"}, {0}, "--state: the path is not valid UTF-8 text"},
        {{"--smoke-test", "r\ufffd", "--state", "a"}, {1}, "--smoke-test: the path is not valid UTF-8 text"},
        {{"--state", "a", "p\ufffd.gpl"}, {2}, "PALETTE: the path is not valid UTF-8 text"},
        {{"--state", "a\ufffd.json"}, {}, ""},  // the text itself holds U+FFFD
        {{"--state", "a.json", "--smoke-test", "r"}, {}, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(shown(row.arguments));
        const CommandLine result = parse_command_line(row.arguments, row.inexact);
        EXPECT_EQ(result.outcome, *row.error ? Outcome::error : Outcome::run);
        EXPECT_EQ(result.error, QString::fromUtf8(row.error));
    }
}

TEST(CommandLine, usageListsBothOptionsWithTheirHelpTexts)
{
    const QString usage = usage_text(QStringLiteral("hueloft"));
    EXPECT_TRUE(usage.contains(QStringLiteral("--state")));
    EXPECT_TRUE(usage.contains(QStringLiteral("Use an explicit local workspace JSON path")));
    EXPECT_TRUE(usage.contains(QStringLiteral("--smoke-test")));
    EXPECT_TRUE(usage.contains(QStringLiteral("Write automated widget smoke-check results and exit")));
    EXPECT_TRUE(usage.contains(QStringLiteral("[PALETTE]")));
    EXPECT_TRUE(usage.endsWith(u'\n'));
    // --pick comes after the two options, in the summary line and in the list.
    for (const QString &line : {usage.section(u'\n', 0, 0), usage}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_GT(line.indexOf(QStringLiteral("--pick")), line.indexOf(QStringLiteral("--smoke-test")));
        EXPECT_GT(line.indexOf(QStringLiteral("--pick")), line.indexOf(QStringLiteral("--state")));
    }
    EXPECT_TRUE(usage.contains(
        QStringLiteral("  --pick              Pick a color from the screen, print it as #RRGGBB and exit\n")));
}

class Program : public ::testing::Test {
protected:
    struct Run {
        int status;
        QString out, err;
    };

    static Run run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(HUELOFT_BINARY), arguments);
        // A usage error or help must end the program before any window exists.
        const bool finished = process.waitForFinished(20000);
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_TRUE(finished) << "the program kept running: " << shown(arguments);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
};

TEST_F(Program, help_printsTheUsageToStandardOutputAndExitsZero)
{
    for (const char *option : {"-h", "--help", "--he"}) {
        SCOPED_TRACE(option);
        const Run result = run({QString::fromLatin1(option)});
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out.contains(QStringLiteral("Use an explicit local workspace JSON path")));
        EXPECT_TRUE(result.out.contains(QStringLiteral("Write automated widget smoke-check results and exit")));
        EXPECT_TRUE(result.err.isEmpty());
    }
}

TEST_F(Program, usageErrors_printUsageAndOneErrorLineToStandardErrorAndExitTwo)
{
    const QStringList cases[] = {{"--bogus"},         {"--state"},       {"--s", "x"}, {"one.gpl", "two.gpl"},
                                 {"--smoke-test"},    {"--pick=x"},      {"--pick", "--state", "a.json"},
                                 {"--pi", "p.gpl"},   {"--smoke-test", "r", "--p"}};
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(shown(arguments));
        const Run result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("usage: ")));
        EXPECT_TRUE(result.err.contains(QStringLiteral("Use an explicit local workspace JSON path")));
        const QStringList lines = result.err.trimmed().split(u'\n');
        EXPECT_TRUE(lines.last().contains(QStringLiteral("error: "))) << lines.last().toStdString();
        EXPECT_EQ(result.err.count(QStringLiteral("error")), 1);
    }
}

namespace {

const QByteArray STUDIO_GPL = "GIMP Palette\nName: Studio\n#\n 17  34  51\tInk\n 68  85 102\tSlate\n";
const colors::Palette STUDIO = {{17, 34, 51}, {68, 85, 102}};

void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The workspace saved at path, if there is a readable one.
std::optional<colors::Workspace> saved_workspace(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return colors::decode_workspace(QString::fromUtf8(file.readAll()));
    } catch (const colors::ValueError &) {
        return std::nullopt;
    }
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished();
}

}  // namespace

// Started with a palette file, the program opens it once its window is up, as Open palette
// does; the save that follows makes it the workspace.
TEST_F(Program, paletteArgument_opensOnceTheWindowIsUp)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("workspace.json"));
    const QString palette = dir.filePath(QStringLiteral("Studio.gpl"));
    write_file(palette, STUDIO_GPL);

    QProcess program;
    program.setProcessEnvironment(offscreen());
    program.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state, palette});
    ASSERT_TRUE(program.waitForStarted());
    // A real process saves on its own clock: watch for the file it writes.
    std::optional<colors::Workspace> saved;
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !(saved = saved_workspace(state));)
        ASSERT_FALSE(program.waitForFinished(50)) << program.readAllStandardError().toStdString();
    stop(program);
    ASSERT_TRUE(saved) << "the opened palette was never saved";
    EXPECT_EQ(saved->name, QStringLiteral("Studio"));
    EXPECT_EQ(saved->palette, STUDIO);
    EXPECT_EQ(saved->selected, (colors::Rgb{17, 34, 51}));
}

// In a smoke check the file opens before the first step; one that cannot be opened fails
// the check before anything is saved.
TEST_F(Program, paletteArgument_opensBeforeTheSmokeCheck)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("workspace.json"));
    const QString report = dir.filePath(QStringLiteral("report.json"));
    const QString palette = dir.filePath(QStringLiteral("Studio.gpl"));
    write_file(palette, STUDIO_GPL);

    const Run opened = run({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), report, palette});
    EXPECT_EQ(opened.status, 0) << opened.err.toStdString();
    const std::optional<colors::Workspace> saved = saved_workspace(state);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("Studio"));
    colors::Palette expected = STUDIO;
    expected.push_back({0, 128, 255});
    EXPECT_EQ(saved->palette, expected);

    QFile::remove(state);
    QFile::remove(report);
    const Run missing = run({QStringLiteral("--state"), state, QStringLiteral("--smoke-test"), report,
                             dir.filePath(QStringLiteral("missing.gpl"))});
    EXPECT_NE(missing.status, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Could not open palette"))) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(report));
    EXPECT_FALSE(QFile::exists(state));
}

// A second start on a workspace that a running program holds hands the file over, even
// while that program is still coming up: the running program opens it, and the second
// start ends with status 0.
TEST_F(Program, paletteForAWorkspaceInUse_opensInTheRunningProgram)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("workspace.json"));
    const QString palette = dir.filePath(QStringLiteral("Studio.gpl"));
    write_file(palette, STUDIO_GPL);

    QProcess first;
    first.setProcessEnvironment(offscreen());
    first.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state});
    ASSERT_TRUE(first.waitForStarted());
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !QFile::exists(workspace_lock_path(state));)
        ASSERT_FALSE(first.waitForFinished(50)) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(workspace_lock_path(state)));

    QProcess second;
    second.setProcessEnvironment(offscreen());
    second.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state, palette});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QByteArray err = second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains("already open")) << err.toStdString();

    std::optional<colors::Workspace> saved;
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !(saved = saved_workspace(state));)
        ASSERT_FALSE(first.waitForFinished(50)) << first.readAllStandardError().toStdString();
    stop(first);
    ASSERT_TRUE(saved) << "the handed-over palette was never saved";
    EXPECT_EQ(saved->name, QStringLiteral("Studio"));
    EXPECT_EQ(saved->palette, STUDIO);
}

// Where the screen cannot be read (here the offscreen platform), --pick says so in one line on
// standard error and ends with status 1 at once, printing no color. It never looks at the
// workspace: the folder it would live in stays empty.
TEST_F(Program, pickWhereTheScreenCannotBeRead_saysSoAndTouchesNoWorkspace)
{
    QTemporaryDir local;
    QProcess process;
    QProcessEnvironment environment = offscreen();
    environment.insert(QStringLiteral("LOCALAPPDATA"), local.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--pick")});
    ASSERT_TRUE(process.waitForFinished(20000)) << "the pick never ended";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    // The toolkit may warn first (about its runtime folder, say); the program's line ends it.
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_TRUE(err.ends_with("\nhueloft: Picking from the screen is not available here.\n")
                || err == "hueloft: Picking from the screen is not available here.\n")
        << err;
    EXPECT_EQ(QDir(local.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
