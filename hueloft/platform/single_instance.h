// One program per workspace. While its window is open, the program holds a lock beside
// the workspace file (<workspace>.lock) and answers on a local server named after the
// workspace; a second start on the same workspace asks that program to bring its window
// to the front instead of opening a window of its own.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

inline const QString ALREADY_OPEN = QStringLiteral("Hueloft is already open with this workspace.");

// The workspace file itself: links followed (see follow_links), then its folder as the
// system resolves it (links and ".." included), plus its name. Two paths to one file name
// one workspace; two hard links to one file are two names, each with its own lock, and the
// check before each save keeps the one from overwriting the other.
QString workspace_identity(const QString &state_path);

// The lock file of a workspace: its file's path with ".lock" appended.
QString workspace_lock_path(const QString &state_path);

// The local server's name: derived from the workspace's identity, short enough for any
// system, and the same in every program that works on that workspace.
QString workspace_server_name(const QString &state_path);

#ifndef _WIN32
// The local server's socket file: the server's name in a folder that only the user may
// enter: the user's runtime folder ($XDG_RUNTIME_DIR), or else the folder hueloft-<user id>
// in the temporary folder, made when missing. Either is used only when it is a folder of
// the user's own with no permissions for anybody else; otherwise there is no socket
// (an empty path), and the program cannot be reached.
QString workspace_socket_path(const QString &state_path);

// True when a program of this user serves requests for the workspace on its socket.
bool program_answers(const QString &state_path);

// Removes the socket file of a program on this workspace that ended without removing it.
// For the program that holds the workspace's lock.
void remove_stale_socket(const QString &state_path);
#endif

// The lock of one workspace, held from take() until it is destroyed. The lock file holds
// its program's process id and host, and the program holds a system lock on it for as
// long as it runs, which the system releases however the program ends. A lock file that
// nobody holds that way, or whose program cannot be confirmed alive on this host and does
// not answer on the workspace's socket, is stale and is taken over. Nothing but a regular
// file is ever opened at the lock's path.
class WorkspaceLock {
public:
    explicit WorkspaceLock(const QString &state_path);
    ~WorkspaceLock();
    WorkspaceLock(const WorkspaceLock &) = delete;
    WorkspaceLock &operator=(const WorkspaceLock &) = delete;

    // False only when a running program holds the workspace. Where no lock can be made at
    // all (a folder that cannot be created or written, a full disk), the program goes on
    // without one: its saves check the workspace file before they replace it.
    bool take();
    // True while this program holds the lock.
    bool held() const;

private:
    QString state_path;
    QString path;  // the lock file, once take() has looked for it
#ifdef _WIN32
    void *handle = nullptr;
#else
    bool claim(int candidate);
    int fd = -1;
#endif
};

// Asks the program that holds the workspace to bring its window to the front. True when
// that program answered.
bool ask_to_show_window(const QString &state_path, int timeout_ms = 5000);

// Asks the program that holds the workspace to bring its window to the front and open a
// palette file, given by its absolute path. True when that program took the request; false
// when it did not answer, or cannot take files (a program of an earlier version, or a
// platform where only the window can be asked for).
bool ask_to_open_file(const QString &state_path, const QString &absolute_path, int timeout_ms = 5000);

// Answers those requests by calling show_window, for as long as it lives. A client that
// sends anything but a request, or stalls, is dropped without holding up the others.
class WindowRequests final : public QObject {
public:
    WindowRequests(const QString &state_path, std::function<void()> show_window, QObject *parent = nullptr);
    ~WindowRequests() override;
    bool listening() const;
    // Takes palette files too: each forwarded absolute path goes to open_file, once the
    // window is in front and the client has its answer. Without it such requests are dropped.
    void take_files(std::function<void(const QString &)> open_file_) { open_file = std::move(open_file_); }

private:
    struct Server;  // the system's own local server, null when it could not be made

    std::function<void()> show_window;
    std::function<void(const QString &)> open_file;
    std::unique_ptr<Server> server;
};

// Shows the window, restored from the task bar, in front of the others.
void bring_to_front(QWidget *window);
