// Session end and termination signals, handed to the GUI thread.
#include "hueloft/platform/session_end.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
// The signal handler may do next to nothing: it writes the signal's number to one end
// of a socket pair, and the event loop reads it from the other end.
int signal_pipe[2] = {-1, -1};
// The signals that end a program from outside: a termination, the terminal hanging up,
// Ctrl+C and Ctrl+\ in a terminal.
constexpr int END_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
struct sigaction previous[std::size(END_SIGNALS)] {};

extern "C" void on_termination_signal(int number)
{
    const int saved_errno = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[0], &byte, 1);
    errno = saved_errno;
}
#endif

}  // namespace

SessionEndWatch::SessionEndWatch(std::function<void()> save_now_, QObject *parent)
    : QObject(parent), save_now(std::move(save_now_))
{
    // Qt asks for the application's data when the session manager (or Windows) ends the
    // session; nothing is asked in return, since nobody may be there to answer.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] { save_now(); });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { save_now(); });
#ifndef _WIN32
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0)
        return;
    notifier = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { on_signal(); });
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(END_SIGNALS); ++i)
        sigaction(END_SIGNALS[i], &action, &previous[i]);
#endif
}

SessionEndWatch::~SessionEndWatch()
{
#ifndef _WIN32
    if (!notifier)
        return;
    for (std::size_t i = 0; i < std::size(END_SIGNALS); ++i)
        sigaction(END_SIGNALS[i], &previous[i], nullptr);
    delete notifier;
    ::close(signal_pipe[0]);
    ::close(signal_pipe[1]);
    signal_pipe[0] = signal_pipe[1] = -1;
#endif
}

// A termination signal arrived: save, then end the event loop as a closed window would.
// exit() rather than quit(): quitting closes the window, and its close request could ask
// a question that nobody answers.
void SessionEndWatch::on_signal()
{
#ifndef _WIN32
    char byte = 0;
    if (::read(signal_pipe[1], &byte, 1) != 1)
        return;
#endif
    save_now();
    QCoreApplication::exit(0);
}
