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
#include <unistd.h>
#endif

namespace {

std::filesystem::path fs_path(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

QString system_message(const std::error_code &error) { return QString::fromLocal8Bit(error.message()); }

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

// Puts the folder's list of names on the disk, so that a move into it survives a power
// loss. Windows commits a move with the folder's journal and has no portable way to
// flush a folder, so it is skipped there.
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
        throw FileError(QString::fromLocal8Bit(std::strerror(errno)));
    // Some file systems cannot flush a folder (EINVAL); there is nothing more to do on them.
    const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
    const int error = errno;
    ::close(fd);
    if (failed)
        throw FileError(QString::fromLocal8Bit(std::strerror(error)));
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

// Copies a file byte for byte, in pieces.
void copy_file(const QString &from, const QString &to)
{
    QFile source(from);
    open_or_throw(source, QIODevice::ReadOnly);
    QFile target(to);
    open_or_throw(target, write_mode());
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 count;
    while ((count = source.read(buffer.data(), buffer.size())) > 0)
        write_or_throw(target, buffer.constData(), count);
    if (count < 0)
        throw FileError(source.errorString());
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
    QFile file(path);
    open_or_throw(file, QIODevice::ReadOnly);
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
    QFile file(path);
    open_or_throw(file, QIODevice::ReadOnly);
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
    const std::filesystem::path folder = fs_path(path).parent_path();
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
    const QString temp = temp_path(path);
    if (path_exists(path)) {
        copy_file(path, temp);
        move_onto(temp, backup_path(path));
    }
    write_file(temp, native_text(text), true);
    move_onto(temp, path);
    flush_folder(path);
}
