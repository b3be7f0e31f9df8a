// The program's entry point: command line, platform set-up, the window, then the
// event loop or the smoke check.
#include "hueloft/command_line.h"
#include "hueloft/first_paint_probe.h"
#include "hueloft/hueloft.h"
#include "hueloft/platform/screen_picker.h"
#include "hueloft/platform/session_end.h"
#include "hueloft/platform/single_instance.h"
#include "model/storage.h"
#include "hueloft/smoke_check.h"
#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// The arguments after the program's name, as the system hands them over; `inexact`
// receives the positions of those whose bytes are no valid text.
QStringList program_arguments(int argc, char *argv[], QList<qsizetype> &inexact)
{
    QStringList arguments;
#ifdef _WIN32
    // The wide command line keeps every character of a path that the ANSI one would lose.
    (void)argc;
    (void)argv;
    int count = 0;
    if (LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
    (void)inexact;
#else
    for (int i = 1; i < argc; ++i) {
        if (!decodes_exactly(QByteArray(argv[i])))
            inexact << arguments.size();
        arguments << QFile::decodeName(argv[i]);
    }
#endif
    return arguments;
}

// Without a console these writes go nowhere, which is what a windowed program wants.
void write_to(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// System-wide DPI awareness, then the application identity that groups the task bar button.
// Each library is loaded at run time; anything missing skips the rest silently.
void prepare_windows_process()
{
#ifdef _WIN32
    using SetAwareness = HRESULT(WINAPI *)(int);
    using SetIdentity = HRESULT(WINAPI *)(PCWSTR);
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    if (!shcore)
        return;
    auto set_awareness = reinterpret_cast<SetAwareness>(
        reinterpret_cast<void *>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
    if (!set_awareness)
        return;
    set_awareness(1);
    HMODULE shell32 = LoadLibraryW(L"shell32.dll");
    if (!shell32)
        return;
    auto set_identity = reinterpret_cast<SetIdentity>(
        reinterpret_cast<void *>(GetProcAddress(shell32, "SetCurrentProcessExplicitAppUserModelID")));
    if (set_identity)
        set_identity(L"Quorvane.Hueloft.1");
#endif
}

// The window icon: beside the executable, or where an installed program keeps its
// resources (<prefix>/share/hueloft beside <prefix>/bin).
QString icon_file()
{
    const QDir program_folder(QCoreApplication::applicationDirPath());
    for (const QString &relative : {QStringLiteral("icon.ico"), QStringLiteral("../share/hueloft/icon.ico")}) {
        if (QFile::exists(program_folder.filePath(relative)))
            return program_folder.filePath(relative);
    }
    return {};
}

// --pick: the eyedropper alone, until it ends. A picked color goes to standard output as
// #RRGGBB and a line break, status 0; a cancel prints nothing, status 1; where the screen
// cannot be read, one line on standard error, status 1.
int pick_and_print(const QString &program)
{
    const std::unique_ptr<ScreenPicker> picker = make_screen_picker();
    int status = 1;
    picker->pick(nullptr, [&](const ScreenPick &pick) {
        bool failed = pick.outcome == ScreenPick::Outcome::failed;
        if (pick.outcome == ScreenPick::Outcome::picked) {
            try {
                write_to(stdout, colors::rgb_hex(pick.color) + u'\n');  // refuses channels out of range
                status = 0;
            } catch (const colors::ValueError &) {
                failed = true;
            }
        }
        if (failed)
            write_to(stderr, program + QStringLiteral(": Picking from the screen is not available here.\n"));
        QCoreApplication::exit(status);
    });
    QApplication::exec();
    return status;
}

// Hands a palette file to the program that holds the workspace. A program that is still
// starting holds the lock before it answers: it gets a few seconds to come up. One that
// answers but does not take the file (an earlier version) is not asked again.
bool hand_over(const QString &state_path, const QString &palette_file)
{
    // The file is named from this start's folder; the running program has its own.
    const QString absolute = QFileInfo(palette_file).absoluteFilePath();
    for (const QDeadlineTimer deadline(5000);;) {
        if (ask_to_open_file(state_path, absolute))
            return true;
#ifdef _WIN32
        return false;
#else
        if (deadline.hasExpired() || program_answers(state_path))
            return false;
        QThread::msleep(100);
#endif
    }
}

// Opens a palette file as Open palette does, as soon as no modal dialog is open.
void open_when_free(Hueloft &workbench, const QString &path)
{
    QTimer::singleShot(QApplication::activeModalWidget() ? 200 : 0, &workbench, [&workbench, path] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            open_when_free(workbench, path);
        else
            workbench.open_palette_files({path});
    });
}

}  // namespace

int main(int argc, char *argv[])
{
    // 1. The command line; help and usage errors end here, before any window.
    const QString program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "hueloft")).fileName();
    QList<qsizetype> inexact;
    const QStringList arguments = program_arguments(argc, argv, inexact);
    CommandLine options = parse_command_line(arguments, inexact);
    if (options.outcome == CommandLine::Outcome::help) {
        write_to(stdout, usage_text(program));
        return 0;
    }
    // The files kept beside the workspace need longer names than the workspace file: a
    // name that leaves no room for them could neither be locked nor saved.
    if (options.outcome == CommandLine::Outcome::run && options.state && !options.state->isEmpty()
        && !sibling_names_fit(*options.state)) {
        options.outcome = CommandLine::Outcome::error;
        options.error = QStringLiteral("--state: the file name is too long for the backup and lock files beside it");
    }
    if (options.outcome == CommandLine::Outcome::error) {
        write_to(stderr, usage_text(program) + program + QStringLiteral(": error: ") + options.error + u'\n');
        return USAGE_EXIT_STATUS;
    }

    // 2. Windows only.
    prepare_windows_process();

    // Qt sees only the program's name: the options above are the program's own. The
    // fonts are read meanwhile, on a thread of their own.
    const std::shared_future<void> font_configuration = read_font_configuration();
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    const FontListReader font_list(font_configuration);

    // The eyedropper on its own touches neither the workspace nor its lock, so it runs
    // beside a program that has the workspace open.
    if (options.pick)
        return pick_and_print(program);

    const QString report_path = options.smoke_test.value_or(QString());
    const bool smoke_check = !report_path.isEmpty();
    const QString palette_file = options.palette.value_or(QString());

    // One program per workspace: a second start brings the first one's window to the
    // front, hands it the palette file it was given, and ends, touching nothing. A path
    // that names no file (a home folder whose name is no text) is neither locked nor ever
    // written; the window says so.
    const QString state_path = resolve_state_path(options.state);
    WorkspaceLock lock(state_path);
    if (!state_path.isEmpty() && !lock.take()) {
        if (smoke_check)
            return refuse_smoke_check(ALREADY_OPEN);
        if (!palette_file.isEmpty() && hand_over(state_path, palette_file))
            return 0;
        const bool shown = ask_to_show_window(state_path);
        // A window that cannot take the file (an earlier version): say so rather than drop it.
        if (!palette_file.isEmpty()) {
            const QString message = ALREADY_OPEN + QStringLiteral(" Open “%1” there with Open palette.")
                                                       .arg(QFileInfo(palette_file).fileName());
            write_to(stderr, program + QStringLiteral(": ") + message + u'\n');
            QMessageBox::information(nullptr, QStringLiteral("Hueloft"), message);
            return 1;
        }
        if (!shown)
            QMessageBox::information(nullptr, QStringLiteral("Hueloft"), ALREADY_OPEN);
        return 0;
    }
    // What a program on this workspace left when it was killed goes now.
    if (lock.held()) {
        remove_temp_leftover(state_path);
#ifndef _WIN32
        remove_stale_socket(state_path);
#endif
    }

    // 3-4. The root window, hidden at once in smoke-check mode.
    QWidget root;
    if (smoke_check)
        root.hide();

    // 6. The workbench.
    Hueloft workbench(&root, options.state);

    // A palette file named on the command line opens as with Open palette: in a smoke
    // check before its first step (a file that cannot be opened fails the check), otherwise
    // once the window is up.
    if (smoke_check && !palette_file.isEmpty() && !workbench.open_palette_files({palette_file}))
        return refuse_smoke_check(workbench.status());

    // 7. The smoke check replaces the event loop.
    if (smoke_check)
        return run_smoke_check(root, workbench, report_path);

    // 8. The event loop, until the window goes. A later start on this workspace brings
    // the window to the front; the end of the session or a signal to end writes whatever
    // is not saved yet, and ends the loop.
    std::optional<WindowRequests> requests;
    if (!state_path.isEmpty()) {
        requests.emplace(state_path, [&root] { bring_to_front(&root); });
        // A palette file handed over by a later start opens as with Open palette, once no
        // dialog is open: a file dialog or a question waits for the palette it was opened over.
        requests->take_files([&workbench](const QString &path) { open_when_free(workbench, path); });
    }
    SessionEndWatch session_end([&workbench] { workbench.save_pending(); });
    // The window icon, when there is one. Reading it takes a few
    // milliseconds, so the window gets it just after its first frame.
    AfterFirstFrame set_icon(&root, [&root, &workbench] {
        const QString icon_path = icon_file();
        if (!icon_path.isEmpty())
            root.setWindowIcon(QIcon(icon_path));
        // The user's templates join the copy format drop-down, read after the first frame too.
        workbench.list_copy_templates();
    });
    std::optional<AfterFirstFrame> probe;  // made after the icon's watch, so it reports the frame itself
    if (qEnvironmentVariableIsSet("HUELOFT_EXIT_AFTER_FIRST_PAINT"))
        probe.emplace(&root, report_first_paint_and_quit);
    root.show();
    if (!palette_file.isEmpty())
        QTimer::singleShot(0, &workbench, [&workbench, palette_file] { workbench.open_palette_files({palette_file}); });
    return app.exec();
}
