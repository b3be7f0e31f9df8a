// The workspace file: where it lies, how it is written and read, and how the
// workbench loads, saves and closes around it.
#include "model/storage.h"
#include "other_user.h"
#include "workbench_fixture.h"

#include "hueloft/platform/session_end.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <functional>
#include <vector>
#ifndef _WIN32
#include <csignal>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// Tests pin down how the workspace path and its sibling names (backup, temporary file, unreadable
// and conflict copies) are derived, how text files are encoded and decoded, and how
// replace_with_backup swaps a file while keeping the previous bytes. WorkbenchTest cases arrange
// the folder first and then call make(), because the load happens while the workbench is built.
// They then drive set_name, save_state and close, and compare the files byte for byte. The
// fixture's writer, wrapped for one scope by FullDisk or FailingFolderFlush, injects disk
// failures, and dialogs holds scripted answers to close's question. The status strings are
// compared exactly, so any change to the product's wording must be made here too.
const QString LOAD_FAILED = QStringLiteral(
    "Saved workspace could not be loaded. Original file is preserved until you save a new workspace.");
const QString NAME_REFUSED = QStringLiteral("Use a palette name of 1–80 characters to save.");
const QString SAVE_FAILED = QStringLiteral("Workspace could not be saved. Export a JSON copy to another folder.");
const Rgb START_COLOR{139, 232, 216};

// Builds the exact bytes a save is expected to leave on disk: the encoded workspace text passed
// through native_text, the same conversion write_text_file applies to line endings.
QByteArray document(const QString &name, const Palette &palette, const Rgb &selected)
{
    return native_text(colors::encode_workspace(name, palette, selected));
}

// Sets or unsets an environment variable for one scope.
class EnvironmentGuard {
public:
    // Both whether the variable was set and its old value are recorded, because an unset variable
    // and one set to the empty string resolve to different paths (see
    // localAppDataSetEmptyOrUnset).
    explicit EnvironmentGuard(const char *name) : name(name), was_set(qEnvironmentVariableIsSet(name)),
                                                  old(qgetenv(name)) {}
    ~EnvironmentGuard()
    {
        // Restores the earlier state exactly: a variable that was unset is removed again rather
        // than left set to an empty value.
        if (was_set)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    // The caller's pointer is kept as it is, so it must outlive the guard; every use here passes a
    // string literal.
    const char *name;
    bool was_set;
    QByteArray old;
};

// The status after a failed load whose file was copied aside, and the copy's name.
const QRegularExpression KEPT(QRegularExpression::anchoredPattern(
    QRegularExpression::escape(LOAD_FAILED)
    + QStringLiteral(" A copy is kept as (workspace\\.unreadable-\\d{8}-\\d{6}(-\\d+)?\\.json)\\.")));

// Returns only the bare file name from group 1, for example "workspace.unreadable-<8 digits>-<6
// digits>.json" with an optional "-N", which the tests join with dir.filePath. Any other status
// gives an empty string, including plain LOAD_FAILED when no copy could be made.
QString kept_copy(const QString &status)
{
    const QRegularExpressionMatch match = KEPT.match(status);
    return match.hasMatch() ? match.captured(1) : QString();
}

#ifndef _WIN32
// Makes a named pipe readable and writable only by the owner. On failure it returns false and
// leaves errno set, which the special-files test reads to tell a missing privilege from a real
// error.
bool make_fifo(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Uses lstat so a link is judged by itself and not by what it leads to. The "link to a pipe" row
// can then check the link and the pipe separately.
bool is_fifo(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}
#endif


}  // namespace

// ---- path resolution and sibling names ----

TEST(SiblingPath, replacesTheLastSuffixOfTheFileName)
{
    // One file name, with the backup and temporary names expected beside it.
    struct Row {
        const char *path, *backup, *temp;
    };
    // Only the last suffix of the file name is replaced: "notes.txt" loses ".txt" and gains
    // ".previous.json". A leading dot (".workspace") is not a suffix, dots in folder names
    // ("v1.2", "a.b") are ignored, and a name ending in a dot keeps that dot, which gives
    // "state..tmp".
    const Row rows[] = {
        {"workspace.json", "workspace.previous.json", "workspace.tmp"},
        {"palette.final.json", "palette.final.previous.json", "palette.final.tmp"},
        {"notes.txt", "notes.previous.json", "notes.tmp"},
        {"workspace", "workspace.previous.json", "workspace.tmp"},
        {".workspace", ".workspace.previous.json", ".workspace.tmp"},
        {"state.", "state..previous.json", "state..tmp"},
        {"/data/v1.2/workspace", "/data/v1.2/workspace.previous.json", "/data/v1.2/workspace.tmp"},
        {"a.b/.hidden.json", "a.b/.hidden.previous.json", "a.b/.hidden.tmp"},
    };
    // Each row checks the general sibling_path and both named helpers, so all three must agree on
    // every row.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(sibling_path(row.path, ".previous.json"), QString::fromUtf8(row.backup));
        EXPECT_EQ(sibling_path(row.path, ".tmp"), QString::fromUtf8(row.temp));
        EXPECT_EQ(backup_path(row.path), QString::fromUtf8(row.backup));
        EXPECT_EQ(temp_path(row.path), QString::fromUtf8(row.temp));
    }
}

// Replacing ".tmp" in "notes.tmp" would give the workspace's own name. temp_path therefore appends
// instead, also for the upper-case ".TMP", while backup_path still replaces the suffix.
TEST(SiblingPath, temporaryFileNeverIsTheWorkspaceItself)
{
    EXPECT_EQ(sibling_path("dir/notes.tmp", ".tmp"), "dir/notes.tmp");
    EXPECT_EQ(temp_path("dir/notes.tmp"), "dir/notes.tmp.tmp");
    EXPECT_EQ(temp_path("dir/notes.TMP"), "dir/notes.TMP.tmp");
    EXPECT_EQ(backup_path("dir/notes.tmp"), "dir/notes.previous.json");
}

// A non-empty option is returned verbatim, with relative paths left relative and spaces kept. An
// empty QString falls back exactly as std::nullopt does.
TEST(ResolveStatePath, stateOptionWinsWhenNotEmpty)
{
    // The guard restores LOCALAPPDATA after the test, even though the test changes it.
    EnvironmentGuard guard("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", "/somewhere");
    EXPECT_EQ(resolve_state_path(QStringLiteral("rel/my state.json")), "rel/my state.json");
    EXPECT_EQ(resolve_state_path(QStringLiteral("/abs/x")), "/abs/x");
    EXPECT_EQ(resolve_state_path(QString()), "/somewhere/Quorvane/Hueloft/workspace.json");
    EXPECT_EQ(resolve_state_path(std::nullopt), "/somewhere/Quorvane/Hueloft/workspace.json");
}

// Three cases in turn: the variable set, set but empty, and unset.
TEST(ResolveStatePath, localAppDataSetEmptyOrUnset)
{
    EnvironmentGuard guard("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", "/var/lad");
    EXPECT_EQ(resolve_state_path(std::nullopt), "/var/lad/Quorvane/Hueloft/workspace.json");
    qputenv("LOCALAPPDATA", "");
    // A variable that is set but empty is joined as an empty prefix, which gives a relative path;
    // the home folder is not used.
    EXPECT_EQ(resolve_state_path(std::nullopt), "Quorvane/Hueloft/workspace.json");
    qunsetenv("LOCALAPPDATA");
    // Only when the variable is missing does the home folder become the base.
    EXPECT_EQ(resolve_state_path(std::nullopt), QDir::homePath() + "/Quorvane/Hueloft/workspace.json");
}

// ---- reading and writing text files ----

TEST(TextFiles, writtenAsUtf8WithoutMarkAndNativeLineEndings)
{
    // QTemporaryDir removes its folder and everything in it when it leaves scope, so no test
    // leaves files behind.
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    // The text holds an accented letter and a character outside the Basic Multilingual Plane, so
    // the four-byte form of UTF-8 is exercised too.
    write_text_file(path, QStringLiteral("a\nCaf\u00e9 \U0001F3A8\n"));
#ifdef _WIN32
    // On Windows each "\n" becomes "\r\n" in the file; no byte-order mark is written at the start.
    EXPECT_EQ(read_bytes(path), QByteArray("a\r\nCaf\xc3\xa9 \xf0\x9f\x8e\xa8\r\n"));
#else
    EXPECT_EQ(read_bytes(path), QByteArray("a\nCaf\xc3\xa9 \xf0\x9f\x8e\xa8\n"));
#endif
    // Reading turns the native endings back into "\n", so the text survives a write and a read
    // unchanged.
    EXPECT_EQ(read_text_file(path), QStringLiteral("a\nCaf\u00e9 \U0001F3A8\n"));
}

