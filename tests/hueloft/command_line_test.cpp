// The command line: the pure reader, and the real program's exit statuses and streams.
#include "hueloft/command_line.h"

#include <QProcess>

#include <gtest/gtest.h>

using Outcome = CommandLine::Outcome;

namespace {

struct Row {
    QStringList arguments;
    Outcome outcome;
    std::optional<QString> state;
    std::optional<QString> smoke_test;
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
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(shown(row.arguments));
        const CommandLine result = parse_command_line(row.arguments);
        EXPECT_EQ(result.outcome, row.outcome);
        if (row.outcome != Outcome::run)
            continue;
        EXPECT_EQ(result.state, row.state);
        EXPECT_EQ(result.smoke_test, row.smoke_test);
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
        {{"workspace.json"}, "workspace.json"},
        {{"-x"}, "-x"},
        {{"-"}, "-"},
        {{"--"}, "--"},
        {{"--help=yes"}, "--help"},
        {{"--state", "a", "extra"}, "extra"},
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
    EXPECT_TRUE(usage.endsWith(u'\n'));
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
    const QStringList cases[] = {{"--bogus"}, {"--state"}, {"--s", "x"}, {"stray"}, {"--smoke-test"}};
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
