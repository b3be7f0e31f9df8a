// The program's options and its one positional argument, read from the argument list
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
    bool pick = false;                  // --pick: only pick a color from the screen and print it
};

// Reads the arguments that follow the program's name. Long options may be shortened
// to any prefix that fits one option only, take their value as the next argument or
// after "=", and the last of a repeated option wins. One argument that is not an option
// names a palette file, before or after the options; after "--" every argument counts as
// one that is not an option. `inexact` lists the positions of arguments whose bytes did not
// decode to text exactly: a path taken from one of them would name another file, so such
// a value is an error. --pick reads and writes no workspace and opens no window, so it
// takes neither a workspace, a smoke check nor a palette file (empty values count as absent).
CommandLine parse_command_line(const QStringList &arguments, const QList<qsizetype> &inexact = {});

// The usage summary with the options, the palette argument and their help texts, ending
// in a line break.
QString usage_text(const QString &program);

inline constexpr int USAGE_EXIT_STATUS = 2;
