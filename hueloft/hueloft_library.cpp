// The library of palettes: listing its folder after the first frame, switching between its
// palettes with their own histories, and making, copying, removing and adding palettes. The
// palette being edited stays in the workspace file; its library file catches up when the
// user switches, when the window closes and at start.
#include "hueloft/hueloft.h"

#include "hueloft/widgets/library_panel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

// Shown by library_usable, switch_palette and duplicate_palette whenever the library's folder is
// empty.
const QString NO_FOLDER = QStringLiteral("The library cannot be used: the workspace file has no usable path.");

// Wraps a palette name in curly quotes for the status sentences below.
QString quoted(const QString &name) { return QStringLiteral("“%1”").arg(name); }

}  // namespace

// Answers true only when the library has a folder and its listing has arrived. Otherwise it sets a
// status saying which is missing and returns false, so callers such as new_palette and
// add_to_library can simply return. An empty folder is checked first, so its message wins over the
// "still being read" one.
bool Hueloft::library_usable()
{
    if (palette_library.folder().isEmpty())
        set_status(NO_FOLDER);
    else if (!palette_library.listed())
        set_status(QStringLiteral("The library is still being read. Try again in a moment."));
    else
        return true;
    return false;
}

void Hueloft::list_library()
{
    // listing_library stays set until library_listed runs, so a second call during a read starts
    // no second read. Without a folder nothing is read at all.
    if (listing_library || palette_library.folder().isEmpty())
        return;
    listing_library = true;
    // The folder is read on a pool thread; the answer comes back through the event loop,
    // and only while this workbench still exists.
    QPointer<Hueloft> self(this);
    const QString folder = palette_library.folder();
    // The folder is captured as a copy, so the pool thread reads only its own string and never
    // palette_library.
    QThreadPool::globalInstance()->start([self, folder] {
        std::vector<model::LibraryEntry> entries = model::read_library(folder);
        // Queued to the application object, the answer runs on the thread of the event loop. The
        // entries are moved into it, and self is tested there before use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, entries = std::move(entries)]() mutable {
                if (self)
                    self->library_listed(std::move(entries));
            },
            Qt::QueuedConnection);
    });
}

void Hueloft::library_listed(std::vector<model::LibraryEntry> entries)
{
    listing_library = false;
    // The entries go in before store_active, which would otherwise report that the library is
    // still being read and also finds the active file's entry through them.
    palette_library.set_entries(std::move(entries));
    // After a crash the workspace is the newer copy of the palette being edited.
    QString why;
    if (!store_active(&why))
        set_status(QStringLiteral("The library file of this palette could not be brought up to date: ") + why);
}

// Returns true with nothing written when no library file is active. It returns false, with a
// reason in why when why is given, for a name that cannot be saved or a library not yet listed.
// Otherwise it writes the name, colors and selected color to the active file unless that file
// already holds them.
bool Hueloft::store_active(QString *why)
{
    const QString file = palette_library.active();
    if (file.isEmpty())
        return true;
    const std::optional<QString> trimmed = savable_name(name());
    if (!trimmed) {
        if (why)
            *why = QStringLiteral("Use a palette name of 1–80 characters.");
        return false;
    }
    // Before the folder is listed, nothing tells whether the file was readable: wait for it.
    if (!palette_library.listed()) {
        if (why)
            *why = QStringLiteral("The library is still being read.");
        return false;
    }
    // An entry that failed to read is written over, just as one that differs is.
    if (const model::LibraryEntry *entry = palette_library.entry(file);
        entry && entry->error.isEmpty() && entry->name == *trimmed && entry->colors == colors() &&
        entry->selected == rgb())
        return true;  // the file holds it already
    try {
        palette_library.store(file, *trimmed, colors(), rgb());
    } catch (const FileError &error) {
        if (why)
            *why = error.message();
        return false;
    }
    return true;
}

