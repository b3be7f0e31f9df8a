// The workspace lock and the local server that brings the running window to the front:
// a Unix domain socket, or on Windows a pair of named events.
#include "hueloft/platform/single_instance.h"

#include "hueloft/platform/storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <QWinEventNotifier>

#include <string>

#include <windows.h>
#else
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <list>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The server's two events, in the session's own namespace: the request, and the answer.
std::wstring event_name(const QString &state_path, const char *suffix)
{
    return (QStringLiteral("Local\\") + workspace_server_name(state_path) + QLatin1String(suffix)).toStdWString();
}
#else
// One line each way: the request, and the answer once the window is in front.
const QByteArray SHOW_REQUEST = "show\n";
const QByteArray SHOWN_ANSWER = "shown\n";

// Clients that have not finished their request yet; when one more comes, the oldest is
// dropped, so clients that connect and say nothing cannot crowd out one that asks.
constexpr std::size_t MAX_CLIENTS = 16;

// A descriptor, closed when it goes.
struct Descriptor {
    int fd = -1;
    Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd != -1)
            ::close(fd);
    }
};

// Close-on-exec and non-blocking, for a descriptor that the system could not make so.
[[maybe_unused]] bool prepare_descriptor(int fd)
{
    const int fd_flags = ::fcntl(fd, F_GETFD);
    const int status_flags = ::fcntl(fd, F_GETFL);
    if (fd_flags == -1 || status_flags == -1 || ::fcntl(fd, F_SETFD, fd_flags | FD_CLOEXEC) == -1
        || ::fcntl(fd, F_SETFL, status_flags | O_NONBLOCK) == -1)
        return false;
#ifdef SO_NOSIGPIPE
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return true;
}

int new_socket()
{
#ifdef SOCK_CLOEXEC
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#else
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd != -1 && !prepare_descriptor(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

// The next waiting client, or -1 when there is none.
int accept_client(int listener)
{
    for (;;) {
#ifdef __linux__
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
#else
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd != -1 && !prepare_descriptor(fd)) {
            ::close(fd);
            continue;
        }
#endif
        if (fd != -1 || (errno != EINTR && errno != ECONNABORTED))
            return fd;
    }
}

// The socket file's address; none when its path does not fit.
std::optional<sockaddr_un> socket_address(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || bytes.contains('\0') || std::size_t(bytes.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return address;
}

// Sends what fits at once; -1 on an error. A peer that has gone is an error, not a signal.
ssize_t send_some(int fd, const char *bytes, std::size_t size)
{
#ifdef MSG_NOSIGNAL
    const int flags = MSG_NOSIGNAL;
#else
    const int flags = 0;
#endif
    ssize_t sent;
    do
        sent = ::send(fd, bytes, size, flags);
    while (sent == -1 && errno == EINTR);
    return sent;
}

// Waits until the socket is ready for `events`, or has failed, until the deadline.
bool wait_for(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(std::min<qint64>(deadline.remainingTime(), 1 << 30)));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}
#endif

}  // namespace

QString workspace_identity(const QString &state_path)
{
    QString file = state_path;
    try {
        file = follow_links(state_path);
    } catch (const FileError &) {
        // A loop of links: the path as given still names this workspace.
    }
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

QString workspace_lock_path(const QString &state_path) { return workspace_identity(state_path) + QStringLiteral(".lock"); }

QString workspace_server_name(const QString &state_path)
{
    QString identity = workspace_identity(state_path);
#ifdef _WIN32
    identity = identity.toLower();  // one file, however its name is spelt
#endif
    const QByteArray digest = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("hueloft-") + QString::fromLatin1(digest.left(16).toHex());
}

WorkspaceLock::WorkspaceLock(const QString &state_path) : state_path(state_path), lock(workspace_lock_path(state_path))
{
    // Stale only when its program no longer runs, however old the lock is.
    lock.setStaleLockTime(0);
}

bool WorkspaceLock::take()
{
    // The lock lies beside the workspace file, so its folder is made now rather than at
    // the first save.
    try {
        make_parent_folder(state_path);
    } catch (const FileError &) {
        return true;
    }
    if (lock.tryLock(0))
        return true;
    return lock.error() != QLockFile::LockFailedError;
}

#ifndef _WIN32
QString workspace_socket_path(const QString &state_path)
{
    // The runtime folder belongs to the user alone; in the shared temporary folder the
    // socket file's own mode keeps the others out.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return folder + u'/' + workspace_server_name(state_path);
}
#endif

#ifdef _WIN32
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
#else
bool ask_to_show_window(const QString &state_path, int timeout_ms)
{
    const QDeadlineTimer deadline(std::max(timeout_ms, 0));
    const std::optional<sockaddr_un> address = socket_address(workspace_socket_path(state_path));
    if (!address)
        return false;
    const Descriptor socket(new_socket());
    if (socket.fd == -1)
        return false;
    // No file, or nobody listening on it (a program that was killed): false at once.
    if (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == -1) {
        if (errno != EINPROGRESS && errno != EINTR)
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (!wait_for(socket.fd, POLLOUT, deadline) || ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) == -1
            || error != 0)
            return false;
    }
    for (qsizetype sent = 0; sent < SHOW_REQUEST.size();) {
        const ssize_t count = send_some(socket.fd, SHOW_REQUEST.constData() + sent, std::size_t(SHOW_REQUEST.size() - sent));
        if (count >= 0)
            sent += count;
        else if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(socket.fd, POLLOUT, deadline))
            return false;
    }
    QByteArray answer;
    while (answer.size() < SHOWN_ANSWER.size() && !answer.endsWith('\n')) {
        char bytes[16];
        const ssize_t count = ::recv(socket.fd, bytes, std::size_t(SHOWN_ANSWER.size() - answer.size()), 0);
        if (count > 0)
            answer.append(bytes, count);
        else if (count == 0)
            break;
        else if (errno != EINTR && ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(socket.fd, POLLIN, deadline)))
            return false;
    }
    return answer == SHOWN_ANSWER;
}

