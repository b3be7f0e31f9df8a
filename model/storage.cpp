#include "model/storage.h"

#include "colors/colors.h"
#include "colors/limits.h"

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
#include <fcntl.h>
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
const QString NO_FILE_NAME = QStringLiteral("The path does not name a file.");
const QString NAME_TAKEN = QStringLiteral("Another program made a file of that name meanwhile.");
const QString READ_ONLY = QStringLiteral("The file is read-only.");
const QString FOREIGN_LINK = QStringLiteral("The path leads through a link that belongs to another user.");

// Links are followed this far at most, as the systems themselves do.
constexpr int MAX_LINKS = 40;

// The longest numbered tail of a kept copy's name ("-1000"), and how many are tried.
constexpr int MAX_KEPT_COPIES = 1000;

bool is_separator(QChar c)
{
#ifdef _WIN32
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

#ifdef _WIN32
QString windows_message(DWORD error) { return system_message(std::error_code(int(error), std::system_category())); }

std::wstring native_path(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

// What a new file takes over from the file it copies or replaces: nothing, since a new
// file inherits its folder's access list.
struct Permissions {};

// Hands a system handle to a QFile, which closes it.
void adopt_handle(QFile &file, HANDLE handle, QIODevice::OpenMode mode)
{
    const int fd = _open_osfhandle(intptr_t(handle),
                                   mode.testFlag(QIODevice::WriteOnly) ? _O_WRONLY | _O_BINARY : _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        throw FileError(QStringLiteral("The file could not be opened."));
    }
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        throw FileError(file.errorString());
    }
}

FileStamp stamp_of(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        throw FileError(windows_message(GetLastError()));
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.file = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp.size = std::int64_t(std::uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    stamp.modified_ns = std::int64_t(std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32
                                     | info.ftLastWriteTime.dwLowDateTime) * 100;
    return stamp;
}

FileStamp stamp_of(const QFile &file) { return stamp_of(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))); }
#else
QByteArray native_path(const QString &path) { return QFile::encodeName(path); }

// What a new file takes over from the file it copies or replaces: the permission bits
// (never set-user-id and the like) and the group.
struct Permissions {
    mode_t mode = 0;
    gid_t group = 0;
};

// Hands a descriptor to a QFile, which closes it.
void adopt_descriptor(QFile &file, int fd, QIODevice::OpenMode mode)
{
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(file.errorString());
    }
}

FileStamp stamp_of(const struct stat &info)
{
    FileStamp stamp;
    stamp.device = std::uint64_t(info.st_dev);
    stamp.file = std::uint64_t(info.st_ino);
    stamp.size = std::int64_t(info.st_size);
#ifdef __APPLE__
    stamp.modified_ns = std::int64_t(info.st_mtimespec.tv_sec) * 1000000000 + info.st_mtimespec.tv_nsec;
#else
    stamp.modified_ns = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
    return stamp;
}

struct stat stat_of(const QFile &file)
{
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0)
        throw FileError(errno_message(errno));
    return info;
}

FileStamp stamp_of(const QFile &file) { return stamp_of(stat_of(file)); }
#endif