// Checks the chosen file, stores the palette being left together with its history, then loads the
// chosen one. Every failing check leaves the palette being edited untouched and only sets a
// status.
void Hueloft::switch_palette(const QString &file)
{
    if (palette_library.folder().isEmpty()) {
        set_status(NO_FOLDER);
        return;
    }
    const model::LibraryEntry *chosen = palette_library.entry(file);
    if (!chosen) {
        set_status(QStringLiteral("That palette is no longer in the library."));
        return;
    }
    if (!chosen->error.isEmpty()) {
        set_status(QStringLiteral("Could not read: ") + chosen->error);
        return;
    }
    if (file == palette_library.active()) {
        set_status(QStringLiteral("You are editing %1 already.").arg(quoted(name().trimmed())));
        return;
    }
    // The pointer from entry() is not used past this point, because add() below changes the
    // library's list.
    const model::LibraryEntry target = *chosen;  // the list may change below
    // The palette being edited goes to its file first; one that belongs to no library yet
    // gets a file of its own, so switching away never leaves it behind.
    const QString leaving = palette_library.active();
    QString why;
    if (leaving.isEmpty()) {
        const std::optional<QString> trimmed = savable_name(name());
        if (!trimmed) {
            set_status(QStringLiteral("Use a palette name of 1–80 characters before switching."));
            return;
        }
        try {
            // The new file's name, returned by add, is the key under which this session's history
            // of the palette is kept.
            palette_library.kept[palette_library.add(*trimmed, colors(), rgb())] = palette_document.snapshot();
        } catch (const FileError &error) {
            set_status(QStringLiteral("Could not switch: ") + error.message());
            return;
        }
    } else if (!store_active(&why)) {
        set_status(QStringLiteral("Could not switch: ") + why);
        return;
    } else {
        palette_library.kept[leaving] = palette_document.snapshot();
    }

    // This session's state of the chosen palette when it has one and its file still holds
    // what the session left there; else the file as it is, with a fresh history.
    model::PaletteState state{target.name, target.colors, std::nullopt, {}, {}};
    // The selected color always comes from the file, even when a kept state replaces the rest.
    Rgb color = target.selected;
    // A kept state is used only if its colors and trimmed name equal the file's. It is erased
    // either way, so it serves at most one return to that palette.
    if (const auto kept = palette_library.kept.find(file); kept != palette_library.kept.end()) {
        if (kept->second.colors == target.colors && colors::trimmed(kept->second.name) == target.name)
            state = kept->second;
        palette_library.kept.erase(kept);
    }
    palette_library.set_active(file);
    palette_document.reset(std::move(state));  // redraws the shelf and asks for a save
    set_rgb(color, false);
    // The save that reset asked for is dropped, and the state is saved at once, so the workspace
    // names the new active file without waiting for the timer.
    workspace_file.pending_save().stop();
    save_state();
    if (library_panel)
        library_panel->set_current_file(file);
    set_status(QStringLiteral("Switched to %1.").arg(quoted(name())));
}

void Hueloft::previous_palette()
{
    // Without a panel, or at the list's first entry, the file is empty and only a status is shown.
    const QString file = library_panel ? library_panel->neighbour_of_active(-1) : QString();
    if (file.isEmpty())
        set_status(QStringLiteral("This is the first palette of the list."));
    else
        switch_palette(file);
}

void Hueloft::next_palette()
{
    // Mirrors previous_palette with the following neighbour.
    const QString file = library_panel ? library_panel->neighbour_of_active(+1) : QString();
    if (file.isEmpty())
        set_status(QStringLiteral("This is the last palette of the list."));
    else
        switch_palette(file);
}

void Hueloft::new_palette()
{
    if (!library_usable())
        return;
    const std::optional<QString> trimmed = savable_name(name());
    if (!trimmed) {
        set_status(QStringLiteral("Use a palette name of 1–80 characters before starting another."));
        return;
    }
    QStringList names;
    for (const model::LibraryEntry &entry : palette_library.entries())
        names << entry.name;
    // The new name is chosen from the names already in the library.
    const QString new_name = model::untitled_name(names);
    const Rgb color = rgb();
    QString why;
    QString leaving = palette_library.active();
    try {
        // A palette of no library is added to it first, so the file it gets can key its kept
        // history like any other.
        if (leaving.isEmpty())
            leaving = palette_library.add(*trimmed, colors(), rgb());
        else if (!store_active(&why))
            throw FileError(why);
        // The new palette holds one swatch, the current color, which is also its selected color.
        const QString file = palette_library.add(new_name, {color}, color);
        palette_library.kept[leaving] = palette_document.snapshot();
        palette_library.set_active(file);
        palette_document.reset({new_name, {color}, 0, {}, {}});
        workspace_file.pending_save().stop();
        save_state();
        if (library_panel)
            library_panel->set_current_file(file);
    } catch (const FileError &error) {
        set_status(QStringLiteral("Could not start a new palette: ") + error.message());
        return;
    }
    set_status(QStringLiteral("Started %1 with the current color.").arg(quoted(new_name)));
}

