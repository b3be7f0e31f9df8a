// Where the workspace lives, and reading and writing text files safely.
// Nothing here touches widgets: the workbench calls these and reports the outcome.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// A file could not be read or written; message() describes why in one sentence,
// in the system's words where the system gave any.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &description) : std::runtime_error(description.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The --state path when it is non-empty; otherwise LOCALAPPDATA (or the home folder
// when that variable is unset) joined with Quorvane/Hueloft/workspace.json. A
// LOCALAPPDATA that is set but empty gives a path relative to the working folder.
QString resolve_state_path(const std::optional<QString> &state_option);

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

// The palette name as it is written to a file: trimmed, when that leaves 1 to 80
// characters; nothing otherwise.
std::optional<QString> savable_name(const QString &name);

// True when anything (a file, a folder, even a dangling link) stands at path.
bool path_exists(const QString &path);

// Text as stored on disk: UTF-8 without a byte-order mark, each "\n" as the
// platform's line ending (CR LF on Windows).
QByteArray native_text(const QString &text);

// Reads a whole text file as strict UTF-8: invalid bytes are an error, a leading
// byte-order mark stays in the text as U+FEFF, and CR LF or a lone CR become "\n".
// Only the first MAX_TEXT_BYTES are decoded: no document the program reads is
// anywhere near that long, and the text returned is then still long enough for the
// document reader to refuse it as too large. Throws FileError.
inline constexpr qint64 MAX_TEXT_BYTES = 1 << 20;
QString read_text_file(const QString &path);

// Reads the first MAX_TEXT_BYTES bytes of a file as they are. Throws FileError.
QByteArray read_binary_file(const QString &path);

// Writes text straight to path, creating the file or replacing its content. Throws FileError.
void write_text_file(const QString &path, const QString &text);

// Writes bytes straight to path, creating the file or replacing its content. Throws FileError.
void write_binary_file(const QString &path, const QByteArray &bytes);

// Creates the folder that holds path, with every missing folder above it. Throws FileError.
void make_parent_folder(const QString &path);

// Replaces the file at path with text so that the file holds either its old content or
// the new one, never part of one, also after a crash or a power loss:
//   1. when something stands at path, its bytes are copied to the backup sibling
//      (through the temporary sibling, so that a killed process never leaves half a
//      backup; the copy is not flushed: the previous version is on the disk already,
//      in the workspace file itself, until step 3);
//   2. the text is written to the temporary sibling and flushed to the disk;
//   3. the temporary file is moved onto path in one step, replacing it;
//   4. the folder is flushed, so the move itself is on the disk.
// Throws FileError; what the steps before a failure wrote stays.
void replace_with_backup(const QString &path, const QString &text);
