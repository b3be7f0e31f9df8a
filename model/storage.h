// Where the workspace lives, and reading and writing text files safely.
// Nothing here touches widgets: the workbench calls these and reports the outcome.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

class QFile;
class QIODevice;

// A file could not be read or written; message() describes why in one sentence,
// in the system's words where the system gave any.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &description) : std::runtime_error(description.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The file is no longer the version that the caller last read or wrote: another program
// (or a person, or a sync service) changed, replaced or created it meanwhile.
class FileChanged : public FileError {
public:
    FileChanged() : FileError(QStringLiteral("Another program changed the file.")) {}
};

// The file is larger than the program reads (MAX_FILE_BYTES); none of it was decoded.
class FileTooLarge : public FileError {
public:
    FileTooLarge() : FileError(QStringLiteral("The file is larger than 16 MiB.")) {}
};

// Puts the folder's list of names on the disk, so that a move into the folder that holds
// path survives a power loss. Throws FileError.
void flush_folder(const QString &path);

// What the writes below go through. The program writes straight into the files it opens
// and flushes their folders; tests give a writer whose device fails part way through, as
// a full disk does, or whose folder flush fails.
class Writer {
public:
    virtual ~Writer() = default;
    // The device that the bytes for an open file go through; nullptr: the file itself.
    virtual std::unique_ptr<QIODevice> device_for(QFile &file);
    // Puts the folder that holds path on the disk (flush_folder).
    virtual void flush_folder(const QString &path);
};

// The program's writer: straight into the files.
Writer &system_writer();

// The --state path when it is non-empty; otherwise LOCALAPPDATA (or the home folder
// when that variable is unset) joined with Quorvane/Hueloft/workspace.json. A
// LOCALAPPDATA that is set but empty gives a path relative to the working folder.
// When the base folder's name is not valid text (see decodes_exactly), no text names it,
// and the result is empty: such a path can never be read or written.
QString resolve_state_path(const std::optional<QString> &state_option);

// True when bytes that the system gave as a name (an argument, an environment variable)
// decode to a text that gives the same bytes back. A text decoded from other bytes names
// a different file. Always true on Windows, whose names are text already.
bool decodes_exactly(const QByteArray &bytes);

// The final component of a path ("workspace.json" for "a/b/workspace.json").
QString file_name(const QString &path);

// The last suffix of a file name with its dot (".json"), or an empty text when the
// name has none: the last dot counts only when it is neither the first nor the
// last character of the name.
QString last_suffix(const QString &name);

// The sibling of a file with its last suffix replaced ("workspace.json" with
// ".tmp" gives "workspace.tmp"); a name without a suffix gets it appended.
QString sibling_path(const QString &path, const QString &new_suffix);

// The backup and temporary siblings of the workspace file. The temporary file never
// coincides with the workspace file itself (a workspace named "notes.tmp" is written
// through "notes.tmp.tmp").
QString backup_path(const QString &state_path);
QString temp_path(const QString &state_path);

// True when every file that the program keeps beside the workspace file (its backup,
// temporary file, lock and the copies it keeps aside) can have its name in that folder:
// file names have a length limit (255 bytes on most systems).
bool sibling_names_fit(const QString &state_path);

// The palette name as it is written to a file: trimmed, when that leaves 1 to 80
// characters; nothing otherwise.
std::optional<QString> savable_name(const QString &name);

// True when anything (a file, a folder, even a dangling link) stands at path.
bool path_exists(const QString &path);

// What stands at a path once its links are followed: nothing (a dangling link leads
// to nothing), a regular file, or anything else (a folder, a device, a pipe, a loop of links).
enum class PathKind { missing, regular_file, other };
PathKind path_kind(const QString &path);

// The file that path leads to: path itself, or, when it is a symbolic link, the end of
// its chain of links (a relative link counts from the link's own folder). That file
// need not exist. A link is followed only when it belongs to the user or to the
// administrator, as the system itself does in shared folders: another user could point
// it at any file of this user. Throws FileError for such a link and for a chain that
// does not end.
QString follow_links(const QString &path);

// One version of a file on the disk: which file it is (device and file number), its
// size and its modification time. Another program's save, or an edit in place, gives
// another stamp.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const FileStamp &) const = default;
};
// A stamp, or nothing when no file stands at the path.
using FileVersion = std::optional<FileStamp>;

// The version of the file at path, without following a link there (a link, a folder or
// anything else but a regular file throws FileError).
FileVersion file_version(const QString &path);

