// Another user of the same machine, for tests of what one user can do to another's files:
// code run in a child process as "nobody", while this process serves its own events.
// Switching users needs the administrator: without it, such tests are skipped.
#pragma once

#ifndef _WIN32
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t NOBODY_UID = 65534;
inline constexpr gid_t NOBODY_GID = 65534;

inline bool can_switch_users() { return ::geteuid() == 0; }

// A child process that runs body as nobody, without supplementary groups; body's result
// is its exit status. Its end is watched through a pipe that only the child holds open.
class AsNobody {
public:
    explicit AsNobody(const std::function<int()> &body)
    {
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY_GID) != 0 || ::setuid(NOBODY_UID) != 0)
                ::_exit(120);
            ::_exit(body());
        }
        ::close(ends[1]);
    }
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;
    ~AsNobody()
    {
        stop();
        if (ends[0] != -1)
            ::close(ends[0]);
    }

    bool started() const { return pid > 0; }

    // Waits for the child's end, serving this process's events meanwhile; its exit status,
    // or -1 when it did not end within timeout_ms (it is killed then) or ended by a signal.
    int finish(int timeout_ms = 10000)
    {
        if (pid <= 0 || status != -2)
            return pid <= 0 ? -1 : status;
        QEventLoop loop;
        bool ended = false;
        QSocketNotifier closed(ends[0], QSocketNotifier::Read);
        QObject::connect(&closed, &QSocketNotifier::activated, &loop, [&] {
            ended = true;
            loop.quit();
        });
        QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
        loop.exec();
        if (!ended)
            ::kill(pid, SIGKILL);
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        status = ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status;
    }

    // Ends the child at once, if it still runs.
    void stop()
    {
        if (pid <= 0 || status != -2)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        status = -1;
    }

private:
    int ends[2] = {-1, -1};
    pid_t pid = -1;
    int status = -2;  // -2 while it may still run
};
#endif