// Opens the regular file at path for reading, without waiting: the type is checked before
// the file is opened, since opening a device can act on it and opening a pipe waits for
// its writer, and once more on what was opened, in case it was swapped meanwhile. With
// Links::refuse a link at path is refused rather than followed.
void open_regular_file(QFile &file, const QString &path, Links links)
{
#ifdef _WIN32
    if (path_kind(path) == PathKind::other)
        throw FileError(NOT_A_FILE);
    const DWORD flags = links == Links::refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    const HANDLE handle = CreateFileW(native_path(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw FileError(windows_message(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(handle);
        throw FileError(NOT_A_FILE);
    }
    adopt_handle(file, handle, QIODevice::ReadOnly);
#else
    const QByteArray name = native_path(path);
    struct stat info {};
    if (links == Links::follow ? ::stat(name.constData(), &info) == 0 : ::lstat(name.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            throw FileError(NOT_A_FILE);
    }
    const int no_follow = links == Links::refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_follow);
    if (fd == -1)
        throw FileError(errno == ELOOP && links == Links::refuse ? NOT_A_FILE : errno_message(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError(NOT_A_FILE);
    }
    adopt_descriptor(file, fd, QIODevice::ReadOnly);
#endif
}

// Opens the regular file at path, which must not be a link, for reading. False when
// nothing stands there.
bool open_existing(QFile &file, const QString &path)
{
    if (!path_exists(path))
        return false;
    try {
        open_regular_file(file, path, Links::refuse);
    } catch (const FileError &) {
        if (!path_exists(path))
            return false;  // it went meanwhile
        throw;
    }
    return true;
}

Permissions permissions_of([[maybe_unused]] const QFile &file)
{
#ifdef _WIN32
    return {};
#else
    const struct stat info = stat_of(file);
    return {mode_t(info.st_mode & 0777), info.st_gid};
#endif
}

// True when the user may change the file. Beyond what the system allows, a file without
// any write permission counts as read-only, also for the administrator, who may write anything.
bool may_write(const QString &path, [[maybe_unused]] const QFile &file)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(native_path(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
#else
    return (stat_of(file).st_mode & 0222) != 0 && ::access(native_path(path).constData(), W_OK) == 0;
#endif
}

// Makes a new file at path and opens it for writing. It is never a link or a file that
// stood there: when the name is taken, nothing is made and the result is false. A file
// made like another gets its permissions (and, where allowed, its group); without one it
// gets the system's defaults for new files.
bool try_create_new_file(QFile &file, const QString &path, const Permissions *like)
{
#ifdef _WIN32
    (void)like;
    const HANDLE handle = CreateFileW(native_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return false;
        throw FileError(windows_message(error));
    }
    adopt_handle(file, handle, QIODevice::WriteOnly);
#else
    // Made for the user alone until its permissions are set.
    const int fd = ::open(native_path(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                          like ? 0600 : 0666);
    if (fd == -1) {
        if (errno == EEXIST)
            return false;
        throw FileError(errno_message(errno));
    }
    if (like) {
        // The group first: changing it may clear permission bits.
        [[maybe_unused]] const int grouped = ::fchown(fd, uid_t(-1), like->group);
        [[maybe_unused]] const int moded = ::fchmod(fd, like->mode);
    }
    adopt_descriptor(file, fd, QIODevice::WriteOnly);
#endif
    return true;
}

// Removes whatever file or link stands at path (a link is removed, never followed), then
// makes a new file there. Another program that takes the name again in between fails it.
void create_new_file(QFile &file, const QString &path, const Permissions *like)
{
#ifdef _WIN32
    if (!DeleteFileW(native_path(path).c_str())) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            throw FileError(windows_message(error));
    }
#else
    if (::unlink(native_path(path).constData()) != 0 && errno != ENOENT)
        throw FileError(errno_message(errno));
#endif
    if (!try_create_new_file(file, path, like))
        throw FileError(NAME_TAKEN);
}

// Nothing, or a regular file that may be replaced: no link, folder, device or pipe.
void require_replaceable(const QString &path)
{
    std::error_code error;
    const auto type = std::filesystem::symlink_status(fs_path(path), error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
        throw FileError(NOT_A_FILE);
}

// Where a sibling goes: nothing, a regular file or a link, which the save removes or
// replaces without following it; never a folder, a device or a pipe.
void require_sibling(const QString &path)
{
    std::error_code error;
    const auto type = std::filesystem::symlink_status(fs_path(path), error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular
        && type != std::filesystem::file_type::symlink)
        throw FileError(NOT_A_FILE);
}

// An open file as it is written: through the writer's device, which is the file itself
// unless a test put another in between.
class Output {
public:
    Output(QFile &file, Writer &writer) : file(file), through(writer.device_for(file)) {}

    // Writes everything or throws. A short write (a disk that just filled up) is retried,
    // so that the system reports the reason with its own words.
    void write(const char *data, qint64 size)
    {
        QIODevice &device = through ? *through : file;
        while (size > 0) {
            const qint64 written = device.write(data, size);
            if (written <= 0)
                throw FileError(device.errorString());
            data += written;
            size -= written;
        }
    }

    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

private:
    QFile &file;
    std::unique_ptr<QIODevice> through;
};

// Asks the system to put what was written to the file on the disk itself.
void flush_to_disk(QFile &file)
{
#ifdef _WIN32
    const int fd = file.handle();
    if (fd == -1 || !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))))
        throw FileError(QStringLiteral("The file could not be flushed to the disk."));
#else
    if (::fsync(file.handle()) != 0)
        throw FileError(errno_message(errno));
#endif
}

// Reads an open file whole; more than MAX_FILE_BYTES is refused, never cut.
QByteArray read_all(QFile &file)
{
    if (file.size() > MAX_FILE_BYTES)
        throw FileTooLarge();
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(buffer.data(), buffer.size());
        if (count < 0)
            throw FileError(file.errorString());
        if (count == 0)
            return bytes;
        if (bytes.size() + count > MAX_FILE_BYTES)
            throw FileTooLarge();  // it grew while it was read
        bytes.append(buffer.constData(), qsizetype(count));
    }
}

// Writes a file straight to its path: only a regular file or nothing may stand there,
// and a pipe's reader is never waited for.
void write_file(const QString &path, const QByteArray &bytes, bool to_disk, Writer &writer)
{
    if (path_kind(path) == PathKind::other)
        throw FileError(NOT_A_FILE);
    QFile file;
#ifdef _WIN32
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw FileError(file.errorString());
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != FILE_TYPE_DISK)
        throw FileError(NOT_A_FILE);
#else
    // Not truncated when opened: only once it proves to be a regular file.
    const int fd = ::open(native_path(path).constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd == -1)
        throw FileError(errno == ENXIO ? NOT_A_FILE : errno_message(errno));  // a pipe without a reader, a socket
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError(NOT_A_FILE);
    }
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(errno_message(error));
    }
    adopt_descriptor(file, fd, QIODevice::WriteOnly);
