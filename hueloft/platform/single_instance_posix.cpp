// One program per workspace on POSIX systems: a system lock on the lock file, and a Unix
// domain socket in a folder of the user's own that brings the running window to the front.
#include "hueloft/platform/single_instance.h"
#include "hueloft/platform/single_instance_parts.h"

#include "model/storage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <list>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// One line each way: the request, and the answer once the window is in front.
const QByteArray SHOW_REQUEST = "show\n";
const QByteArray SHOWN_ANSWER = "shown\n";
// Or "open <count>\n" and that many bytes: a palette file's absolute path in UTF-8, which the
// program opens once its window is in front.
const QByteArray OPEN_REQUEST = "open ";
const QByteArray OPENED_ANSWER = "opened\n";
constexpr qsizetype MAX_REQUEST_LINE = 16;          // "open 65536\n" and room to spare
constexpr qsizetype MAX_FORWARDED_PATH = 64 * 1024;  // far longer than any path a system takes

// Clients that have not finished their request yet; when one more comes, the oldest is
// dropped, so clients that connect and say nothing cannot crowd out one that asks.
constexpr std::size_t MAX_CLIENTS = 16;

// A descriptor, closed when it goes.
struct Descriptor {
    int fd = -1;
    Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int release()
    {
        const int released = fd;
        fd = -1;
        return released;
    }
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

// True when the process at the other end of a connected socket runs as this user.
bool same_user(int fd)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials
           && credentials.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(fd, &uid, &gid) == 0 && uid == ::geteuid();
#endif
}

// A folder of the user's own that nobody else may enter, list or change.
bool private_folder(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Where the sockets go: the runtime folder, else hueloft-<user id> in the temporary
// folder, made for the user alone. Another user may have made that name first: then it is
// not used, and there is no socket at all.
QString socket_folder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && private_folder(runtime))
        return runtime;
    const QString folder = QDir::tempPath() + QStringLiteral("/hueloft-") + QString::number(::geteuid());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return private_folder(folder) ? folder : QString();
}

// A connection to the program that serves the workspace, or -1 when there is none: no
// socket, nobody listening, or a listener that runs as another user. busy is set when a
// listener is there but takes no more connections.
int connect_to_program(const QString &state_path, const QDeadlineTimer &deadline, bool *busy = nullptr)
{
    const std::optional<sockaddr_un> address = socket_address(workspace_socket_path(state_path));
    if (!address)
        return -1;
    Descriptor socket(new_socket());
    if (socket.fd == -1)
        return -1;
    if (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == -1) {
        if (errno == EAGAIN && busy)
            *busy = true;
        if (errno != EINPROGRESS && errno != EINTR)
            return -1;
        int error = 0;
        socklen_t size = sizeof error;
        if (!wait_for(socket.fd, POLLOUT, deadline) || ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) == -1
            || error != 0)
            return -1;
    }
    return same_user(socket.fd) ? socket.release() : -1;
}

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes a stale lock, unless the name has changed meanwhile (another program that took
// the lock over). False when the lock cannot be removed.
bool remove_stale(const QByteArray &name, const struct stat &seen)
{
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || !same_file(now, seen))
        return true;
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

// True when a lock's content names a program that runs on this host, since its last start.
bool lock_owner_alive(const QByteArray &content)
{
    const QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 3)
        return false;
    bool ok = false;
    const qint64 pid = lines[0].toLongLong(&ok);
    if (!ok || pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    if (QString::fromUtf8(lines[2]) != QSysInfo::machineHostName())
        return false;
    if (lines.size() > 4 && !lines[4].isEmpty() && lines[4] != QSysInfo::bootUniqueId())
        return false;  // written before the system was last started
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

WorkspaceLock::~WorkspaceLock()
{
    if (fd == -1)
        return;
    // The file goes with its program; a lock file that a later program made stays.
    struct stat mine {};
    struct stat now {};
    const QByteArray name = QFile::encodeName(path);
    if (::fstat(fd, &mine) == 0 && ::lstat(name.constData(), &now) == 0 && same_file(mine, now))
        ::unlink(name.constData());
    ::close(fd);
}

bool WorkspaceLock::held() const { return fd != -1; }

bool WorkspaceLock::take()
{
    if (held())
        return true;
    // Where no lock can be made, the program runs without one, unless a program that
    // works on this workspace answers.
    const auto without_lock = [this] { return !program_answers(state_path); };
    // The lock lies beside the workspace file, so its folder is made now rather than at
    // the first save.
    try {
        make_parent_folder(state_path);
    } catch (const FileError &) {
        return without_lock();
    }
    path = workspace_lock_path(state_path);
    const QByteArray name = QFile::encodeName(path);
    const int open_flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat seen {};
        if (::lstat(name.constData(), &seen) != 0) {
            if (errno != ENOENT)
                return without_lock();
            const int made = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | open_flags, 0644);
            if (made == -1) {
                if (errno == EEXIST)
                    continue;  // another program was quicker
                return without_lock();
            }
            if (claim(made))
                return true;
            continue;
        }
        if (S_ISDIR(seen.st_mode))
            return without_lock();
        if (!S_ISREG(seen.st_mode)) {
            // A pipe, a device, a socket or a link: no program makes such a lock, and
            // none is ever opened.
            if (program_answers(state_path))
                return false;
            if (!remove_stale(name, seen))
                return without_lock();
            continue;
        }
        bool writable = true;
        int existing = ::open(name.constData(), O_RDWR | open_flags);
        if (existing == -1 && errno == EACCES) {
            writable = false;  // another user's lock
            existing = ::open(name.constData(), O_RDONLY | open_flags);
        }
        if (existing == -1) {
            if (errno == ENOENT || errno == ELOOP)
                continue;  // it changed meanwhile
            // Unreadable: its program cannot be confirmed alive.
            if (program_answers(state_path))
                return false;
            if (!remove_stale(name, seen))
                return without_lock();
            continue;
        }
        Descriptor file(existing);
        struct stat opened {};
        if (::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !same_file(opened, seen))
            continue;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: whatever it says, its program has ended (a process of that
            // id is another program), unless a program answers for the workspace.
            if (program_answers(state_path))
                return false;
            if (writable && claim(file.release()))
                return true;
            if (!writable && !remove_stale(name, seen))
                return without_lock();
            continue;
        }
        // Held (or a file system without such locks): its program must be confirmed alive
        // on this host, or answer on the socket.
        char bytes[4096];
        const ssize_t count = ::pread(file.fd, bytes, sizeof bytes, 0);
        if (lock_owner_alive(QByteArray(bytes, int(std::max<ssize_t>(count, 0)))) || program_answers(state_path))
            return false;
        if (!remove_stale(name, seen))
            return without_lock();
    }
    return without_lock();
}