TEST(TextFiles, readAcceptsAnyLineEndingAndKeepsTheByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    // A lone "\r", "\r\n" and "\n" all become "\n"; the final line without an ending stays as it
    // is.
    write_bytes(path, "a\r\nb\rc\nd");
    EXPECT_EQ(read_text_file(path), "a\nb\nc\nd");
    // The byte-order mark is not stripped but arrives as U+FEFF. This is why a workspace saved
    // with one is refused later by the JSON reader.
    write_bytes(path, "\xef\xbb\xbf{}");
    EXPECT_EQ(read_text_file(path), QStringLiteral("\uFEFF{}"));
}

TEST(TextFiles, invalidUtf8IsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.txt");
    // Each row is a different way for bytes to fail UTF-8 decoding; every one must give the same
    // message.
    const QByteArray rows[] = {
        "\xff{}",            // never a UTF-8 byte
        "{}\xe2\x82",        // cut short at the end
        "\xc0\xaf",          // overlong
        "\xed\xa0\x80",      // an encoded surrogate
        "{\"a\": \"\x80\"}",  // a lone continuation byte
    };
    for (const QByteArray &bytes : rows) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        write_bytes(path, bytes);
        // A try/catch is used instead of EXPECT_THROW so that the message can be checked as well.
        try {
            read_text_file(path);
            ADD_FAILURE() << "no error";
        } catch (const FileError &error) {
            EXPECT_EQ(error.message(), "The file is not valid UTF-8 text.");
        }
    }
}

TEST(TextFiles, unreadablePathsGiveTheSystemsDescription)
{
    QTemporaryDir dir;
    // A missing file and a folder both throw FileError.
    EXPECT_THROW(read_text_file(dir.filePath("missing.json")), FileError);
    EXPECT_THROW(read_text_file(dir.path()), FileError);
    try {
        read_text_file(dir.filePath("missing.json"));
    } catch (const FileError &error) {
        // The message comes from the system and differs between platforms, so the test only
        // requires that it is not empty.
        EXPECT_FALSE(error.message().isEmpty());
    }
}

// A file is read whole or not at all: up to 16 MiB it is decoded (and the workspace reader
// refuses a document that long), beyond that it is refused before anything is decoded.
TEST(TextFiles, readWholeUpTo16MiBAndRefusedBeyond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.json");
    // 3 << 20 is 3145728 spaces, followed by three bytes that form one character. The decoded text
    // therefore has 3145729 units, and the last of them is that character.
    write_bytes(path, QByteArray(3 << 20, ' ') + "\xe2\x82\xac");
    const QString text = read_text_file(path);
    EXPECT_EQ(text.size(), (3 << 20) + 1);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\u20ac")));
    try {
        // read_text_file accepted the 3 MiB text, but the workspace decoder has a lower limit of
        // its own and refuses it with a ValueError.
        colors::decode_workspace(text);
        ADD_FAILURE() << "accepted";
    } catch (const colors::ValueError &error) {
        EXPECT_EQ(error.message(), "The workspace file is too large.");
    }
    // Exactly MAX_FILE_BYTES is read whole; one byte more is refused with FileTooLarge by both the
    // binary and the text reader.
    write_bytes(path, QByteArray(MAX_FILE_BYTES, 'x'));
    EXPECT_EQ(read_binary_file(path).size(), MAX_FILE_BYTES);
    write_bytes(path, QByteArray(MAX_FILE_BYTES + 1, 'x'));
    EXPECT_THROW(read_binary_file(path), FileTooLarge);
    EXPECT_THROW(read_text_file(path), FileTooLarge);
}

TEST(ReplaceWithBackup, backupHoldsThePreviousBytesAndNoTemporaryFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("workspace.json");
    // The first save has no previous file to copy, so no backup is made.
    replace_with_backup(path, "first\n");
    EXPECT_EQ(read_bytes(path), native_text("first\n"));
    EXPECT_FALSE(QFile::exists(backup_path(path)));
    // Bytes that are not valid text, and a Windows line ending, go into the backup as they are:
    // the backup is a byte copy.
    write_bytes(path, "odd \xff bytes\r\n");  // copied as they are, never decoded
    replace_with_backup(path, "second");
    // "second" has no line ending, so native_text is not needed to compare it.
    EXPECT_EQ(read_bytes(path), "second");
    EXPECT_EQ(read_bytes(backup_path(path)), "odd \xff bytes\r\n");
    // A successful replace leaves no temporary file behind.
    EXPECT_FALSE(QFile::exists(temp_path(path)));
}

TEST(ReplaceWithBackup, pathWithoutFileNameIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    // The trailing slash leaves the path without a file name.
    const QString path = dir.filePath("sub/");
    EXPECT_THROW(make_parent_folder(path), FileError);
    EXPECT_THROW(replace_with_backup(path, "x"), FileError);
    // Neither call created the "sub" folder, so the refusal comes before any folder is made.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("sub")));
}

// ---- loading ----

TEST_F(WorkbenchTest, missingFileChangesNothing)
{
    // With no file, the load reports nothing, keeps the defaults, creates no file and schedules no
    // save.
    EXPECT_EQ(hueloft->status(), START_STATUS);
    EXPECT_EQ(hueloft->name(), DEFAULT_NAME);
    EXPECT_EQ(hueloft->rgb(), START_COLOR);
    EXPECT_FALSE(QFileInfo::exists(state_file()));
    EXPECT_FALSE(hueloft->pending_save().isActive());
}

TEST_F(WorkbenchTest, saveThenLoad_roundTripsOddNames)
{
    // Exactly 80 characters is the upper bound of the accepted range.
    const QString eighty = QString(80, u'x');
    struct Row {
        QString name, saved;
    };
    // Each row gives a name as typed and as saved. Spaces and tabs at the ends are trimmed, so the
    // padded 80-character name still fits, while a tab inside a name is kept.
    const Row rows[] = {
        {QStringLiteral("  padded  "), QStringLiteral("padded")},
        {QStringLiteral("   ") + eighty + QStringLiteral("\t "), eighty},
        {QStringLiteral("\U0001F3A8 Ateli\u00e9r \U0001D11E"), QStringLiteral("\U0001F3A8 Ateli\u00e9r \U0001D11E")},
        {QStringLiteral("Caf\u00e9\t\U0001F3A8"), QStringLiteral("Caf\u00e9\t\U0001F3A8")},
        {QStringLiteral("quote \" back\\slash"), QStringLiteral("quote \" back\\slash")},
    };
    // A duplicate swatch ({1, 2, 3} twice) must survive, so the palette is saved as a list and not
    // as a set.
    const Palette palette{{0, 0, 0}, {255, 255, 255}, {1, 2, 3}, {1, 2, 3}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Each row starts from a fresh workbench, which loads the file left by the row before;
        // set_colors and the setters then overwrite it.
        make();
        set_colors(*hueloft, palette);
        hueloft->set_name(row.name);
        hueloft->set_rgb(Rgb{128, 128, 128});
        ASSERT_TRUE(hueloft->save_state());
        // The name field keeps the untrimmed text; only the document on disk holds the trimmed
        // name.
        EXPECT_EQ(hueloft->name(), row.name);  // the field keeps its spaces
        EXPECT_EQ(read_bytes(state_file()), document(row.saved, palette, Rgb{128, 128, 128}));

        // A second make() reloads the file just written, which tests the round trip.
        make();
        EXPECT_EQ(hueloft->name(), row.saved);
        EXPECT_EQ(hueloft->colors(), palette);
        EXPECT_EQ(hueloft->rgb(), (Rgb{128, 128, 128}));
        // For a gray, hue and saturation are 0 and value is 128 / 255, about 0.502, so the load
        // derives them from the color.
        EXPECT_EQ(hueloft->h(), 0);  // a gray: hue, saturation and value come from the color
        EXPECT_EQ(hueloft->s(), 0);
        EXPECT_DOUBLE_EQ(hueloft->v(), 128 / 255.0);
        // A load selects no swatch and records nothing to undo.
        EXPECT_FALSE(hueloft->selected_index().has_value());
        EXPECT_TRUE(hueloft->undo_stack().empty());
        EXPECT_EQ(hueloft->status(), START_STATUS);
        EXPECT_FALSE(hueloft->pending_save().isActive());
    }
}