// The listening socket and the clients it accepted, each watched by the event loop.
struct WindowRequests::Server {
    // A client until its request is complete.
    struct Client {
        int fd;
        QSocketNotifier *notifier;
        QByteArray received;
    };

    explicit Server(const std::function<void()> &show_window) : show_window(show_window) {}
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
    ~Server();

    void accept_clients();
    void read_request(std::list<Client>::iterator client);
    // Stops watching the client, and hands over its descriptor.
    int release(std::list<Client>::iterator client);

    const std::function<void()> &show_window;
    QByteArray path;
    int fd = -1;
    bool bound = false;
    struct stat file {};
    QSocketNotifier *notifier = nullptr;
    std::list<Client> clients;
};

WindowRequests::Server::~Server()
{
    while (!clients.empty())
        ::close(release(clients.begin()));
    delete notifier;
    if (fd != -1)
        ::close(fd);
    // The socket file goes with its server; a file of that name that a later server made
    // stays.
    struct stat now {};
    if (bound && ::lstat(path.constData(), &now) == 0 && now.st_dev == file.st_dev && now.st_ino == file.st_ino)
        ::unlink(path.constData());
}

int WindowRequests::Server::release(std::list<Client>::iterator client)
{
    const int client_fd = client->fd;
    client->notifier->setEnabled(false);
    client->notifier->deleteLater();
    clients.erase(client);
    return client_fd;
}

void WindowRequests::Server::accept_clients()
{
    for (int client_fd; (client_fd = accept_client(fd)) != -1;) {
        if (clients.size() >= MAX_CLIENTS)
            ::close(release(clients.begin()));
        auto *client_notifier = new QSocketNotifier(client_fd, QSocketNotifier::Read);
        const auto client = clients.insert(clients.end(), Client{client_fd, client_notifier, {}});
        QObject::connect(client_notifier, &QSocketNotifier::activated, client_notifier, [this, client] {
            read_request(client);
        });
    }
}

void WindowRequests::Server::read_request(std::list<Client>::iterator client)
{
    // No more than the request is read: whatever else a client sends is never buffered.
    while (client->received.size() < SHOW_REQUEST.size() && !client->received.endsWith('\n')) {
        char bytes[16];
        const ssize_t count
            = ::recv(client->fd, bytes, std::size_t(SHOW_REQUEST.size() - client->received.size()), 0);
        if (count > 0) {
            client->received.append(bytes, count);
        } else if (count == -1 && errno == EINTR) {
            continue;
        } else if (count == -1 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the rest comes later
        } else {
            ::close(release(client));  // the client hung up, or failed
            return;
        }
    }
    const bool asked = client->received == SHOW_REQUEST;
    const Descriptor answer_to(release(client));
    if (!asked)
        return;
    show_window();
    // A client that does not read its answer loses it; the program does not wait.
    send_some(answer_to.fd, SHOWN_ANSWER.constData(), std::size_t(SHOWN_ANSWER.size()));
}

WindowRequests::WindowRequests(const QString &state_path, std::function<void()> show_window_, QObject *parent)
    : QObject(parent), show_window(std::move(show_window_))
{
    const std::optional<sockaddr_un> address = socket_address(workspace_socket_path(state_path));
    if (!address)
        return;
    auto made = std::make_unique<Server>(show_window);
    made->path = address->sun_path;
    if ((made->fd = new_socket()) == -1)
        return;
    // The caller holds the workspace lock: a socket file of that name is left over from a
    // program that ended without removing it.
    ::unlink(address->sun_path);
    if (::bind(made->fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == -1)
        return;
    made->bound = ::lstat(address->sun_path, &made->file) == 0;
    // Nobody can connect before listen(), and from then on only the user may.
    if (!made->bound || ::chmod(address->sun_path, S_IRUSR | S_IWUSR) == -1 || ::listen(made->fd, SOMAXCONN) == -1)
        return;
    made->notifier = new QSocketNotifier(made->fd, QSocketNotifier::Read);
    connect(made->notifier, &QSocketNotifier::activated, this, [server = made.get()] { server->accept_clients(); });
    server = std::move(made);
}
#endif

WindowRequests::~WindowRequests() = default;

bool WindowRequests::listening() const { return server != nullptr; }

void bring_to_front(QWidget *window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