void Hueloft::duplicate_palette(const QString &file)
{
    if (palette_library.folder().isEmpty()) {
        set_status(NO_FOLDER);
        return;
    }
    QString source_name;
    Palette source_colors;
    Rgb source_selected;
    // An empty file or the active one duplicates the palette as edited now, not its library file,
    // so unsaved changes go into the copy.
    if (file.isEmpty() || file == palette_library.active()) {
        const std::optional<QString> trimmed = savable_name(name());
        if (!trimmed) {
            set_status(QStringLiteral("Use a palette name of 1–80 characters before duplicating."));
            return;
        }
        source_name = *trimmed;
        source_colors = colors();
        source_selected = rgb();
    } else {
        const model::LibraryEntry *entry = palette_library.entry(file);
        // A listed file that could not be read has no colors to copy.
        if (!entry || !entry->error.isEmpty()) {
            set_status(entry ? QStringLiteral("Could not read: ") + entry->error
                             : QStringLiteral("That palette is no longer in the library."));
            return;
        }
        source_name = entry->name;
        source_colors = entry->colors;
        source_selected = entry->selected;
    }
    const QString copy = model::copy_name(source_name);
    try {
        // The copy is not made active; only the panel's current row moves to it.
        const QString added = palette_library.add(copy, source_colors, source_selected);
        if (library_panel)
            library_panel->set_current_file(added);
    } catch (const FileError &error) {
        set_status(QStringLiteral("Could not duplicate: ") + error.message());
        return;
    }
    set_status(QStringLiteral("Duplicated %1 as %2.").arg(quoted(source_name), quoted(copy)));
}

void Hueloft::delete_palette(const QString &file)
{
    const model::LibraryEntry *entry = palette_library.entry(file);
    if (file.isEmpty() || !entry) {
        set_status(QStringLiteral("Choose a palette of the library to delete."));
        return;
    }
    const QString removed_name = entry->name;
    // Read before remove(), which changes the library's entries.
    const bool was_active = file == palette_library.active();
    QString where;
    try {
        where = palette_library.remove(file);
    } catch (const FileError &error) {
        set_status(QStringLiteral("Could not delete: ") + error.message());
        return;
    }
    // The workspace is saved at once so it records the palette as belonging to no library.
    if (was_active) {
        // The palette stays open, as a palette of no library: nothing of it is lost.
        save_state();
        set_status(QStringLiteral("Moved %1 %2; it stays open until you switch, and Add to library keeps it again.")
                       .arg(quoted(removed_name), where));
        return;
    }
    set_status(QStringLiteral("Moved %1 %2.").arg(quoted(removed_name), where));
}

void Hueloft::add_to_library()
{
    // This check comes before library_usable, so a palette already in the library gets this
    // message even while the folder is being read.
    if (!palette_library.active().isEmpty()) {
        set_status(QStringLiteral("This palette is in the library already."));
        return;
    }
    if (!library_usable())
        return;
    const std::optional<QString> trimmed = savable_name(name());
    if (!trimmed) {
        set_status(QStringLiteral("Use a palette name of 1–80 characters before adding it to the library."));
        return;
    }
    try {
        const QString file = palette_library.add(*trimmed, colors(), rgb());
        // The palette stays open and becomes the active file's palette, with its history
        // untouched; save_state below records that in the workspace.
        palette_library.set_active(file);
        if (library_panel)
            library_panel->set_current_file(file);
    } catch (const FileError &error) {
        set_status(QStringLiteral("Could not add the palette to the library: ") + error.message());
        return;
    }
    save_state();
    set_status(QStringLiteral("Added %1 to the library.").arg(quoted(*trimmed)));
}
