// One program per workspace: what the platforms share. The lock and the local server are
// the platform's own: single_instance_posix.cpp (a system lock on the lock file and a Unix
// domain socket) and single_instance_windows.cpp (a file open for this program alone and a
// pair of named events).
#include "hueloft/platform/single_instance.h"
#include "hueloft/platform/single_instance_parts.h"

#include "model/storage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>
#include <QWidget>

#include <filesystem>
#include <system_error>

QByteArray lock_content()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + "hueloft\n"
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

QString workspace_identity(const QString &state_path)
{
    QString file = state_path;
    try {
        file = follow_links(state_path);
    } catch (const FileError &) {
        // A loop of links, or another user's link: the path as given still names this workspace.
    }
    // The folder as the system finds it: "dirlink/.." is the folder above the link's
    // target, not the folder that holds the link. A part that does not exist yet is
    // taken as written.
    const std::filesystem::path given(file.toStdU16String());
    std::error_code error;
    std::filesystem::path folder
        = std::filesystem::absolute(given.has_parent_path() ? given.parent_path() : std::filesystem::path("."), error);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
    if (!error)
        folder = resolved;
    return QDir::cleanPath(QString::fromStdU16String(folder.u16string()) + u'/' + file_name(file));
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

WorkspaceLock::WorkspaceLock(const QString &state_path) : state_path(state_path) {}

bool WindowRequests::listening() const { return server != nullptr; }

void bring_to_front(QWidget *window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
