// The library of palettes: one palette per file in a folder beside the workspace file,
// each file a workspace document, so any program that opens palettes opens them. The
// palette being edited lives in the workspace file; the library knows which of its files
// that palette belongs to (`active`), and keeps this session's history of the others.
#pragma once

#include "model/library_rules.h"
#include "model/palette_document.h"
#include "model/storage.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace model {

// The library's folder for a workspace file: the file's name with its last suffix replaced
// by ".palettes" ("workspace.json" gives "workspace.palettes", "notes" gives "notes.palettes").
QString library_folder(const QString &state_path);

// Reads one palette file of a folder. Throws FileError or colors::ValueError.
LibraryEntry read_library_file(const QString &folder, const QString &file);
// Reads every palette file of a folder (the regular "*.json" files whose names are text),
// sorted for the list; a file that cannot be read is an entry with its reason. A folder that
// does not exist yet is an empty library. Slow with many palettes: run it off the GUI thread.
std::vector<LibraryEntry> read_library(const QString &folder);

class Library : public QObject {
    Q_OBJECT

public:
    explicit Library(QObject *parent = nullptr);

    void set_folder(const QString &folder);
    // What the library's writes go through: the system's until another is given.
    void set_writer(std::shared_ptr<Writer> writer) { writer_ = std::move(writer); }
    const QString &folder() const { return folder_; }
    QString path(const QString &file) const;

    // The palettes as last read, in list order; empty until the folder was read.
    const std::vector<LibraryEntry> &entries() const { return entries_; }
    bool listed() const { return listed_; }
    const LibraryEntry *entry(const QString &file) const;
    int index_of(const QString &file) const;  // -1 when absent
    // The folder's palettes, read by read_library (on another thread).
    void set_entries(std::vector<LibraryEntry> entries);

    // The file of the palette being edited; empty when that palette belongs to no library.
    const QString &active() const { return active_; }
    void set_active(const QString &file);

    // Writes a palette into a file of the library through a temporary file, flushed and
    // moved into place in one step; the folder is made by the first write. A file the
    // library could not read is never written. Throws FileError.
    void store(const QString &file, const QString &name, const Palette &colors, const Rgb &selected);
    // Stores a palette in a new file named after it; returns the file's name. Throws FileError.
    QString add(const QString &name, const Palette &colors, const Rgb &selected);
    // Moves a palette's file out of the library, never deleting a byte: to the system's trash,
    // or where there is none into "deleted" inside the library folder. Returns where it went,
    // as a sentence's end ("to the trash"). Throws FileError.
    QString remove(const QString &file);

    // This session's state of each palette that is not being edited, with its history, by
    // file: it comes back when the user returns to that palette. Never saved.
    std::map<QString, PaletteState> kept;

signals:
    void changed();

private:
    void put_entry(LibraryEntry entry);

    QString folder_;
    std::vector<LibraryEntry> entries_;
    bool listed_ = false;
    QString active_;
    std::shared_ptr<Writer> writer_;
};

}  // namespace model
