// The program's two options and its one positional argument, read from the argument list
// before any window exists.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    enum class Outcome {
        run,    // start the program with the options below
        help,   // print the usage to standard output and exit with status 0
        error,  // print the usage and `error` to standard error and exit with status 2
    };
    Outcome outcome = Outcome::run;
    std::optional<QString> state;       // --state: the workspace path
    std::optional<QString> smoke_test;  // --smoke-test: the report path
    QString error;                      // one line, for Outcome::error
    std::optional<QString> palette;     // the positional argument: a palette file to open
};

// Reads the arguments that follow the program's name. Long options may be shortened
// to any prefix that fits one option only, take their value as the next argument or
// after "=", and the last of a repeated option wins. One argument that is not an option
// names a palette file, before or after the options; after "--" every argument counts as
// one that is not an option.
CommandLine parse_command_line(const QStringList &arguments);

// The usage summary with both options, the palette argument and their help texts, ending
// in a line break.
QString usage_text(const QString &program);

inline constexpr int USAGE_EXIT_STATUS = 2;