TEST_F(WorkbenchTest, loadOfRejectedFile_keepsDefaultsAndTheFile)
{
    // A valid document, used only as the body behind a byte-order mark in the second row.
    const Palette palette{{1, 2, 3}};
    const QByteArray good = document("Kept", palette, palette[0]);
    struct Row {
        const char *what;
        QByteArray bytes;
    };
    // Every row must be refused, copied aside under an unreadable name, and left in place.
    const Row rows[] = {
        {"invalid UTF-8", "{\"format\": \"hueloft-v1\", \"name\": \"\xff\", \"colors\": [\"#000000\"]}"},
        {"byte-order mark", "\xef\xbb\xbf" + good},
        {"not JSON", "not json"},
        {"empty", ""},
        {"wrong format", "{\"format\": \"other\", \"colors\": [\"#000000\"]}"},
        {"too many colors", "{\"format\": \"hueloft-v1\", \"colors\": [" + QByteArray("\"#000000\",").repeated(128)
                                + "\"#000000\"]}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        write_bytes(state_file(), row.bytes);
        make();
        // The status names the copy; an empty result means no copy sentence was given.
        const QString copy = kept_copy(hueloft->status());
        ASSERT_FALSE(copy.isEmpty()) << hueloft->status().toStdString();
        // The copy holds the rejected bytes exactly, with nothing decoded or cleaned.
        EXPECT_EQ(read_bytes(dir.filePath(copy)), row.bytes);
        // The copy is removed so that each row starts without an earlier row's copy.
        EXPECT_TRUE(QFile::remove(dir.filePath(copy)));
        EXPECT_EQ(hueloft->name(), DEFAULT_NAME);
        EXPECT_EQ(hueloft->rgb(), START_COLOR);
        // The defaults are kept: the five default swatches.
        EXPECT_EQ(hueloft->colors().size(), 5u);
        EXPECT_FALSE(hueloft->pending_save().isActive());
        // The load leaves the original untouched and makes no backup.
        EXPECT_EQ(read_bytes(state_file()), row.bytes);
        EXPECT_FALSE(QFileInfo::exists(backup_path(state_file())));
    }
}

// A valid workspace that an editor saved with a byte-order mark is refused; the saves that
// follow without the user's say (closing, then a click at the next start) replace the
// file and its backup, but the copy kept at the start still holds all 40 swatches.
TEST_F(WorkbenchTest, unreadableWorkspace_survivesTheSavesThatFollow)
{
    // Forty distinct swatches: red climbs in steps of 6 to 234 while green falls from 255 to 216.
    Palette forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back(Rgb{i * 6, 255 - i, 100});
    // The byte-order mark alone makes this otherwise valid document unreadable.
    const QByteArray original = "\xef\xbb\xbf" + document("Months of work", forty, forty[0]);
    write_bytes(state_file(), original);
    make();
    const QString copy = kept_copy(hueloft->status());
    ASSERT_FALSE(copy.isEmpty()) << hueloft->status().toStdString();
    // Closing saves the defaults over the file, so the backup now holds the original.
    ASSERT_TRUE(hueloft->close());
    // The second start loads the defaults written at close, and the click is followed by a save.
    // The backup then rotates to close's document and the original leaves both file and backup.
    make();
    hueloft->select_swatch(0);
    ASSERT_TRUE(hueloft->save_state());
    EXPECT_NE(read_bytes(backup_path(state_file())), original);
    // Only the copy kept at the first start still holds the forty swatches.
    EXPECT_EQ(read_bytes(dir.filePath(copy)), original);
    // The second start loaded without trouble, so exactly one unreadable copy exists.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files), QStringList{copy});
}

// The copy's name comes from the given time. Further copies made at the same second get "-2", "-3"
// and so on, and an existing copy is never overwritten.
TEST(KeepUnreadableCopy, namesTheCopyAfterTheTimeAndNeverReplacesOne)
{
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 15));
    struct Row {
        // A workspace file name and the three copy names expected for three calls.
        const char *file, *copies[3];
    };
    // A ".json" suffix stays last, after the inserted part. A name without a suffix, or with only
    // a leading dot, gets no suffix at all.
    const Row rows[] = {
        {"workspace.json",
         {"workspace.unreadable-20261214-093015.json", "workspace.unreadable-20261214-093015-2.json",
          "workspace.unreadable-20261214-093015-3.json"}},
        {"palette.final.json",
         {"palette.final.unreadable-20261214-093015.json", "palette.final.unreadable-20261214-093015-2.json",
          "palette.final.unreadable-20261214-093015-3.json"}},
        {"workspace",
         {"workspace.unreadable-20261214-093015", "workspace.unreadable-20261214-093015-2",
          "workspace.unreadable-20261214-093015-3"}},
        {".workspace",
         {".workspace.unreadable-20261214-093015", ".workspace.unreadable-20261214-093015-2",
          ".workspace.unreadable-20261214-093015-3"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = dir.filePath(QString::fromLatin1(row.file));
        for (int i = 0; i < 3; ++i) {
            // Each version differs and holds an invalid byte and a Windows line ending, so a copy
            // that decoded the text or wrote over an earlier copy would show it.
            const QByteArray bytes = "version " + QByteArray::number(i) + " \xff\r\n";
            write_bytes(path, bytes);
            EXPECT_EQ(keep_unreadable_copy(path, when), QString::fromLatin1(row.copies[i]));
            EXPECT_EQ(read_bytes(dir.filePath(QString::fromLatin1(row.copies[i]))), bytes);
        }
        // After all three calls the first copy still holds version 0.
        EXPECT_EQ(read_bytes(dir.filePath(QString::fromLatin1(row.copies[0]))), "version 0 \xff\r\n");
    }
}

// When the copy cannot be written (here a disk with no room), nothing may replace the
// file in this run: every save fails, and closing asks.
TEST_F(WorkbenchTest, unreadableWorkspaceThatCannotBeCopied_isNeverReplaced)
{
    // Sixty swatches behind a byte-order mark.
    const QByteArray original = "\xef\xbb\xbf" + document("Kept", Palette(60, Rgb{1, 2, 3}), Rgb{1, 2, 3});
    write_bytes(state_file(), original);
    {
        // The limit holds only while make() runs, so only the copy fails. After the scope the disk
        // has room, yet every save below still fails: the refusal lasts for the rest of the run
        // and does not depend on the disk.
        FullDisk limit(*writer, 64);
        make();
    }
    // The status is exactly the load message, without the copy sentence.
    EXPECT_EQ(hueloft->status(), LOAD_FAILED);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files).isEmpty());
    hueloft->set_name("Other");
    // The save is refused although the disk now has room.
    EXPECT_FALSE(hueloft->save_state());
    EXPECT_EQ(hueloft->status(), SAVE_FAILED);
    // Close must ask, because nothing could be saved; the scripted answer is "no".
    dialogs->answers = {false};
    EXPECT_FALSE(hueloft->close());
    EXPECT_EQ(dialogs->requests.size(), 1u);
    // The file keeps its original bytes and no backup was made.
    EXPECT_EQ(read_bytes(state_file()), original);
    EXPECT_FALSE(QFileInfo::exists(backup_path(state_file())));
}

TEST_F(WorkbenchTest, loadOfFolderAtThePath_keepsDefaults)
{
    // A folder at the workspace path is a failed load without a copy, and the folder stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir("workspace.json"));
    make();
    EXPECT_EQ(hueloft->status(), LOAD_FAILED);
    EXPECT_EQ(hueloft->name(), DEFAULT_NAME);
    EXPECT_TRUE(QFileInfo(state_file()).isDir());
}

TEST_F(WorkbenchTest, loadAcceptsWindowsLineEndings)
{
    const Palette palette{{10, 20, 30}, {40, 50, 60}};
    // toUtf8 is used instead of native_text so that "\r\n" endings are produced on every platform.
    QByteArray bytes = colors::encode_workspace("Crlf", palette, palette[1]).toUtf8();
    // QByteArray::replace changes bytes in place and returns it, so the converted bytes are the
    // ones written.
    write_bytes(state_file(), bytes.replace("\n", "\r\n"));
    make();
    EXPECT_EQ(hueloft->name(), "Crlf");
    EXPECT_EQ(hueloft->colors(), palette);
    EXPECT_EQ(hueloft->rgb(), palette[1]);
}

TEST_F(WorkbenchTest, backupSequenceAfterAFailedLoad)
{
    // A byte-order mark followed by broken JSON.
    const QByteArray rejected = "\xef\xbb\xbf{ rejected";
    write_bytes(state_file(), rejected);
    make();
    ASSERT_FALSE(kept_copy(hueloft->status()).isEmpty()) << hueloft->status().toStdString();
    const QString load_status = hueloft->status();

    // The first save after a failed load moves the rejected bytes into the backup, so they now
    // exist both there and in the kept copy.
    ASSERT_TRUE(hueloft->save_state());
    const QByteArray first = read_bytes(state_file());
    EXPECT_EQ(first, document(DEFAULT_NAME, hueloft->colors(), START_COLOR));
    EXPECT_EQ(read_bytes(backup_path(state_file())), rejected);
    // The load message stays in place; a successful save does not clear it.
    EXPECT_EQ(hueloft->status(), load_status);  // a successful save reports nothing

    hueloft->set_name("Second");
    ASSERT_TRUE(hueloft->save_state());
    EXPECT_EQ(read_bytes(backup_path(state_file())), first);

    // A save without a change still writes, so the backup becomes equal to the file.
    ASSERT_TRUE(hueloft->save_state());  // no change between two saves
    EXPECT_EQ(read_bytes(backup_path(state_file())), read_bytes(state_file()));
    // Three saves left no temporary file.
    EXPECT_FALSE(QFileInfo::exists(temp_path(state_file())));
}

