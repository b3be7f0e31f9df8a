/*
 * Turns the argument list into a CommandLine in one pass. Each argument is the palette path, -h,
 * or a long option matched against OPTIONS by find_option, whose member pointers let one loop fill
 * any field. Help and errors return at once through help() and failure(), so nothing after them is
 * read. The --pick conflicts are checked only after the whole list, and usage_text gives the
 * matching help.
 */
#include "hueloft/command_line.h"

#include <array>

namespace {

// The member pointers name the CommandLine field an option writes, so value options and flags
// share one code path.
struct Option {
    QString name;
    std::optional<QString> CommandLine::*target;  // the value's place; null for an option without one
    bool CommandLine::*flag;                      // set by an option without a value; null for --help
};

const std::array<Option, 4> OPTIONS = {{
    {QStringLiteral("--state"), &CommandLine::state, nullptr},
    {QStringLiteral("--smoke-test"), &CommandLine::smoke_test, nullptr},
    {QStringLiteral("--pick"), nullptr, &CommandLine::pick},
    {QStringLiteral("--help"), nullptr, nullptr},
}};

CommandLine help()
{
    CommandLine result;
    result.outcome = CommandLine::Outcome::help;
    return result;
}

CommandLine failure(const QString &message)
{
    CommandLine result;
    result.outcome = CommandLine::Outcome::error;
    result.error = message;
    return result;
}

// The option a long name stands for: an exact name, or a prefix of exactly one name.
// Returns null and fills `error` when no option or more than one fits.
const Option *find_option(const QString &name, QString &error)
{
    const Option *found = nullptr;
    QStringList fits;
    for (const Option &option : OPTIONS) {
        // An exact name returns at once; otherwise every name it prefixes is counted. So --st
        // finds --state, while --s fits both --state and --smoke-test and is ambiguous.
        if (option.name == name)
            return &option;
        if (option.name.startsWith(name)) {
            found = &option;
            fits << option.name;
        }
    }
    if (fits.size() == 1)
        return found;
    if (fits.isEmpty())
        error = QStringLiteral("unrecognized argument: %1").arg(name);
    else
        error = QStringLiteral("ambiguous option: %1 could match %2").arg(name, fits.join(QStringLiteral(", ")));
    return nullptr;
}

// A following argument that looks like an option is not taken as a value.
bool looks_like_option(const QString &argument) { return argument.size() > 1 && argument.startsWith(u'-'); }

}  // namespace

CommandLine parse_command_line(const QStringList &arguments, const QList<qsizetype> &inexact)
{
    CommandLine result;
    bool options_ended = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Only the first "--" ends the options; any later one falls through as a positional
        // argument.
        if (!options_ended && argument == QLatin1String("--")) {
            options_ended = true;
            continue;
        }
        // A lone "-" starts with a dash, so it is not taken as a path and ends up unrecognized
        // below.
        if (options_ended || !argument.startsWith(u'-')) {
            // A second positional argument is refused, and the error names it.
            if (result.palette)
                return failure(QStringLiteral("unrecognized argument: %1").arg(argument));
            if (inexact.contains(i))
                return failure(QStringLiteral("PALETTE: the path is not valid UTF-8 text"));
            result.palette = argument;
            continue;
        }
        if (argument == QLatin1String("-h"))
            return help();
        if (!argument.startsWith(QLatin1String("--")))
            return failure(QStringLiteral("unrecognized argument: %1").arg(argument));

        // Splits at the first "=", so --state=a=b gives the name --state and the value a=b, and
        // --st=x resolves to --state.
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        QString error;
        const Option *option = find_option(name, error);
        if (!option)
            return failure(error);
        if (!option->target) {
            if (equals >= 0)
                return failure(QStringLiteral("%1 takes no value").arg(option->name));
            // --help has neither a target nor a flag. Returning here skips the --pick checks, so
            // --pick --state x --help still asks for help.
            if (!option->flag)
                return help();
            result.*(option->flag) = true;
            continue;
        }
        if (equals >= 0) {
            result.*(option->target) = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size() && !looks_like_option(arguments[i + 1])) {
            result.*(option->target) = arguments[++i];
        } else {
            return failure(QStringLiteral("%1 needs one value").arg(option->name));
        }
        // After ++i, i is the value's own position; with "=", the option and its value share one
        // position.
        if (inexact.contains(i))
            return failure(QStringLiteral("%1: the path is not valid UTF-8 text").arg(option->name));
    }
    if (result.pick) {
        // Empty values count as absent, so --pick --state= passes. The checks run after the whole
        // list, so --state x --pick fails too.
        const auto given = [](const std::optional<QString> &value) { return value && !value->isEmpty(); };
        if (given(result.state))
            return failure(QStringLiteral("--pick cannot be combined with --state"));
        if (given(result.smoke_test))
            return failure(QStringLiteral("--pick cannot be combined with --smoke-test"));
        if (given(result.palette))
            return failure(QStringLiteral("--pick cannot be combined with a palette file"));
    }
    return result;
}

QString usage_text(const QString &program)
{
    return QStringLiteral("usage: %1 [-h] [--state PATH] [--smoke-test PATH] [--pick] [PALETTE]\n"
                          "\n"
                          "positional arguments:\n"
                          "  PALETTE             A palette file to open\n"
                          "\n"
                          "options:\n"
                          "  -h, --help          Show this help and exit\n"
                          "  --state PATH        Use an explicit local workspace JSON path\n"
                          "  --smoke-test PATH   Write automated widget smoke-check results and exit\n"
                          "  --pick              Pick a color from the screen, print it as #RRGGBB and exit\n")
        .arg(program);
}
