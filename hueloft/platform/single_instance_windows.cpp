// One program per workspace on Windows: the lock file is opened for this program alone and
// goes when it ends, and a pair of named events brings the running window to the front.
#include "hueloft/platform/single_instance.h"
#include "hueloft/platform/single_instance_parts.h"

#include "model/storage.h"

#include <QDir>

#include <algorithm>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <QWinEventNotifier>

#include <string>

#include <windows.h>

namespace {

// The server's two events, in the session's own namespace: the request, and the answer.
std::wstring event_name(const QString &state_path, const char *suffix)
{
    return (QStringLiteral("Local\\") + workspace_server_name(state_path) + QLatin1String(suffix)).toStdWString();
}

}  // namespace

// Windows keeps the lock itself: the file is opened for this program alone and goes when
// the program ends, however it ends, so no lock can be left behind.
WorkspaceLock::~WorkspaceLock()
{
    if (handle)
        CloseHandle(static_cast<HANDLE>(handle));
}

bool WorkspaceLock::held() const { return handle != nullptr; }

bool WorkspaceLock::take()
{
    if (held())
        return true;
    try {
        make_parent_folder(state_path);
    } catch (const FileError &) {
        return true;
    }
    path = workspace_lock_path(state_path);
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                    GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_SHARING_VIOLATION;
    const QByteArray content = lock_content();
    DWORD written = 0;
    SetEndOfFile(file);
    WriteFile(file, content.constData(), DWORD(content.size()), &written, nullptr);
    handle = file;
    return true;
}

bool ask_to_show_window(const QString &state_path, int timeout_ms)
{
    // The program that the user just started may hand the foreground on.
    AllowSetForegroundWindow(ASFW_ANY);
    const HANDLE request = OpenEventW(EVENT_MODIFY_STATE, FALSE, event_name(state_path, "-show").c_str());
    const HANDLE answer = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, event_name(state_path, "-shown").c_str());
    bool shown = false;
    if (request && answer) {
        // An answer that came too late for an earlier request does not count for this one.
        ResetEvent(answer);
        shown = SetEvent(request) && WaitForSingleObject(answer, DWORD(std::max(timeout_ms, 0))) == WAIT_OBJECT_0;
    }
    if (request)
        CloseHandle(request);
    if (answer)
        CloseHandle(answer);
    return shown;
}

// The pair of events carries no data: here a second start can only ask for the window, and
// says what to open there itself.
bool ask_to_open_file(const QString &, const QString &, int) { return false; }

struct WindowRequests::Server {
    HANDLE request = nullptr;
    HANDLE answer = nullptr;
    QWinEventNotifier *notifier = nullptr;

    Server() = default;
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
    ~Server()
    {
        delete notifier;
        if (request)
            CloseHandle(request);
        if (answer)
            CloseHandle(answer);
    }
};

WindowRequests::WindowRequests(const QString &state_path, std::function<void()> show_window_, QObject *parent)
    : QObject(parent), show_window(std::move(show_window_))
{
    // Auto-reset events: each request is seen once, each answer taken by one client.
    auto made = std::make_unique<Server>();
    made->request = CreateEventW(nullptr, FALSE, FALSE, event_name(state_path, "-show").c_str());
    made->answer = CreateEventW(nullptr, FALSE, FALSE, event_name(state_path, "-shown").c_str());
    if (!made->request || !made->answer)
        return;
    made->notifier = new QWinEventNotifier(made->request);
    const HANDLE answer = made->answer;
    connect(made->notifier, &QWinEventNotifier::activated, this, [this, answer] {
        show_window();
        SetEvent(answer);
    });
    server = std::move(made);
}

WindowRequests::~WindowRequests() = default;