// Copies the bytes of a file that could not be loaded, unchanged, to a sibling that no
// save ever touches: <stem>.unreadable-YYYYMMDD-HHMMSS<suffix> at the time `now`
// ("workspace.unreadable-20261214-093015.json"), with -2, -3 … after the time when that
// name is taken. Links are followed, and the copy lies beside the file they lead to.
// The copy is a new file (never a link or a file that stood there), has the mode of the
// file it copies, and is flushed to the disk. Returns the copy's file name. Throws
// FileError, and then leaves no copy behind.
QString keep_unreadable_copy(const QString &path, const QDateTime &now, Writer &writer = system_writer());

// Writes text to a new sibling of the file that path leads to, named
// <stem>.conflict-YYYYMMDD-HHMMSS<suffix> (with -2, -3 … when taken), for a document that
// must not replace the file because another program changed it. The copy has the mode of
// that file when it exists and is flushed to the disk. Returns the copy's path and sets
// *version to its version. Throws FileError, and then leaves no copy behind.
QString keep_conflict_copy(const QString &path, const QString &text, const QDateTime &now, FileVersion *version,
                           Writer &writer = system_writer());

// Text as stored on disk: UTF-8 without a byte-order mark, each "\n" as the
// platform's line ending (CR LF on Windows).
QByteArray native_text(const QString &text);

// Files are read whole, up to this size; a larger file is refused, never cut.
inline constexpr qint64 MAX_FILE_BYTES = qint64(16) << 20;

// Bytes as strict UTF-8 text: invalid bytes are an error, a leading byte-order mark stays
// in the text as U+FEFF, and CR LF or a lone CR become "\n". Throws FileError.
QString decode_text(const QByteArray &bytes);

// Whether a read follows a symbolic link at the path itself.
enum class Links { follow, refuse };

// Reads a whole text file (see decode_text). Only a regular file is read: anything else
// is an error at once, without waiting for a pipe's writer. A file larger than
// MAX_FILE_BYTES throws FileTooLarge. When version is given, it receives the version of
// the file that was read, also when its bytes are no valid text. Throws FileError.
QString read_text_file(const QString &path, FileVersion *version = nullptr, Links links = Links::follow);

// Reads a whole file as it is; as read_text_file, only a regular file of at most
// MAX_FILE_BYTES. Throws FileError.
QByteArray read_binary_file(const QString &path);

// Writes text straight to path, creating the file or replacing its content. Only a
// regular file (or nothing) may stand at path, and the write never waits for a pipe's
// reader. Throws FileError.
void write_text_file(const QString &path, const QString &text, Writer &writer = system_writer());

// Writes bytes straight to path, as write_text_file. Throws FileError.
void write_binary_file(const QString &path, const QByteArray &bytes, Writer &writer = system_writer());

// Creates the folder that holds the file path leads to (see follow_links), with every
// missing folder above it. Throws FileError.
void make_parent_folder(const QString &path);


// Replaces the file at path with text so that the file holds either its old content or
// the new one, never part of one, also after a crash or a power loss. A symbolic link
// stays a link: the file it leads to (see follow_links) is replaced, through siblings
// beside that file. Only a regular file that the user may write is replaced, and only a
// regular file, a link or nothing may stand where the siblings go; anything else fails
// before anything is written.
//   0. when expected is given, the file must still be that version (a file that has gone
//      meanwhile is no conflict: nothing of it can be lost); otherwise FileChanged is
//      thrown and nothing is written;
//   1. when something stands at path, its bytes are copied to the backup sibling, through
//      the temporary sibling, flushed to the disk, and moved onto the backup in one step;
//   2. the text is written to the temporary sibling and flushed to the disk;
//   3. the temporary file is moved onto path in one step, replacing it;
//   4. the folder is flushed, so the move itself is on the disk; this is done as well
//      as the system allows, and its failure does not fail the replacement, which is
//      complete with step 3.
// The temporary file is always a new file: whatever stands at its name is removed first,
// and a name taken again before the file is made fails the save, so that no link there
// is ever followed and no file truncated. The new file and the backup get the mode (and,
// where the system allows, the group) of the file they copy or replace.
// Returns the version of the new file. Throws FileError; what the steps before a failure
// wrote stays.
FileVersion replace_with_backup(const QString &path, const QString &text, const FileVersion *expected = nullptr,
                                Writer &writer = system_writer());

// As replace_with_backup, without the backup: for the copies the program keeps aside.
FileVersion replace_file(const QString &path, const QString &text, const FileVersion *expected = nullptr,
                         Writer &writer = system_writer());

// Removes the temporary sibling that a save cut short (a killed program) left beside the
// file that path leads to. Only a regular file is removed. For the program that holds
// the workspace's lock: nobody else saves there.
void remove_temp_leftover(const QString &state_path);
