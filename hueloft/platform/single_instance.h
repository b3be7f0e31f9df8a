// One program per workspace. While its window is open, the program holds a lock beside
// the workspace file (<workspace>.lock) and answers on a local server named after the
// workspace; a second start on the same workspace asks that program to bring its window
// to the front instead of opening a window of its own.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

inline const QString ALREADY_OPEN = QStringLiteral("Hueloft is already open with this workspace.");

// The workspace file itself: links followed, as an absolute path. Two paths to one file
// name one workspace.
QString workspace_identity(const QString &state_path);

// The lock file of a workspace: its file's path with ".lock" appended.
QString workspace_lock_path(const QString &state_path);

// The local server's name: derived from the workspace's identity, short enough for any
// system, and the same in every program that works on that workspace.
QString workspace_server_name(const QString &state_path);

#ifndef _WIN32
// The local server's socket file: the server's name in the user's runtime folder
// ($XDG_RUNTIME_DIR), or in the temporary folder where there is none.
QString workspace_socket_path(const QString &state_path);
#endif

// The lock of one workspace, held from take() until it is destroyed. A lock left by a
// program that no longer runs is taken over.
class WorkspaceLock {
public:
    explicit WorkspaceLock(const QString &state_path);
    // False only when a running program holds the workspace. Where no lock can be made at
    // all (a folder that cannot be created or written), the program goes on without one:
    // its saves fail there anyway, and say so.
    bool take();

private:
    QString state_path;
    QLockFile lock;
};

// Asks the program that holds the workspace to bring its window to the front. True when
// that program answered.
bool ask_to_show_window(const QString &state_path, int timeout_ms = 5000);

// Answers those requests by calling show_window, for as long as it lives. A client that
// sends anything but the request, or stalls, is dropped without holding up the others.
class WindowRequests final : public QObject {
public:
    WindowRequests(const QString &state_path, std::function<void()> show_window, QObject *parent = nullptr);
    ~WindowRequests() override;
    bool listening() const;

private:
    struct Server;  // the system's own local server, null when it could not be made

    std::function<void()> show_window;
    std::unique_ptr<Server> server;
};

// Shows the window, restored from the task bar, in front of the others.
void bring_to_front(QWidget *window);