#endif
    Output(file, writer).write(bytes);
    if (to_disk)
        flush_to_disk(file);
}

// Copies the rest of an open file into another, in pieces.
void copy_into(QFile &source, Output &target)
{
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 count;
    while ((count = source.read(buffer.data(), buffer.size())) > 0)
        target.write(buffer.constData(), count);
    if (count < 0)
        throw FileError(source.errorString());
}

// Moves a file onto another in one step, replacing it (std::filesystem::rename
// replaces an existing target on every system; QFile::rename would refuse). A link at
// the target is replaced itself, never followed.
void move_onto(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(fs_path(from), fs_path(to), error);
    if (error)
        throw FileError(system_message(error));
}

void remove_file(const QString &path)
{
    std::error_code error;
    std::filesystem::remove(fs_path(path), error);
}

// The version of what stands at path now, without following a link; a link or anything
// else but a regular file gives a stamp that matches no file's.
FileVersion version_now(const QString &path)
{
    try {
        return file_version(path);
    } catch (const FileError &) {
        return FileStamp{~std::uint64_t(0), ~std::uint64_t(0), -1, -1};
    }
}

// The path of a kept copy: <stem><word>-YYYYMMDD-HHMMSS[-n]<suffix> beside file.
QString kept_copy_path(const QString &file, const QString &word, const QDateTime &now, int number)
{
    const QString tail = number == 1 ? QString() : QStringLiteral("-%1").arg(number);
    return sibling_path(file, word + now.toString(QStringLiteral("-yyyyMMdd-HHmmss")) + tail
                                  + last_suffix(file_name(file)));
}

// Makes the first free kept copy beside file. Returns its path.
QString create_kept_copy(QFile &copy, const QString &file, const QString &word, const QDateTime &now,
                         const Permissions *like)
{
    for (int number = 1; number <= MAX_KEPT_COPIES; ++number) {
        const QString path = kept_copy_path(file, word, now, number);
        // A copy made meanwhile by someone else is never replaced either.
        if (!path_exists(path) && try_create_new_file(copy, path, like))
            return path;
    }
    throw FileError(QStringLiteral("Too many copies of the file are kept already."));
}

