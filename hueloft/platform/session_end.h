// The ends of the program that do not come through its window: the desktop session
// ends (log-out, shut-down), or the process is told to end (SIGTERM, SIGHUP: what X11
// log-outs and service managers send; SIGINT, SIGQUIT: Ctrl+C and Ctrl+\ in a terminal).
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// While it lives, `save_now` runs on the GUI thread when the session ends and when the
// event loop is about to end; SIGTERM, SIGHUP, SIGINT and SIGQUIT run it too, and then
// end the event loop normally (exit status 0). Only one watch may exist at a time.
class SessionEndWatch final : public QObject {
public:
    explicit SessionEndWatch(std::function<void()> save_now, QObject *parent = nullptr);
    ~SessionEndWatch() override;

private:
    void on_signal();

    std::function<void()> save_now;
    QSocketNotifier *notifier = nullptr;
};
