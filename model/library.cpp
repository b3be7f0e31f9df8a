/*
 * Reads and writes the palette library folder. read_library lists the folder's "*.json" files,
 * decodes each one into an entry with its colors converted to Oklab, and sorts the result;
 * Library::set_entries then takes that list. Library holds the entries, the active file and the
 * writer that writes go through. store writes a file and then re-sorts its entry into the list;
 * add picks a name that is free both in the list and on disk before it stores; remove moves a file
 * out of the folder and then drops its entry, its kept state and its active mark. store, remove,
 * set_entries and any actual change of the active file emit changed.
 */
#include "model/library.h"

#include "model/storage.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace model {

namespace {

// Besides giving the listing pattern, its length is chopped off a file name to give the name shown
// for an unreadable file, and to build the numbered names used in the "deleted" folder.
const QString SUFFIX = QStringLiteral(".json");
const QString NOT_READ = QStringLiteral("This palette's file could not be read, so it is left as it is.");

// Converts each color to Oklab once, here, so filter_entries does not convert colors on every
// search; error is left empty.
LibraryEntry entry_of(const QString &file, const colors::Workspace &document)
{
    LibraryEntry entry{file, document.name, document.palette, document.selected, {}, {}};
    entry.oklab.reserve(document.palette.size());
    for (const Rgb &c : document.palette)
        entry.oklab.push_back(colors::rgb_to_oklab(c));
    return entry;
}

// Whether the system's trash can take a file. On freedesktop systems the trash lies in the
// user's data folder, which must exist: without it the toolkit's move to the trash puts
// the file into the working folder instead.
bool trash_usable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty location or a failed mkpath counts as no trash, and remove then falls back to the
    // "deleted" folder.
    return !data.isEmpty() && QDir().mkpath(data);
#else
    return true;
#endif
}

}  // namespace

QString library_folder(const QString &state_path) { return sibling_path(state_path, QStringLiteral(".palettes")); }

LibraryEntry read_library_file(const QString &folder, const QString &file)
{
    // Either exception reaches the caller; read_library turns both kinds into error entries.
    return entry_of(file, colors::decode_workspace(read_text_file(QDir(folder).filePath(file))));
}

std::vector<LibraryEntry> read_library(const QString &folder)
{
    std::vector<LibraryEntry> entries;
    const QDir dir(folder);
    // QDir::Files leaves folders out, QDir::Hidden keeps dot-files in, and QDir::Name gives a
    // fixed listing order before the sort.
    const QStringList files = dir.entryList({QStringLiteral("*") + SUFFIX}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &file : files) {
        if (!decodes_exactly(QFile::encodeName(file)))
            continue;  // a name that is no text would name another file
        try {
            entries.push_back(read_library_file(folder, file));
        } catch (const FileError &error) {
            // An unreadable file still gets an entry, named after its file without ".json" and
            // carrying the reason, so the list shows it; store later refuses to overwrite it.
            entries.push_back({file, file.chopped(SUFFIX.size()), {}, {}, error.message(), {}});
        } catch (const colors::ValueError &error) {
            entries.push_back({file, file.chopped(SUFFIX.size()), {}, {}, error.message(), {}});
        }
    }
    // The sort ties on file name, so the final order does not depend on how the folder listed its
    // files.
    sort_entries(entries);
    return entries;
}

Library::Library(QObject *parent) : QObject(parent) {}

void Library::set_folder(const QString &folder) { folder_ = folder; }

QString Library::path(const QString &file) const { return QDir(folder_).filePath(file); }

// Points into entries_, so the pointer is invalidated by any later set_entries, put_entry or
// remove.
const LibraryEntry *Library::entry(const QString &file) const
{
    const int index = index_of(file);
    return index < 0 ? nullptr : &entries_[size_t(index)];
}