FileVersion replace(const QString &path, const QString &text, const FileVersion *expected, bool with_backup,
                    Writer &writer)
{
    if (file_name(path).isEmpty())
        throw FileError(NO_FILE_NAME);
    // Links stay links: what they lead to is replaced, and its siblings lie beside it.
    const QString target = follow_links(path);
    const QString temp = temp_path(target);
    const QString backup = backup_path(target);
    require_replaceable(target);
    require_sibling(temp);
    if (with_backup)
        require_sibling(backup);

    QFile current;
    FileVersion before;
    Permissions permissions;
    if (open_existing(current, target)) {
        before = stamp_of(current);
        permissions = permissions_of(current);
        if (!may_write(target, current))
            throw FileError(READ_ONLY);
    }
    // A file that has gone meanwhile loses nothing when it is written again.
    if (expected && before && *expected != before)
        throw FileChanged();

    if (before && with_backup) {
        QFile copy;
        create_new_file(copy, temp, &permissions);
        Output output(copy, writer);
        copy_into(current, output);
        flush_to_disk(copy);
        const FileStamp copied = stamp_of(copy);
        copy.close();
        if (version_now(temp) != copied)
            throw FileError(NAME_TAKEN);
        move_onto(temp, backup);
    }
    current.close();

    QFile written;
    create_new_file(written, temp, before ? &permissions : nullptr);
    Output(written, writer).write(native_text(text));
    flush_to_disk(written);
    const FileStamp stamp = stamp_of(written);
    written.close();
    // In a folder that others may write, the name may have been given to another file
    // meanwhile (a link, say): only the file written here is moved into place.
    if (version_now(temp) != stamp)
        throw FileError(NAME_TAKEN);
    // Once more right before the move: a program that saved meanwhile keeps its version.
    if (expected) {
        const FileVersion now = version_now(target);
        if (now && now != before) {
            remove_file(temp);
            throw FileChanged();
        }
    }
    move_onto(temp, target);
    // The file is replaced now: a folder that cannot be flushed (one the user may write
    // but not read) leaves only the move's way to the disk to the system.
    try {
        writer.flush_folder(target);
    } catch (const FileError &) {
    }
    return stamp;
}

#ifndef _WIN32
// The longest file name that the folder holding path allows, in bytes: asked of the
// nearest folder that exists.
long name_limit(const QString &path)
{
    std::filesystem::path folder = fs_path(path).parent_path();
    std::error_code error;
    while (!folder.empty() && !std::filesystem::is_directory(folder, error))
        folder = folder.parent_path();
    if (folder.empty())
        folder = fs_path(path).is_absolute() ? "/" : ".";
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}
#endif

}  // namespace

QString resolve_state_path(const std::optional<QString> &state_option)
{
    if (state_option && !state_option->isEmpty())
        return *state_option;
    const bool local = qEnvironmentVariableIsSet("LOCALAPPDATA");
    if (!decodes_exactly(qgetenv(local ? "LOCALAPPDATA" : "HOME")))
        return {};
    const QString base = local ? qEnvironmentVariable("LOCALAPPDATA") : QDir::homePath();
    const QString relative = QStringLiteral("Quorvane/Hueloft/workspace.json");
    return base.isEmpty() ? relative : QDir(base).filePath(relative);
}

bool decodes_exactly([[maybe_unused]] const QByteArray &bytes)
{
#ifdef _WIN32
    return true;
#else
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
#endif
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

bool sibling_names_fit(const QString &state_path)
{
    QString file = state_path;
    try {
        file = follow_links(state_path);
    } catch (const FileError &) {
        // The path as given: the saves refuse such a link anyway.
    }
    const QString name = file_name(file);
    if (name.isEmpty())
        return true;  // no file and no siblings: the saves refuse such a path
    // The longest names of the copies kept aside: the latest time, the last number.
    const QDateTime latest(QDate(2000, 12, 31), QTime(23, 59, 59));
    const QString siblings[] = {
        file_name(backup_path(file)),
        file_name(temp_path(file)),
        name + QStringLiteral(".lock"),
        file_name(kept_copy_path(file, QStringLiteral(".unreadable"), latest, MAX_KEPT_COPIES)),
        file_name(kept_copy_path(file, QStringLiteral(".conflict"), latest, MAX_KEPT_COPIES)),
    };
#ifdef _WIN32
    for (const QString &sibling : siblings) {
        if (sibling.size() > 255)  // UTF-16 units per name
            return false;
    }
#else
    const long limit = name_limit(file);
    for (const QString &sibling : siblings) {
        if (QFile::encodeName(sibling).size() > limit)
            return false;
    }
#endif
    return true;
}

std::optional<QString> savable_name(const QString &name)
{
    QString trimmed = colors::trimmed(name);
    const qsizetype length = colors::length_in_code_points(trimmed);
    if (length < limits::MIN_NAME_LENGTH || length > limits::MAX_NAME_LENGTH)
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
#ifdef _WIN32
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return links == 0 ? path : QString::fromStdU16String(current.u16string());
#else
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return links == 0 ? path : QString::fromStdU16String(current.u16string());
        if (info.st_uid != ::geteuid() && info.st_uid != 0)
            throw FileError(FOREIGN_LINK);
        std::error_code error;
#endif
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            throw FileError(system_message(error));
        // An absolute target replaces the folder; a relative one is taken from it.
        current = current.parent_path() / target;
    }
    throw FileError(QStringLiteral("The path leads through too many links."));
}

