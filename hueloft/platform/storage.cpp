#include "hueloft/platform/storage.h"

#include "colors/colors.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::filesystem::path fs_path(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

QString system_message(const std::error_code &error) { return QString::fromLocal8Bit(error.message()); }

QString errno_message(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

const QString NOT_A_FILE = QStringLiteral("It is not a file but a folder, a device or a pipe.");

// Links are followed this far at most, as the systems themselves do.
constexpr int MAX_LINKS = 40;

bool is_separator(QChar c)
{
#ifdef _WIN32
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

void open_or_throw(QFile &file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        throw FileError(file.errorString());
}

// Opens a regular file for reading. The type is checked before the file is opened, since
// opening a device can act on it and opening a pipe waits for its writer; on POSIX the
// file is opened without waiting and checked once more, in case it was swapped meanwhile.
void open_regular_file(QFile &file, const QString &path)
{
    if (path_kind(path) == PathKind::other)
        throw FileError(NOT_A_FILE);
#ifdef _WIN32
    file.setFileName(path);
    open_or_throw(file, QIODevice::ReadOnly);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1)
        throw FileError(errno_message(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError(NOT_A_FILE);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(file.errorString());
    }
#endif
}

// Nothing, or a regular file that may be replaced: no link, folder, device or pipe.
void require_replaceable(const QString &path)
{
    std::error_code error;
    const auto type = std::filesystem::symlink_status(fs_path(path), error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
        throw FileError(NOT_A_FILE);
}

QFile::OpenMode write_mode() { return QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered; }

// Writes everything or throws. A short write (a disk that just filled up) is retried,
// so that the system reports the reason with its own words.
void write_or_throw(QFile &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            throw FileError(file.errorString());
        data += written;
        size -= written;
    }
}

// Asks the system to put what was written to the file on the disk itself.
void flush_to_disk(QFile &file)
{
#ifdef _WIN32
    const int fd = file.handle();
    if (fd == -1 || !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))))
        throw FileError(QStringLiteral("The file could not be flushed to the disk."));
#else
    if (::fsync(file.handle()) != 0)
        throw FileError(QString::fromLocal8Bit(std::strerror(errno)));
#endif
}

void write_file(const QString &path, const QByteArray &bytes, bool to_disk)
{
    QFile file(path);
    open_or_throw(file, write_mode());
    write_or_throw(file, bytes.constData(), bytes.size());
    if (to_disk)
        flush_to_disk(file);
}

// Copies the bytes of a regular file into an open file, in pieces.
void copy_into(const QString &from, QFile &target)
{
    QFile source;
    open_regular_file(source, from);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 count;
    while ((count = source.read(buffer.data(), buffer.size())) > 0)
        write_or_throw(target, buffer.constData(), count);
    if (count < 0)
        throw FileError(source.errorString());
}

// Copies a regular file byte for byte.
void copy_file(const QString &from, const QString &to)
{
    QFile target(to);
    open_or_throw(target, write_mode());
    copy_into(from, target);
}

// Moves a file onto another in one step, replacing it (std::filesystem::rename
// replaces an existing target on every system; QFile::rename would refuse).
void move_onto(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(fs_path(from), fs_path(to), error);
    if (error)
        throw FileError(system_message(error));
}

}  // namespace

QString resolve_state_path(const std::optional<QString> &state_option)
{
    if (state_option && !state_option->isEmpty())
        return *state_option;
    const QString base = qEnvironmentVariableIsSet("LOCALAPPDATA") ? qEnvironmentVariable("LOCALAPPDATA")
                                                                    : QDir::homePath();
    const QString relative = QStringLiteral("Quorvane/Hueloft/workspace.json");
    return base.isEmpty() ? relative : QDir(base).filePath(relative);
}

QString file_name(const QString &path)
{
    qsizetype start = path.size();
    while (start > 0 && !is_separator(path[start - 1]))
        --start;
    return path.mid(start);
}

QString last_suffix(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot);
}

QString sibling_path(const QString &path, const QString &new_suffix)
{
    return path.chopped(last_suffix(file_name(path)).size()) + new_suffix;
}

QString backup_path(const QString &state_path) { return sibling_path(state_path, QStringLiteral(".previous.json")); }

QString temp_path(const QString &state_path)
{
    const QString temp = sibling_path(state_path, QStringLiteral(".tmp"));
    // Compared without case: on Windows "notes.TMP" and "notes.tmp" are one file.
    if (temp.compare(state_path, Qt::CaseInsensitive) == 0)
        return state_path + QStringLiteral(".tmp");
    return temp;
}

std::optional<QString> savable_name(const QString &name)
{
    QString trimmed = colors::trimmed(name);
    const qsizetype length = colors::length_in_code_points(trimmed);
    if (length < 1 || length > 80)
        return std::nullopt;
    return trimmed;
}