// Takes a lock file opened for writing: its system lock, then its content. False when
// another program took it first, or it went meanwhile.
bool WorkspaceLock::claim(int candidate)
{
    Descriptor file(candidate);
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))
        return false;
    // A program that ended removes its file: a lock on the removed file is no lock.
    struct stat opened {};
    struct stat now {};
    if (::fstat(file.fd, &opened) != 0 || ::lstat(QFile::encodeName(path).constData(), &now) != 0
        || !same_file(opened, now))
        return false;
    // A content that cannot be written (a full disk) leaves the file held all the same.
    const QByteArray content = lock_content();
    if (::ftruncate(file.fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(file.fd, content.constData(), std::size_t(content.size()), 0);
    }
    fd = file.release();
    return true;
}

QString workspace_socket_path(const QString &state_path)
{
    const QString folder = socket_folder();
    return folder.isEmpty() ? QString() : folder + u'/' + workspace_server_name(state_path);
}

bool program_answers(const QString &state_path)
{
    // Connecting is enough: only a program of this user listens there.
    bool busy = false;
    const Descriptor socket(connect_to_program(state_path, QDeadlineTimer(2000), &busy));
    return socket.fd != -1 || busy;
}

void remove_stale_socket(const QString &state_path)
{
    const QString socket_path = workspace_socket_path(state_path);
    if (socket_path.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(socket_path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
        return;
    const std::optional<sockaddr_un> address = socket_address(socket_path);
    const Descriptor socket(new_socket());
    if (!address || socket.fd == -1)
        return;
    if (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == -1
        && errno == ECONNREFUSED)
        ::unlink(name.constData());
}

namespace {

// Sends a request to the program on the workspace and reads its one-line answer; true when
// the answer is the expected one.
bool ask_program(const QString &state_path, const QByteArray &request, const QByteArray &expected, int timeout_ms)
{
    const QDeadlineTimer deadline(std::max(timeout_ms, 0));
    // No file, nobody listening on it (a program that was killed), or another user: false at once.
    const Descriptor socket(connect_to_program(state_path, deadline));
    if (socket.fd == -1)
        return false;
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t count = send_some(socket.fd, request.constData() + sent, std::size_t(request.size() - sent));
        if (count >= 0)
            sent += count;
        else if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(socket.fd, POLLOUT, deadline))
            return false;
    }
    QByteArray answer;
    while (answer.size() < expected.size() && !answer.endsWith('\n')) {
        char bytes[16];
        const ssize_t count = ::recv(socket.fd, bytes, std::size_t(expected.size() - answer.size()), 0);
        if (count > 0)
            answer.append(bytes, count);
        else if (count == 0)
            break;
        else if (errno != EINTR && ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(socket.fd, POLLIN, deadline)))
            return false;
    }
    return answer == expected;
}