// ---- saving ----

TEST_F(WorkbenchTest, nameOutOfRange_refusesToSaveAndTouchesNothing)
{
    // Rejected names: empty; blanks only, including the ideographic space U+3000 and a tab, which
    // trimming removes; 81 characters; and 81 characters with padding, still 81 after trimming.
    const QString rows[] = {QString(), QStringLiteral("   "), QStringLiteral("\u3000\t"), QString(81, u'n'),
                            QStringLiteral(" ") + QString(81, u'n') + QStringLiteral(" ")};
    for (const QString &bad : rows) {
        SCOPED_TRACE(bad.toStdString());
        // A path into a folder that does not exist, so the test can see whether the refusal
        // happens before any folder is made.
        hueloft->workspace().set_path(dir.filePath("not yet/workspace.json"));
        hueloft->set_name(bad);
        EXPECT_FALSE(hueloft->save_state());
        EXPECT_EQ(hueloft->status(), NAME_REFUSED);
        // The refused name stays in the field for the user to correct.
        EXPECT_EQ(hueloft->name(), bad);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("not yet")));
    }
}

TEST_F(WorkbenchTest, savesIntoMissingFolders)
{
    // Several missing folders, with a space and a non-ASCII letter, are all created by the save.
    hueloft->workspace().set_path(dir.filePath("a/b c/\u00e9/workspace.json"));
    ASSERT_TRUE(hueloft->save_state());
    EXPECT_EQ(read_bytes(hueloft->state_path()), document(DEFAULT_NAME, hueloft->colors(), START_COLOR));
}

// Each row sets up a failure; the save must report it and leave the workspace file alone.
TEST_F(WorkbenchTest, fileErrorsWhileSaving_reportAndLoseNothing)
{
    // The document written before each row where old_file is set; it must still be there after the
    // failed saves.
    const Palette old_palette{{1, 1, 1}};
    const QByteArray old = document("Old", old_palette, old_palette[0]);
    // 128 swatches, so the new document clearly differs from the old one.
    Palette big(128, Rgb{200, 100, 50});
    struct Row {
        const char *what;
        std::function<void()> arrange;
        // The workspace path used for the row; the blocker row does not use state_file().
        QString state;
        // Whether an old file exists whose bytes must survive; otherwise the test checks that no
        // regular file appeared at the path.
        bool old_file;
    };
    // "blocker" will be a file, so the folders "blocker/sub" cannot be made.
    const QString blocked = dir.filePath("blocker/sub/workspace.json");
    const Row rows[] = {
        {"a file where the folder must be", [&] { write_bytes(dir.filePath("blocker"), "I am a file"); },
         blocked, false},
        {"a folder where the backup must be", [&] { QDir(dir.path()).mkdir("workspace.previous.json"); },
         state_file(), true},
        {"a folder where the temporary file must be", [&] { QDir(dir.path()).mkdir("workspace.tmp"); },
         state_file(), true},
        {"a folder where the workspace file must be", [&] { QDir(dir.path()).mkdir("workspace.json"); },
         state_file(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The folder is emptied between rows, because each row leaves a file or folder in the way.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        if (row.old_file)
            write_bytes(state_file(), old);
        row.arrange();
        make();
        // The path is set after make(), so the load itself used state_file().
        hueloft->workspace().set_path(row.state);
        set_colors(*hueloft, big);
        hueloft->set_name("New");

        EXPECT_FALSE(hueloft->save_state());
        EXPECT_EQ(hueloft->status(), SAVE_FAILED);
        // A failed save keeps the palette and the name in memory for another try.
        EXPECT_EQ(hueloft->colors(), big);
        EXPECT_EQ(hueloft->name(), "New");
        if (row.old_file)
            EXPECT_EQ(read_bytes(state_file()), old);
        else
            EXPECT_FALSE(QFileInfo(row.state).isFile());
        // A second save fails the same way; nothing marked the first failure as done.
        EXPECT_FALSE(hueloft->save_state());  // and again on every save
        EXPECT_EQ(hueloft->status(), SAVE_FAILED);
    }
}

TEST_F(WorkbenchTest, fullDiskWhileSaving_keepsTheWorkspaceFile)
{
    const Palette small{{1, 1, 1}};
    const QByteArray old = document("Old", small, small[0]);
    write_bytes(state_file(), old);
    make();
    ASSERT_EQ(hueloft->name(), "Old");
    set_colors(*hueloft, Palette(128, Rgb{200, 100, 50}));
    {
        // Room for the backup copy, none for the new 128-color document.
        FullDisk limit(*writer, 1024);
        EXPECT_FALSE(hueloft->save_state());
    }
    EXPECT_EQ(hueloft->status(), SAVE_FAILED);
    // The workspace still holds the old document, and the backup holds a copy of it.
    EXPECT_EQ(read_bytes(state_file()), old);
    EXPECT_EQ(read_bytes(backup_path(state_file())), old);
    EXPECT_EQ(hueloft->colors().size(), 128u);
    {
        // At 16 bytes even the backup copy fails, and still the workspace file is kept.
        FullDisk limit(*writer, 16);  // not even room for the backup
        EXPECT_FALSE(hueloft->save_state());
    }
    EXPECT_EQ(read_bytes(state_file()), old);
    // Once the limit's scope has ended, the same save succeeds. The name is still "Old", because
    // only the colors changed.
    EXPECT_TRUE(hueloft->save_state());  // the disk has room again
    EXPECT_EQ(read_bytes(state_file()), document("Old", hueloft->colors(), hueloft->rgb()));
}

// ---- the debounce ----

TEST_F(WorkbenchTest, twentyChanges_oneSaveAfterTheLast)
{
    // Nothing is scheduled before the first change.
    EXPECT_FALSE(hueloft->pending_save().isActive());
    // Each change restarts the single-shot timer instead of adding another one.
    for (int i = 0; i < 20; ++i)
        hueloft->set_name(QStringLiteral("Name %1").arg(i));
    EXPECT_TRUE(hueloft->pending_save().isActive());
    EXPECT_TRUE(hueloft->pending_save().isSingleShot());
    EXPECT_EQ(hueloft->pending_save().interval(), SAVE_DELAY_MS);
    // More than SAVE_DELAY_MS minus 100 ms remains, so the timer was restarted by the last change
    // and not only by the first; 100 ms allows for slow machines.
    EXPECT_GT(hueloft->pending_save().remainingTime(), SAVE_DELAY_MS - 100);
    // Nothing is written before the timer fires.
    EXPECT_FALSE(QFileInfo::exists(state_file()));

    // save_soon only restarts the timer as well.
    for (int i = 0; i < 20; ++i)
        hueloft->save_soon();
    EXPECT_TRUE(hueloft->pending_save().isActive());
    EXPECT_FALSE(QFileInfo::exists(state_file()));

    // What the timer runs when it fires.
    hueloft->pending_save().stop();
    // The timer is stopped first so it cannot fire a second save later; the file holds the last of
    // the twenty names.
    ASSERT_TRUE(hueloft->save_state());
    EXPECT_EQ(read_bytes(state_file()), document("Name 19", hueloft->colors(), hueloft->rgb()));
}

TEST_F(WorkbenchTest, blankNameMessageAppearsWhenTheScheduledSaveRuns)
{
    // Even a blank name schedules a save; the message waits until that save runs.
    hueloft->set_name("  ");
    EXPECT_TRUE(hueloft->pending_save().isActive());
    EXPECT_EQ(hueloft->status(), START_STATUS);
    // The result is ignored, because only the status matters here.
    hueloft->save_state();
    EXPECT_EQ(hueloft->status(), NAME_REFUSED);
}

// ---- closing ----

TEST_F(WorkbenchTest, closeSavesAtOnceAndAsksNothing)
{
    // A change leaves a save waiting, and close writes it at once.
    hueloft->set_name("Closing");
    ASSERT_TRUE(hueloft->pending_save().isActive());
    EXPECT_TRUE(hueloft->close());
    EXPECT_TRUE(dialogs->requests.empty());
    EXPECT_EQ(read_bytes(state_file()), document("Closing", hueloft->colors(), hueloft->rgb()));
    // Closing also stops the timer, so no save runs after the workbench has closed.
    EXPECT_FALSE(hueloft->pending_save().isActive());
}

TEST_F(WorkbenchTest, closeAfterFailedSave_asksAndNoKeepsEverything)
{
    // A file named "blocker" prevents the folder of the workspace path from being made.
    write_bytes(dir.filePath("blocker"), "file");
    hueloft->workspace().set_path(dir.filePath("blocker/workspace.json"));
    set_colors(*hueloft, Palette{{5, 6, 7}});
    hueloft->set_name("Unsaved");
    // The scripted dialogs answer close's questions in order: here the first answer is "no".
    dialogs->answers = {false};

    // "No" keeps the workbench open, with one question asked and with the exact title and text
    // below.
    EXPECT_FALSE(hueloft->close());
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].kind, "ask");
    EXPECT_EQ(dialogs->requests[0].title, "Workspace not saved");
    EXPECT_EQ(dialogs->requests[0].text, "Your latest workspace could not be saved. Close anyway?");
    EXPECT_EQ(hueloft->status(), SAVE_FAILED);
    EXPECT_EQ(hueloft->name(), "Unsaved");
    EXPECT_EQ(hueloft->colors(), (Palette{{5, 6, 7}}));
    // The file in the way is untouched.
    EXPECT_EQ(read_bytes(dir.filePath("blocker")), "file");

    // The second close asks again and closes on "yes", so two requests have been made.
    dialogs->answers = {true};
    EXPECT_TRUE(hueloft->close());
    EXPECT_EQ(dialogs->requests.size(), 2u);
}