bool path_exists(const QString &path)
{
    std::error_code error;
    return std::filesystem::symlink_status(fs_path(path), error).type() != std::filesystem::file_type::not_found;
}

PathKind path_kind(const QString &path)
{
    std::error_code error;
    switch (std::filesystem::status(fs_path(path), error).type()) {
    case std::filesystem::file_type::not_found:
        return PathKind::missing;
    case std::filesystem::file_type::regular:
        return PathKind::regular_file;
    default:
        return PathKind::other;
    }
}

QString follow_links(const QString &path)
{
    std::filesystem::path current = fs_path(path);
    for (int links = 0; links <= MAX_LINKS; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return links == 0 ? path : QString::fromStdU16String(current.u16string());
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            throw FileError(system_message(error));
        // An absolute target replaces the folder; a relative one is taken from it.
        current = current.parent_path() / target;
    }
    throw FileError(QStringLiteral("The path leads through too many links."));
}

QString keep_unreadable_copy(const QString &path, const QDateTime &now)
{
    const QString source = follow_links(path);
    const QString suffix = last_suffix(file_name(source));
    const QString stamp = QStringLiteral(".unreadable-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int number = 1; number <= 1000; ++number) {
        const QString tail = number == 1 ? QString() : QStringLiteral("-%1").arg(number);
        const QString copy = sibling_path(source, stamp + tail + suffix);
        if (path_exists(copy))
            continue;
        // NewOnly: a copy made meanwhile by someone else is never replaced either.
        QFile target(copy);
        open_or_throw(target, QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        try {
            copy_into(source, target);
            flush_to_disk(target);
        } catch (const FileError &) {
            target.remove();
            throw;
        }
        target.close();
        try {
            folder_flush(copy);
        } catch (const FileError &) {
            // The copy is written; only its name might not survive a power loss.
        }
        return file_name(copy);
    }
    throw FileError(QStringLiteral("Too many copies of the file are kept already."));
}

QByteArray native_text(const QString &text)
{
#ifdef _WIN32
    QString lines = text;
    return lines.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
#else
    return text.toUtf8();
#endif
}

QString read_text_file(const QString &path)
{
    QFile file;
    open_regular_file(file, path);
    const QByteArray bytes = file.read(MAX_TEXT_BYTES);
    if (file.error() != QFileDevice::NoError)
        throw FileError(file.errorString());
    const bool whole = file.atEnd();
    // A whole file must end on a complete character; a file cut short may not.
    QStringConverter::Flags flags = QStringConverter::Flag::ConvertInitialBom;
    if (whole)
        flags |= QStringConverter::Flag::Stateless;
    QStringDecoder decoder(QStringConverter::Utf8, flags);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FileError(QStringLiteral("The file is not valid UTF-8 text."));
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QByteArray read_binary_file(const QString &path)
{
    QFile file;
    open_regular_file(file, path);
    QByteArray bytes = file.read(MAX_TEXT_BYTES);
    if (file.error() != QFileDevice::NoError)
        throw FileError(file.errorString());
    return bytes;
}

void write_text_file(const QString &path, const QString &text) { write_file(path, native_text(text), false); }

void write_binary_file(const QString &path, const QByteArray &bytes) { write_file(path, bytes, false); }

void make_parent_folder(const QString &path)
{
    if (file_name(path).isEmpty())
        throw FileError(QStringLiteral("The path does not name a file."));
    const std::filesystem::path folder = fs_path(follow_links(path)).parent_path();
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw FileError(system_message(error));
}

void replace_with_backup(const QString &path, const QString &text)
{
    if (file_name(path).isEmpty())
        throw FileError(QStringLiteral("The path does not name a file."));
    // Links stay links: what they lead to is replaced, and its siblings lie beside it.
    const QString target = follow_links(path);
    const QString temp = temp_path(target);
    const QString backup = backup_path(target);
    require_replaceable(target);
    require_replaceable(temp);
    require_replaceable(backup);
    if (path_exists(target)) {
        copy_file(target, temp);
        move_onto(temp, backup);
    }
    write_file(temp, native_text(text), true);
    move_onto(temp, target);
    // The file is replaced now: a folder that cannot be flushed (one the user may write
    // but not read) leaves only the move's way to the disk to the system.
    try {
        folder_flush(target);
    } catch (const FileError &) {
    }
}

// Windows commits a move with the folder's journal and has no portable way to flush a
// folder, so it is skipped there.
void flush_folder(const QString &path)
{
#ifdef _WIN32
    (void)path;
#else
    std::filesystem::path folder = fs_path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1)
        throw FileError(errno_message(errno));
    // Some file systems cannot flush a folder (EINVAL); there is nothing more to do on them.
    const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
    const int error = errno;
    ::close(fd);
    if (failed)
        throw FileError(errno_message(error));
#endif
}