// What the bytes a client sent so far make.
enum class Request { partial, show, open, refused };

// Judges a client's bytes: a whole request, or one still coming (`wanted`: how many bytes to
// read next, never past the request's end), or bytes that can never make one. The request
// line is read a byte at a time, so nothing after it is ever read.
Request judge_request(const QByteArray &received, qsizetype &wanted)
{
    const qsizetype line_end = received.indexOf('\n');
    if (line_end < 0) {
        wanted = 1;
        return received.size() < MAX_REQUEST_LINE ? Request::partial : Request::refused;
    }
    const qsizetype line_size = line_end + 1;
    if (received.left(line_size) == SHOW_REQUEST)
        return Request::show;
    if (!received.startsWith(OPEN_REQUEST))
        return Request::refused;
    const QByteArray count_text = received.mid(OPEN_REQUEST.size(), line_end - OPEN_REQUEST.size());
    const bool digits = !count_text.isEmpty() && count_text.size() <= 6 && !count_text.startsWith('0')
                        && std::all_of(count_text.begin(), count_text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const qsizetype count = digits ? count_text.toLongLong() : 0;
    if (count < 1 || count > MAX_FORWARDED_PATH)
        return Request::refused;
    wanted = line_size + count - received.size();
    return wanted > 0 ? Request::partial : Request::open;
}

// The path that a whole open request carries, when it is one: valid UTF-8 without NUL, and
// absolute. Empty otherwise.
QString forwarded_path(const QByteArray &request)
{
    const QByteArray bytes = request.mid(request.indexOf('\n') + 1);
    if (bytes.contains('\0'))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder.decode(bytes);
    if (decoder.hasError() || !QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path);
}

}  // namespace

bool ask_to_show_window(const QString &state_path, int timeout_ms)
{
    return ask_program(state_path, SHOW_REQUEST, SHOWN_ANSWER, timeout_ms);
}

bool ask_to_open_file(const QString &state_path, const QString &absolute_path, int timeout_ms)
{
    const QByteArray path = absolute_path.toUtf8();
    if (path.isEmpty() || path.size() > MAX_FORWARDED_PATH)
        return false;
    return ask_program(state_path, OPEN_REQUEST + QByteArray::number(path.size()) + '\n' + path, OPENED_ANSWER,
                       timeout_ms);
}

// The listening socket and the clients it accepted, each watched by the event loop.
struct WindowRequests::Server {
    // A client until its request is complete.
    struct Client {
        int fd;
        QSocketNotifier *notifier;
        QByteArray received;
    };

    Server(const std::function<void()> &show_window, const std::function<void(const QString &)> &open_file)
        : show_window(show_window), open_file(open_file)
    {
    }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
    ~Server();

    void accept_clients();
    void read_request(std::list<Client>::iterator client);
    // Stops watching the client, and hands over its descriptor.
    int release(std::list<Client>::iterator client);

    const std::function<void()> &show_window;
    const std::function<void(const QString &)> &open_file;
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
        // Only the user's own programs may ask; the folder keeps others out, and this
        // keeps them out wherever the socket may be reached from.
        if (!same_user(client_fd)) {
            ::close(client_fd);
            continue;
        }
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
    Request request = Request::partial;
    for (qsizetype wanted = 0; (request = judge_request(client->received, wanted)) == Request::partial;) {
        char bytes[4096];
        const ssize_t count
            = ::recv(client->fd, bytes, std::size_t(std::min<qsizetype>(wanted, qsizetype(sizeof bytes))), 0);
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
    const QString path = request == Request::open ? forwarded_path(client->received) : QString();
    const Descriptor answer_to(release(client));
    if (request == Request::refused || (request == Request::open && (path.isEmpty() || !open_file)))
        return;
    show_window();
    // A client that does not read its answer loses it; the program does not wait.
    const QByteArray &answer = request == Request::open ? OPENED_ANSWER : SHOWN_ANSWER;
    send_some(answer_to.fd, answer.constData(), std::size_t(answer.size()));
    if (request == Request::open)
        open_file(path);
}

WindowRequests::WindowRequests(const QString &state_path, std::function<void()> show_window_, QObject *parent)
    : QObject(parent), show_window(std::move(show_window_))
{
    const std::optional<sockaddr_un> address = socket_address(workspace_socket_path(state_path));
    if (!address)
        return;
    auto made = std::make_unique<Server>(show_window, open_file);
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

WindowRequests::~WindowRequests() = default;