FileVersion file_version(const QString &path)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(native_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        throw FileError(windows_message(error));
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        throw FileError(NOT_A_FILE);
    const HANDLE handle = CreateFileW(native_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw FileError(windows_message(GetLastError()));
    try {
        const FileStamp stamp = stamp_of(handle);
        CloseHandle(handle);
        return stamp;
    } catch (const FileError &) {
        CloseHandle(handle);
        throw;
    }
#else
    struct stat info {};
    if (::lstat(native_path(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError(errno_message(errno));
    }
    if (!S_ISREG(info.st_mode))
        throw FileError(NOT_A_FILE);
    return stamp_of(info);
#endif
}

QString keep_unreadable_copy(const QString &path, const QDateTime &now, Writer &writer)
{
    const QString source = follow_links(path);
    QFile original;
    if (!open_existing(original, source))
        throw FileError(errno_message(ENOENT));
    const Permissions permissions = permissions_of(original);
    QFile target;
    const QString copy = create_kept_copy(target, source, QStringLiteral(".unreadable"), now, &permissions);
    try {
        Output output(target, writer);
        copy_into(original, output);
        flush_to_disk(target);
    } catch (const FileError &) {
        target.close();
        remove_file(copy);
        throw;
    }
    target.close();
    try {
        writer.flush_folder(copy);
    } catch (const FileError &) {
        // The copy is written; only its name might not survive a power loss.
    }
    return file_name(copy);
}

QString keep_conflict_copy(const QString &path, const QString &text, const QDateTime &now, FileVersion *version,
                           Writer &writer)
{
    const QString file = follow_links(path);
    std::optional<Permissions> permissions;
    {
        QFile original;
        try {
            if (open_existing(original, file))
                permissions = permissions_of(original);
        } catch (const FileError &) {
            // Whatever stands there now, the copy gets the defaults for new files.
        }
    }
    QFile target;
    const QString copy = create_kept_copy(target, file, QStringLiteral(".conflict"), now,
                                          permissions ? &*permissions : nullptr);
    try {
        Output(target, writer).write(native_text(text));
        flush_to_disk(target);
        if (version)
            *version = stamp_of(target);
    } catch (const FileError &) {
        target.close();
        remove_file(copy);
        throw;
    }
    target.close();
    try {
        writer.flush_folder(copy);
    } catch (const FileError &) {
    }
    return copy;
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

QString decode_text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FileError(QStringLiteral("The file is not valid UTF-8 text."));
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QString read_text_file(const QString &path, FileVersion *version, Links links)
{
    QFile file;
    open_regular_file(file, path, links);
    if (version)
        *version = stamp_of(file);
    return decode_text(read_all(file));
}

QByteArray read_binary_file(const QString &path)
{
    QFile file;
    open_regular_file(file, path, Links::follow);
    return read_all(file);
}

void write_text_file(const QString &path, const QString &text, Writer &writer)
{
    write_file(path, native_text(text), false, writer);
}

void write_binary_file(const QString &path, const QByteArray &bytes, Writer &writer)
{
    write_file(path, bytes, false, writer);
}

void make_parent_folder(const QString &path)
{
    if (file_name(path).isEmpty())
        throw FileError(NO_FILE_NAME);
    const std::filesystem::path folder = fs_path(follow_links(path)).parent_path();
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw FileError(system_message(error));
}

FileVersion replace_with_backup(const QString &path, const QString &text, const FileVersion *expected, Writer &writer)
{
    return replace(path, text, expected, true, writer);
}

FileVersion replace_file(const QString &path, const QString &text, const FileVersion *expected, Writer &writer)
{
    return replace(path, text, expected, false, writer);
}

void remove_temp_leftover(const QString &state_path)
{
    if (file_name(state_path).isEmpty())
        return;
    QString temp;
    try {
        temp = temp_path(follow_links(state_path));
    } catch (const FileError &) {
        return;
    }
    std::error_code error;
    if (std::filesystem::symlink_status(fs_path(temp), error).type() == std::filesystem::file_type::regular)
        remove_file(temp);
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

std::unique_ptr<QIODevice> Writer::device_for(QFile &) { return nullptr; }

void Writer::flush_folder(const QString &path) { ::flush_folder(path); }

Writer &system_writer()
{
    static Writer writer;
    return writer;
}