TEST_F(WorkbenchTest, closeWithBlankName_asks)
{
    // A name of one space is refused when close tries to save, so close asks. The file is never
    // written.
    hueloft->set_name(" ");
    dialogs->answers = {false};
    EXPECT_FALSE(hueloft->close());
    EXPECT_EQ(hueloft->status(), NAME_REFUSED);
    EXPECT_EQ(dialogs->requests.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(state_file()));
}

// ---- links and special files ----

#ifndef _WIN32
// Saved through a link, the file it leads to is replaced, with its siblings beside it:
// the link stays a link. Relative, absolute and chained links alike.
TEST_F(WorkbenchTest, workspaceLink_isSavedThroughTheFileItLeadsTo)
{
    // A link placed at the workspace path and the real file the workspace finally lives in.
    struct Row {
        const char *what;
        QString link_target;  // what state_file() links to
        QString file;         // the file that finally holds the workspace
    };
    // The real file lives in a subfolder, so siblings placed beside the link and not beside the
    // file would show.
    const QString synced = dir.filePath("synced");
    // The relative target is resolved from the link's own folder. The chained row goes from
    // state_file() to middle.json and on to synced/real.json.
    const Row rows[] = {
        {"relative", "synced/real.json", synced + "/real.json"},
        {"absolute", synced + "/real.json", synced + "/real.json"},
        {"chained", "middle.json", synced + "/real.json"},
    };
    const Palette palette{{9, 8, 7}, {6, 5, 4}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Every row rebuilds the folder and both links; middle.json is made each time, but only
        // the chained row leads through it.
        QDir(synced).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(synced));
        QFile::remove(state_file());
        QFile::remove(dir.filePath("middle.json"));
        ASSERT_TRUE(QFile::link("synced/real.json", dir.filePath("middle.json")));
        ASSERT_TRUE(QFile::link(row.link_target, state_file()));
        // The document is written at the final file, so the load must follow the links to find it.
        write_bytes(row.file, document("Shared", palette, palette[1]));

        make();
        EXPECT_EQ(hueloft->name(), "Shared");
        EXPECT_EQ(hueloft->colors(), palette);
        hueloft->set_name("Shared twice");
        ASSERT_TRUE(hueloft->save_state());
        // The save replaced the file behind the link and left the link itself in place.
        EXPECT_TRUE(QFileInfo(state_file()).isSymLink());
        EXPECT_EQ(read_bytes(row.file), document("Shared twice", palette, palette[1]));
        // The backup sits beside the real file and takes its name from "real.json", not from the
        // link's name.
        EXPECT_EQ(read_bytes(synced + "/real.previous.json"), document("Shared", palette, palette[1]));
        // No sibling appears beside the link: no backup and no temporary file.
        EXPECT_FALSE(QFileInfo::exists(backup_path(state_file())));
        EXPECT_FALSE(QFileInfo::exists(synced + "/real.tmp"));
        EXPECT_FALSE(QFileInfo::exists(temp_path(state_file())));
    }
}

// A link to a file that does not exist yet is no failed load; the first save makes the
// file (and its folder) where the link leads.
TEST_F(WorkbenchTest, linkToNothingYet_firstSaveCreatesItsFile)
{
    // An absolute link into a folder that does not exist yet.
    ASSERT_TRUE(QFile::link(dir.filePath("later/real.json"), state_file()));
    make();
    // A link that leads nowhere counts like a missing file: no failure is reported.
    EXPECT_EQ(hueloft->status(), START_STATUS);
    ASSERT_TRUE(hueloft->save_state());
    EXPECT_TRUE(QFileInfo(state_file()).isSymLink());
    // The save made both "later" and the file inside it through the link.
    EXPECT_EQ(read_bytes(dir.filePath("later/real.json")), document(DEFAULT_NAME, hueloft->colors(), START_COLOR));
}

