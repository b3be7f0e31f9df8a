// The workspace lock and the local server that brings the running window to the front.
#include "hueloft/platform/single_instance.h"

#include "hueloft/platform/storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// One line each way: the request, and the answer once the window is in front.
const QByteArray SHOW_REQUEST = "show\n";
const QByteArray SHOWN_ANSWER = "shown\n";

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

bool ask_to_show_window(const QString &state_path, int timeout_ms)
{
#ifdef _WIN32
    // The program that the user just started may hand the foreground on.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    QLocalSocket socket;
    socket.connectToServer(workspace_server_name(state_path));
    if (!socket.waitForConnected(timeout_ms))
        return false;
    socket.write(SHOW_REQUEST);
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeout_ms))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeout_ms))
            return false;
    }
    return socket.readLine() == SHOWN_ANSWER;
}

WindowRequests::WindowRequests(const QString &state_path, std::function<void()> show_window_, QObject *parent)
    : QObject(parent), server(new QLocalServer(this)), show_window(std::move(show_window_))
{
    const QString name = workspace_server_name(state_path);
    // The caller holds the workspace lock: a server of that name is left over from a
    // program that ended without closing it.
    QLocalServer::removeServer(name);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->listen(name);
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() != SHOW_REQUEST)
                        continue;
                    show_window();
                    socket->write(SHOWN_ANSWER);
                    socket->flush();
                }
            });
        }
    });
}

bool WindowRequests::listening() const { return server->isListening(); }

void bring_to_front(QWidget *window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