// Matches without case, as unused_file_name compares, so "Sea.json" and "sea.json" are one entry;
// the search is linear in the number of entries.
int Library::index_of(const QString &file) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].file.compare(file, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void Library::set_entries(std::vector<LibraryEntry> entries)
{
    entries_ = std::move(entries);
    // Stays true from the first read on, which tells an empty library apart from one not yet read.
    listed_ = true;
    emit changed();
}

void Library::set_active(const QString &file)
{
    if (file == active_)
        return;
    active_ = file;
    emit changed();
}

void Library::put_entry(LibraryEntry entry)
{
    // Drops any entry for the same file, compared without case, so a file is never listed twice,
    // then re-sorts because the name may have changed.
    const int index = index_of(entry.file);
    if (index >= 0)
        entries_.erase(entries_.begin() + index);
    entries_.push_back(std::move(entry));
    sort_entries(entries_);
}

void Library::store(const QString &file, const QString &name, const Palette &colors, const Rgb &selected)
{
    // A file listed with a read error is never overwritten, so content the library could not
    // understand is not lost.
    if (const LibraryEntry *known = entry(file); known && !known->error.isEmpty())
        throw FileError(NOT_READ);
    const QString target = path(file);
    make_parent_folder(target);
    replace_file(target, colors::encode_workspace(name, colors, selected), nullptr,
                 writer_ ? *writer_ : system_writer());
    // The entry changes only after the write returned; a throwing write leaves entries_ as it was
    // and emits nothing.
    put_entry(entry_of(file, {name, colors, selected}));
    emit changed();
}

QString Library::add(const QString &name, const Palette &colors, const Rgb &selected)
{
    // Starts from the listed names; each candidate joins taken, so the next try gets the next
    // number, until one is also absent on disk. With "Sea.json" listed and "Sea-2.json" only on
    // disk, the tries are "Sea-2.json", then "Sea-3.json".
    QStringList taken;
    for (const LibraryEntry &known : entries_)
        taken << known.file;
    QString file;
    // Files may have come into the folder since it was read: those names are taken too.
    do {
        file = unused_file_name(name, taken);
        taken << file;
    } while (path_exists(path(file)));
    store(file, name, colors, selected);
    return file;
}

QString Library::remove(const QString &file)
{
    const QString source = path(file);
    QString where;
    QString in_trash;
    // The trash counts only when the move succeeded and reported an absolute path.
    if (trash_usable() && QFile::moveToTrash(source, &in_trash) && QDir::isAbsolutePath(in_trash)) {
        where = QStringLiteral("to the trash");
    } else {
        // A relative path means the file was already moved, relative to the working folder, so the
        // error reports that full path instead of falling back.
        if (!in_trash.isEmpty())
            throw FileError(QStringLiteral("The palette's file went to %1.").arg(QDir::current().filePath(in_trash)));
        if (path_kind(source) != PathKind::regular_file)
            throw FileError(QStringLiteral("The palette's file is gone."));
        const QString deleted = path(QStringLiteral("deleted"));
        if (!QDir().mkpath(deleted))
            throw FileError(QStringLiteral("The folder for deleted palettes could not be made."));
        // Names already in "deleted" are matched without case and are also checked on disk:
        // "Sea.json", then "Sea-2.json", "Sea-3.json".
        QStringList taken = QDir(deleted).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const QString stem = file.chopped(SUFFIX.size());
        QString name = file;
        for (int number = 2; taken.contains(name, Qt::CaseInsensitive) || path_exists(QDir(deleted).filePath(name));
             ++number)
            name = QStringLiteral("%1-%2%3").arg(stem).arg(number).arg(SUFFIX);
        // A rename within one folder tree never copies, so nothing can be lost on the way.
        if (!QFile::rename(source, QDir(deleted).filePath(name)))
            throw FileError(QStringLiteral("The palette's file could not be moved."));
        where = QStringLiteral("to “deleted” in the library folder");
    }
    // Reached only once the file has left the folder; a throw above leaves the entry, the kept
    // state and the active mark as they were.
    const int index = index_of(file);
    if (index >= 0)
        entries_.erase(entries_.begin() + index);
    kept.erase(file);
    if (active_.compare(file, Qt::CaseInsensitive) == 0)
        active_.clear();
    emit changed();
    return where;
}

}  // namespace model