// A pipe, a device, a folder or a loop of links at the workspace path: the start does not
// wait, the load fails at once without a copy, and no save ever replaces what is there.
TEST_F(WorkbenchTest, specialFilesAtTheWorkspacePath_areNeitherReadNorReplaced)
{
    // A way to make the special file at a path, and a check that it is still there unchanged
    // afterwards.
    struct Row {
        const char *what;
        std::function<bool(const QString &)> make_at;
        std::function<bool(const QString &)> still_there;
    };
    // A link to a folder must not pass this check, so only a real folder counts.
    const auto is_dir = [](const QString &path) { return QFileInfo(path).isDir() && !QFileInfo(path).isSymLink(); };
    const Row rows[] = {
        {"pipe", make_fifo, is_fifo},
        {"device",
         [](const QString &path) {
             // Making a device needs privilege; without it mknod fails with EPERM and the row is
             // skipped below.
             return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         [](const QString &path) {
             struct stat info {};
             return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
         }},
        {"folder", [](const QString &path) { return QDir().mkdir(path); }, is_dir},
        {"link to a pipe",
         [this](const QString &path) { return make_fifo(dir.filePath("pipe")) && QFile::link("pipe", path); },
         [this](const QString &path) { return QFileInfo(path).isSymLink() && is_fifo(dir.filePath("pipe")); }},
        {"loop of links", [](const QString &path) { return QFile::link(file_name(path), path); },
         [](const QString &path) { return QFileInfo(path).isSymLink(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The folder is emptied between rows, because each row leaves its special file behind.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        // A row that cannot be set up is skipped; only a missing privilege is tolerated without a
        // failure.
        if (!row.make_at(state_file())) {
            if (errno != EPERM)  // only a privileged user may make a device
                ADD_FAILURE() << "could not make it: " << std::strerror(errno);
            continue;
        }
        make();
        // The status is exactly the load message, without the copy sentence, so nothing was
        // copied. A pipe opened for reading would have blocked until a writer came.
        EXPECT_EQ(hueloft->status(), LOAD_FAILED);
        EXPECT_EQ(hueloft->name(), DEFAULT_NAME);
        hueloft->set_name("New");
        EXPECT_FALSE(hueloft->save_state());
        EXPECT_EQ(hueloft->status(), SAVE_FAILED);
        EXPECT_TRUE(row.still_there(state_file()));
        // The failed save makes close ask; "yes" lets it close, and the special file stays.
        dialogs->answers = {true};
        EXPECT_TRUE(hueloft->close());
        EXPECT_TRUE(row.still_there(state_file()));
        // Neither the load nor close made an unreadable copy.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(temp_path(state_file())));
    }
}

// Where the siblings of a save go, a pipe or a folder is refused; a link there is removed
// or replaced itself, and the file it leads to is never written.
TEST(ReplaceWithBackup, siblingLinksAreReplacedNotFollowed_pipesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("workspace.json");
    const QString elsewhere = dir.filePath("elsewhere.json");
    // One arrangement at a sibling name, and whether replace_with_backup must refuse to go on
    // because of it.
    const struct {
        const char *what;
        std::function<bool()> arrange;
        bool refused;
    } rows[] = {
        {"pipe as backup", [&] { return make_fifo(backup_path(path)); }, true},
        {"pipe as temporary file", [&] { return make_fifo(temp_path(path)); }, true},
        {"folder as temporary file", [&] { return QDir().mkdir(temp_path(path)); }, true},
        {"link as temporary file", [&] { return QFile::link("elsewhere.json", temp_path(path)); }, false},
        {"link as backup", [&] { return QFile::link("elsewhere.json", backup_path(path)); }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The leftovers from the previous row are cleared: files, links and pipes with remove, and
        // the folder with rmdir.
        QFile::remove(backup_path(path));
        QFile::remove(temp_path(path));
        QDir().rmdir(temp_path(path));
        // The target of the links is rewritten for each row, so any write through a link would
        // show.
        write_bytes(elsewhere, "someone else's");
        write_bytes(path, "old");
        ASSERT_TRUE(row.arrange());
        if (row.refused) {
            // When refused, the workspace keeps its old bytes.
            EXPECT_THROW(replace_with_backup(path, "new"), FileError);
            EXPECT_EQ(read_bytes(path), "old");
        } else {
            // A link at a sibling name is taken away and not written through: the save succeeds.
            EXPECT_NO_THROW(replace_with_backup(path, "new"));
            EXPECT_EQ(read_bytes(path), "new");
            EXPECT_EQ(read_bytes(backup_path(path)), "old");
            // The backup is now a regular file holding "old", not the link.
            EXPECT_FALSE(QFileInfo(backup_path(path)).isSymLink());
            EXPECT_FALSE(QFileInfo::exists(temp_path(path)));
        }
        // In every row the file the links lead to keeps its bytes.
        EXPECT_EQ(read_bytes(elsewhere), "someone else's");
    }
}

TEST_F(WorkbenchTest, openPaletteOfAPipe_isRefusedAtOnce)
{
    // A pipe offered as the palette to open.
    ASSERT_TRUE(make_fifo(dir.filePath("palette.json")));
    const Palette before = hueloft->colors();
    // The scripted dialog returns this path when import_json asks for a file.
    dialogs->paths = {dir.filePath("palette.json")};
    hueloft->import_json();
    // The refusal comes at once with this exact message; import_json does not wait on the pipe.
    EXPECT_EQ(hueloft->status(), "Could not open palette: It is not a file but a folder, a device or a pipe.");
    EXPECT_EQ(hueloft->colors(), before);
    // The palette is unchanged and nothing was added to undo.
    EXPECT_TRUE(hueloft->undo_stack().empty());
}
#endif

// ---- the folder flush after the move ----

// Once the workspace file is replaced the save has succeeded, even when the folder
// cannot be flushed afterwards.
TEST_F(WorkbenchTest, folderFlushThatFails_doesNotFailTheSave)
{
    // The failing flush lasts for the whole test, through make, the save and close.
    FailingFolderFlush failing(*writer);
    write_bytes(state_file(), document("Old", hueloft->colors(), START_COLOR));
    make();
    hueloft->set_name("Flushed or not");
    EXPECT_TRUE(hueloft->save_state());
    // A failed flush of the folder is not reported, so the status stays as it was.
    EXPECT_EQ(hueloft->status(), START_STATUS);
    EXPECT_EQ(read_bytes(state_file()), document("Flushed or not", hueloft->colors(), START_COLOR));
    EXPECT_EQ(read_bytes(backup_path(state_file())), document("Old", hueloft->colors(), START_COLOR));
    // Close asks nothing, because the save succeeded; the failed flush is not counted as unsaved
    // work.
    EXPECT_TRUE(hueloft->close());
    EXPECT_TRUE(dialogs->requests.empty());
}

// ---- the end of the session and termination ----

// The event loop runs until the watch ends it, or for ten seconds at most.
int run_event_loop()
{
    // If nothing ends the loop, the guard exits with 99 after ten seconds, so a test expecting 0
    // fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    // exec returns the code given to QCoreApplication::exit.
    return QCoreApplication::exec();
}

#ifndef _WIN32
// A signal that ends the program right after a change writes the change at once, and the
// event loop ends normally. A save that failed before (the disk was full) is tried again.
TEST_F(WorkbenchTest, endingSignal_writesWhatIsNotSavedAndEndsNormally)
{
    // Each of the four signals runs twice: once with a save still waiting, and once with a save
    // that has already failed.
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        for (const bool failed_before : {false, true}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal_number << (failed_before ? ", failed before" : ""));
            QFile::remove(state_file());
            make();
            // The watch calls save_pending when the session ends; the test expects the event loop
            // to end with 0 afterwards.
            SessionEndWatch watch([this] { hueloft->save_pending(); });
            const QString name = QStringLiteral("Signal %1 %2").arg(signal_number).arg(failed_before);
            hueloft->set_name(name);
            ASSERT_TRUE(hueloft->pending_save().isActive());
            if (failed_before) {
                // Stopping the timer and failing the save by hand stands for the timer having
                // fired while the disk was full.
                hueloft->pending_save().stop();  // its time came, and the disk was full
                // The limit ends with this block, so the disk has room again by the time the
                // signal arrives.
                FullDisk full(*writer, 16);
                ASSERT_FALSE(hueloft->save_state());
            }
            // The signal is sent to this process itself, and the watch has to turn it into a
            // normal end of the loop.
            ASSERT_EQ(::kill(::getpid(), signal_number), 0);
            EXPECT_EQ(run_event_loop(), 0);
            // After the signal the timer is stopped, and the file holds the change.
            EXPECT_FALSE(hueloft->pending_save().isActive());
            EXPECT_EQ(read_bytes(state_file()), document(name, hueloft->colors(), START_COLOR));
        }
    }
}
#endif

// When the event loop ends (the session ends, or the program quits) a waiting save, or one
// that failed, is written; with nothing unsaved, nothing is written.
TEST_F(WorkbenchTest, endOfTheEventLoop_writesOnlyWhatIsNotSaved)
{
    {
        // One watch stays in place for all three loops below.
        SessionEndWatch watch([this] { hueloft->save_pending(); });
        // The exit is queued before exec starts, so the loop starts and ends at once.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(run_event_loop(), 0);
        // Nothing was unsaved, so the end of the loop writes no file.
        EXPECT_FALSE(QFileInfo::exists(state_file()));

        // This change leaves a save waiting, which the end of the loop writes.
        hueloft->set_name("Quitting");
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(run_event_loop(), 0);
        EXPECT_EQ(read_bytes(state_file()), document("Quitting", hueloft->colors(), START_COLOR));

        hueloft->set_name("Full disk first");
        // The timer is stopped and the save fails under the limit, so the change counts as unsaved
        // without a waiting save.
        hueloft->pending_save().stop();
        {
            FullDisk full(*writer, 16);
            ASSERT_FALSE(hueloft->save_state());
        }
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(run_event_loop(), 0);
        // The failed save was tried again at the end of the loop, now with room on the disk.
        EXPECT_EQ(read_bytes(state_file()), document("Full disk first", hueloft->colors(), START_COLOR));
    }
}

// ---- names that cannot be, and paths that are no text ----

TEST(SiblingNames, fitOnlyWhenEveryFileBesideTheWorkspaceCanHaveItsName)
{
    QTemporaryDir dir;
    // ".unreadable-YYYYMMDD-HHMMSS-1000" is the longest addition: 32 bytes before the suffix.
    struct Row {
        QString name;
        bool fits;
    };
    // The limit counts encoded bytes, not characters: 109 two-byte letters are 218 bytes plus 32
    // plus 5, which is 255, while 110 of them give 257.
    const Row rows[] = {
        {QStringLiteral("workspace.json"), true},
        {QString(218, u'n') + QStringLiteral(".json"), true},   // 218 + 32 + 5 = 255
        {QString(219, u'n') + QStringLiteral(".json"), false},  // 256
        {QString(223, u'n'), true},                              // no suffix: 223 + 32 = 255
        {QString(242, u'n'), false},                             // its .previous.json sibling alone is 256
        {QString(255, u'n'), false},
        {QString(109, u'\u00e9') + QStringLiteral(".json"), true},   // two bytes each: 218
        {QString(110, u'\u00e9') + QStringLiteral(".json"), false},  // 220
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.size());
        EXPECT_EQ(sibling_names_fit(dir.filePath(row.name)), row.fits);
        // The check works on names alone, so it gives the same answer when the folder does not
        // exist yet.
        EXPECT_EQ(sibling_names_fit(dir.filePath(QStringLiteral("not yet/") + row.name)), row.fits);
    }
}

#ifndef _WIN32
// The names in a folder as the system gives them, bytes and all.
std::vector<std::string> raw_entries(const QByteArray &folder)
{
    // If the folder cannot be opened, the list stays empty.
    std::vector<std::string> names;
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            // Each name is copied as raw bytes, without decoding, so a name that is not text can
            // still be compared.
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    // Sorted, because readdir returns entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// A home folder whose name is no text: the path made from it would name another folder,
// so nothing is read or written there (or anywhere else), and the status line says why.
TEST_F(WorkbenchTest, homeFolderThatIsNoText_isNeverUsed)
{
    // Both variables are put back after the test, because the path is resolved from HOME only when
    // LOCALAPPDATA is missing.
    EnvironmentGuard home("HOME");
    EnvironmentGuard local("LOCALAPPDATA");
    // The byte "\xff" is never UTF-8, so no text can name this folder.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/home-\xff";
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    qputenv("HOME", raw);
    qunsetenv("LOCALAPPDATA");
    // An empty result means that no usable path could be resolved.
    EXPECT_EQ(resolve_state_path(std::nullopt), QString());
    // The workbench is rebuilt by hand with no state option, so the path must be resolved from the
    // environment.
    hueloft.reset();
    root = std::make_unique<QWidget>();
    hueloft = std::make_unique<Hueloft>(root.get(), std::nullopt);
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before ownership moves into the workbench, so the test can still
    // script answers and read the requests.
    dialogs = scripted.get();
    hueloft->dialogs = std::move(scripted);
    // The reason appears in the status as soon as the workbench is built, before any save is
    // attempted.
    EXPECT_EQ(hueloft->status(), "The workspace cannot be saved: the path of its folder is not valid UTF-8 text.");
    hueloft->set_name("Mine");
    EXPECT_FALSE(hueloft->save_state());
    EXPECT_EQ(hueloft->status(), SAVE_FAILED);
    // Nothing was made in the real folder, nor in the one its decoded name gives.
    EXPECT_EQ(raw_entries(QFile::encodeName(dir.path())), std::vector<std::string>{"home-\xff"});
    // The folder made from raw bytes is still empty.
    EXPECT_TRUE(raw_entries(raw).empty());
    ::rmdir(raw.constData());
}
#endif

// ---- permissions ----

#ifndef _WIN32
namespace {

// lstat reports a link itself. A failed call adds a non-fatal failure and returns all fields zero.
struct stat stat_of(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

}  // namespace

// A save gives the new file the mode and group of the file it replaces, and the backup
// those of the file it copies; a workspace that the user may not write is not replaced.
TEST_F(WorkbenchTest, savesKeepTheModeAndGroupOfTheFileTheyReplace)
{
    struct Row {
        mode_t mode;
        gid_t group;
    };
    // Two modes in the user's own group. A file of another group is added only for root, because
    // only root may hand a file to a group it is not in.
    std::vector<Row> rows = {{0600, ::getegid()}, {0664, ::getegid()}};
    if (::geteuid() == 0)
        rows.push_back({0640, 65534});  // a shared file of another group
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << std::oct << row.mode << std::dec << " group " << row.group);
        QFile::remove(state_file());
        QFile::remove(backup_path(state_file()));
        write_bytes(state_file(), document("Old", {{1, 2, 3}}, {1, 2, 3}));
        // uid_t(-1) leaves the owner as it is and changes only the group.
        ASSERT_EQ(::chown(QFile::encodeName(state_file()).constData(), uid_t(-1), row.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(state_file()).constData(), row.mode), 0);
        make();
        // Two saves: the first takes the backup's mode from the original file, the second from the
        // file the first save wrote, so both steps must carry the mode on.
        for (const char *name : {"Once", "Twice"}) {
            hueloft->set_name(name);
            ASSERT_TRUE(hueloft->save_state());
            EXPECT_EQ(read_bytes(state_file()), document(name, {{1, 2, 3}}, {1, 2, 3}));
            for (const QString &file : {state_file(), backup_path(state_file())}) {
                SCOPED_TRACE(file.toStdString());
                const struct stat info = stat_of(file);
                // The mask 07777 drops the file-type bits and keeps the permission bits, including
                // setuid, setgid and sticky.
                EXPECT_EQ(info.st_mode & 07777, row.mode);
                EXPECT_EQ(info.st_gid, row.group);
            }
        }
    }
}

// The kept copy must have 0600 like the private file it copies, not the mode a newly made file
// gets.
TEST_F(WorkbenchTest, keptCopyOfAnUnreadableWorkspace_hasItsMode)
{
    write_bytes(state_file(), "\xef\xbb\xbf" + document("Private", {{1, 2, 3}}, {1, 2, 3}));
    ASSERT_EQ(::chmod(QFile::encodeName(state_file()).constData(), 0600), 0);
    make();
    const QString copy = kept_copy(hueloft->status());
    ASSERT_FALSE(copy.isEmpty()) << hueloft->status().toStdString();
    EXPECT_EQ(stat_of(dir.filePath(copy)).st_mode & 07777, 0600u);
}

// The file is readable by all but writable by no one, so the save must refuse.
TEST_F(WorkbenchTest, readOnlyWorkspace_isNotReplaced)
{
    const QByteArray old = document("Read only", {{1, 2, 3}}, {1, 2, 3});
    write_bytes(state_file(), old);
    ASSERT_EQ(::chmod(QFile::encodeName(state_file()).constData(), 0444), 0);
    make();
    ASSERT_EQ(hueloft->name(), "Read only");
    hueloft->set_name("Changed");
    EXPECT_FALSE(hueloft->save_state());
    EXPECT_EQ(hueloft->status(), SAVE_FAILED);
    EXPECT_EQ(read_bytes(state_file()), old);
    // The mode stays 0444, and neither a backup nor a temporary file was made.
    EXPECT_EQ(stat_of(state_file()).st_mode & 07777, 0444u);
    EXPECT_FALSE(QFileInfo::exists(backup_path(state_file())));
    EXPECT_FALSE(QFileInfo::exists(temp_path(state_file())));
}

// ---- other users ----

// As the administrator, a workspace path that another user made a link to a file only the
// administrator may read: the link is not followed, so the file is neither read, copied
// beside the link nor replaced. A chain with another user's link in it is refused alike.
TEST_F(WorkbenchTest, anotherUsersLink_isNeitherFollowedNorWritten)
{
    // The test needs to act as two users and is skipped without that power.
    if (!can_switch_users())
        GTEST_SKIP() << "needs the administrator to act as two users";
    // Others may enter the folder but not write in it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString secret = dir.filePath("secret.txt");
    write_bytes(secret, "the administrator's own notes\n");
    // The secret can be read by its owner only.
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString folder = dir.filePath("other");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The subfolder belongs to the other user, so that user could have made the links in it.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), NOBODY_UID, NOBODY_GID), 0);
    const QString link = folder + "/workspace.json";
    const QString middle = folder + "/middle.json";
    // lchown changes the owner of the link itself and not of the file it leads to.
    const auto lchown_nobody = [](const QString &path) {
        return ::lchown(QFile::encodeName(path).constData(), NOBODY_UID, NOBODY_GID) == 0;
    };
    const struct {
        const char *what;
        std::function<bool()> arrange;
    } rows[] = {
        {"the other user's link", [&] { return QFile::link(secret, link) && lchown_nobody(link); }},
        {"an own link to the other user's link",
         [&] { return QFile::link(secret, middle) && lchown_nobody(middle) && QFile::link("middle.json", link); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(link);
        QFile::remove(middle);
        ASSERT_TRUE(row.arrange());
        // The listing includes System entries, so links show up even when they lead to nothing,
        // and the folder's contents can be compared before and after.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        hueloft.reset();
        root = std::make_unique<QWidget>();
        // The workbench is built with the link as the state option.
        hueloft = std::make_unique<Hueloft>(root.get(), link);
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        hueloft->dialogs = std::move(scripted);

        // The status is the plain load message, so nothing was read through the link and no copy
        // was made.
        EXPECT_EQ(hueloft->status(), LOAD_FAILED);
        EXPECT_EQ(hueloft->name(), DEFAULT_NAME);
        hueloft->set_name("Mine");
        EXPECT_FALSE(hueloft->save_state());
        EXPECT_EQ(hueloft->status(), SAVE_FAILED);
        dialogs->answers = {true};
        EXPECT_TRUE(hueloft->close());

        EXPECT_EQ(read_bytes(secret), "the administrator's own notes\n");
        EXPECT_EQ(stat_of(secret).st_mode & 07777, 0600u);
        // Nothing was added to or removed from the other user's folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        // Beside the secret, nothing appeared in the outer folder, such as a backup or a copy.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  (QStringList{"other", "secret.txt"}));
    }
}

// In a team folder that another user may write, that user creates and removes a link at
// the temporary file's name, aimed at a file only the saving user may read, as fast as
// the system allows. No save ever writes through the link: the aimed-at file keeps its
// bytes and its mode, and the saves that the race lets through are whole.
TEST(ReplaceWithBackup, anotherUsersLinkLoopAtTheTemporaryName_neverRedirectsASave)
{
    // Needs the administrator to run a second user; skipped otherwise.
    if (!can_switch_users())
        GTEST_SKIP() << "needs the administrator to act as two users";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString precious = dir.filePath("precious.txt");
    write_bytes(precious, "months of notes\n");
    ASSERT_EQ(::chmod(QFile::encodeName(precious).constData(), 0600), 0);
    const QString team = dir.filePath("team");
    ASSERT_TRUE(QDir().mkdir(team));
    ASSERT_EQ(::chown(QFile::encodeName(team).constData(), 0, NOBODY_GID), 0);
    // Owned by root, with the group NOBODY_GID and writable by that group, so the other user may
    // make and remove entries. The setgid bit makes new entries take the folder's group.
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 02775), 0);
    const QString path = team + "/workspace.json";
    // The first save, made before the race begins, so later saves always have a file to replace
    // and back up.
    replace_with_backup(path, "version 0\n");

    // The paths are encoded to bytes once, before the other user's loop starts.
    const QByteArray temp = QFile::encodeName(temp_path(path));
    const QByteArray aim = QFile::encodeName(precious);
    // The loop runs as the other user and makes and removes a link at the temporary name as fast
    // as it can. It never returns by itself; stop() ends it.
    AsNobody attacker([&] {
        for (;;) {
            ::symlink(aim.constData(), temp.constData());
            ::unlink(temp.constData());
        }
        return 0;
    });
    ASSERT_TRUE(attacker.started());

    // Counts of saves that got through and of saves refused by the race.
    int saved = 0;
    int refused = 0;
    QElapsedTimer clock;
    clock.start();
    // A loaded machine may refuse every save for a while: go on until one got through.
    for (int version = 1; clock.elapsed() < 1500 || (saved == 0 && clock.elapsed() < 30000); ++version) {
        try {
            replace_with_backup(path, QStringLiteral("version %1\n").arg(version));
            ++saved;
        } catch (const FileError &) {
            // A refused save is an expected outcome of the race, not a failure.
            ++refused;
        }
    }
    attacker.stop();
    // The counts are recorded in the test report for inspection; nothing is asserted on them.
    RecordProperty("saved", saved);
    RecordProperty("refused", refused);

    // The aimed-at file keeps its bytes, its mode 0600 and its type as a regular file.
    EXPECT_EQ(read_bytes(precious), "months of notes\n");
    EXPECT_EQ(stat_of(precious).st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(stat_of(precious).st_mode));
    EXPECT_GT(saved, 0);
    // The other user may rename anything in a folder they may write, even a link over the
    // workspace; a link there is not followed by the next save or load.
    if (!QFileInfo(path).isSymLink())
        EXPECT_TRUE(read_bytes(path).startsWith("version ")) << read_bytes(path).constData();
    else
        EXPECT_THROW(follow_links(path), FileError);
}
#endif

// ---- another program on the same workspace ----

namespace {

const QRegularExpression CONFLICT_STATUS(QRegularExpression::anchoredPattern(
    QStringLiteral("The workspace was changed by another program\\. Your version is kept as "
                   "(workspace\\.conflict-\\d{8}-\\d{6}(-\\d+)?\\.json)\\.")));

// Returns the bare name of this program's kept version, or an empty string when the status does
// not announce a conflict.
QString conflict_copy(const QString &status)
{
    const QRegularExpressionMatch match = CONFLICT_STATUS.match(status);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Lists only files, so the count of conflict copies can be compared exactly.
QStringList conflict_copies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.conflict-*")}, QDir::Files);
}

}  // namespace

// The workspace file changed on disk after this program read or wrote it: the save does
// not replace it, keeps this program's document beside it and says so; the saves that
// follow go to that same copy. A file that was removed meanwhile loses nothing and is
// simply written.
TEST_F(WorkbenchTest, workspaceChangedOnDisk_isKeptAndYourVersionGoesBesideIt)
{
    const Palette palette{{1, 2, 3}};
    const QByteArray start = document("Start", palette, palette[0]);
    const QByteArray theirs = document("Theirs", {{9, 9, 9}}, {9, 9, 9});
    const struct {
        const char *what;
        // Whether the workspace file exists before the workbench starts.
        bool file_at_start;
        // What the other program does between the load and the save.
        std::function<void()> change;
        // Whether the save must keep the other program's file and put this program's document
        // beside it.
        bool conflict;
    } rows[] = {
        {"replaced by another program's save", true,
         [&] { replace_with_backup(state_file(), QString::fromUtf8(theirs)); }, true},
        {"edited in place", true,
         [&] {
             QFile file(state_file());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
             file.write(theirs);
         },
         true},
        {"edited in place to the same size", true,
         [&] {
             // Opened without truncating, so the file is rewritten in place.
             QFile file(state_file());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray same = start;
             // "Start" and "Other" have the same length, so the file keeps its size. The
             // modification time is then moved five seconds ahead.
             same.replace("Start", "Other");
             file.write(same);
             file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
         },
         true},
        {"made while the program ran", false, [&] { write_bytes(state_file(), theirs); }, true},
        {"removed while the program ran", true, [&] { QFile::remove(state_file()); }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts in an empty folder.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        if (row.file_at_start)
            write_bytes(state_file(), start);
        make();
        row.change();
        // The bytes the other program left, read after the change; empty when the file was
        // removed.
        const QByteArray on_disk = QFileInfo::exists(state_file()) ? read_bytes(state_file()) : QByteArray();
        hueloft->set_name("Mine");
        // Even with a conflict the save reports success, because this program's document was
        // written beside the file.
        ASSERT_TRUE(hueloft->save_state());
        if (!row.conflict) {
            // A file removed meanwhile is simply written again, and no conflict copy appears.
            EXPECT_EQ(read_bytes(state_file()), document("Mine", hueloft->colors(), hueloft->rgb()));
            EXPECT_TRUE(conflict_copies(dir.path()).isEmpty());
            continue;
        }
        const QString copy = conflict_copy(hueloft->status());
        ASSERT_FALSE(copy.isEmpty()) << hueloft->status().toStdString();
        // The other program's file is left exactly as it was.
        EXPECT_EQ(read_bytes(state_file()), on_disk);
        EXPECT_EQ(read_bytes(dir.filePath(copy)), document("Mine", hueloft->colors(), hueloft->rgb()));
        // When no file existed at the start, the save made no backup.
        EXPECT_FALSE(QFileInfo::exists(backup_path(state_file())) && !row.file_at_start);

        hueloft->set_name("Mine again");
        // The next save writes to the same copy; the workspace file still holds the other
        // program's bytes.
        ASSERT_TRUE(hueloft->save_state());
        EXPECT_EQ(read_bytes(state_file()), on_disk);
        EXPECT_EQ(read_bytes(dir.filePath(copy)), document("Mine again", hueloft->colors(), hueloft->rgb()));
        // Only one conflict copy exists after both saves.
        EXPECT_EQ(conflict_copies(dir.path()), QStringList{copy});
        EXPECT_FALSE(QFileInfo::exists(temp_path(state_file())));
    }
}

// Two programs on one workspace without a lock (it could not be made): the real program
// saves while this one runs; this one's next save keeps the other's file.
TEST_F(WorkbenchTest, twoProgramsWithoutALock_neitherOverwritesTheOther)
{
    write_bytes(state_file(), document("Start", {{1, 2, 3}}, {1, 2, 3}));
    make();
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the second program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    other.setProcessEnvironment(env);
    // The real program runs on the same workspace file and writes its report to a separate file.
    other.start(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state_file(), QStringLiteral("--smoke-test"),
                                                dir.filePath("report.json")});
    // Waits up to 60 seconds, then requires exit code 0, with standard error shown on failure.
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().constData();
    const QByteArray theirs = read_bytes(state_file());
    // The other program must really have changed the file, or the test would prove nothing.
    ASSERT_NE(theirs, document("Start", {{1, 2, 3}}, {1, 2, 3}));

    hueloft->set_name("Mine");
    ASSERT_TRUE(hueloft->save_state());
    const QString copy = conflict_copy(hueloft->status());
    ASSERT_FALSE(copy.isEmpty()) << hueloft->status().toStdString();
    // This program's save keeps the other's file and puts its own document into the conflict copy.
    EXPECT_EQ(read_bytes(state_file()), theirs);
    EXPECT_EQ(read_bytes(dir.filePath(copy)), document("Mine", {{1, 2, 3}}, {1, 2, 3}));
}
