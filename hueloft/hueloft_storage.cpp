// Keeping the workspace on disk: load at start, debounced saves, save on close.
#include "hueloft/hueloft.h"
#include "hueloft/platform/storage.h"

namespace {

const QString LOAD_FAILED = QStringLiteral(
    "Saved workspace could not be loaded. Original file is preserved until you save a new workspace.");
const QString NAME_REFUSED = QStringLiteral("Use a palette name of 1–80 characters to save.");
const QString SAVE_FAILED = QStringLiteral("Workspace could not be saved. Export a JSON copy to another folder.");
const QString PATH_NOT_TEXT
    = QStringLiteral("The workspace cannot be saved: the path of its folder is not valid UTF-8 text.");
const QString CHANGED_ELSEWHERE
    = QStringLiteral("The workspace was changed by another program. Your version is kept as %1.");

}  // namespace

// Runs before the widget tree exists: it sets fields only and schedules nothing.
// A link that leads to nothing yet counts as no file: the first save makes its file.
void Hueloft::_load_state()
{
    if (state_path.isEmpty()) {
        // A folder whose name is no text: any path made from it names another folder.
        status = PATH_NOT_TEXT;
        return;
    }
    QString file;
    try {
        file = follow_links(state_path);
    } catch (const FileError &) {
        // A loop of links, or another user's link: nothing is read, copied or written.
        status = LOAD_FAILED;
        return;
    }
    if (!path_exists(file))
        return;
    colors::Workspace workspace;
    try {
        // The file that the links led to, read without following a link put there since.
        workspace = colors::decode_workspace(read_text_file(file, &disk_version, Links::refuse));
    } catch (const FileError &) {
        keep_unreadable();
        return;
    } catch (const colors::ValueError &) {
        keep_unreadable();
        return;
    }
    colors = workspace.palette;
    rgb = workspace.selected;
    name = workspace.name;
    const colors::Hsv hsv = colors::rgb_to_hsv(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
    h = hsv.h;
    s = hsv.s;
    v = hsv.v;
    hue_var = h * 360;
}

// A workspace that could not be loaded is copied aside before any save may replace it:
// the user never chose to give it up. When the copy cannot be made, no save replaces
// it in this run. Folders, devices and pipes are left alone; saves refuse them anyway.
void Hueloft::keep_unreadable()
{
    status = LOAD_FAILED;
    if (path_kind(state_path) != PathKind::regular_file)
        return;
    try {
        const QString copy = keep_unreadable_copy(state_path, QDateTime::currentDateTime());
        status += QStringLiteral(" A copy is kept as %1.").arg(copy);
    } catch (const FileError &) {
        saves_blocked = true;
    }
}

void Hueloft::save_soon()
{
    unsaved = true;
    pending_save.start(SAVE_DELAY_MS);
}

// A direct call leaves a scheduled save running: it simply writes again at its time.
// The workspace file is replaced only while it is still the version this program last
// read or wrote; when another program changed it, this program's document goes to a
// copy beside it instead, and so do the saves that follow.
bool Hueloft::save_state()
{
    const std::optional<QString> trimmed_name = savable_name(name);
    if (!trimmed_name) {
        set_status(NAME_REFUSED);
        return false;
    }
    if (saves_blocked) {
        set_status(SAVE_FAILED);
        return false;
    }
    QString document;
    try {
        make_parent_folder(state_path);
        document = colors::encode_workspace(*trimmed_name, colors, rgb);
        if (conflict_copy.isEmpty())
            disk_version = replace_with_backup(state_path, document, &disk_version);
        else
            disk_version = replace_file(conflict_copy, document, &disk_version);
    } catch (const FileChanged &) {
        try {
            conflict_copy = keep_conflict_copy(state_path, document, QDateTime::currentDateTime(), &disk_version);
        } catch (const FileError &) {
            set_status(SAVE_FAILED);
            return false;
        }
        set_status(CHANGED_ELSEWHERE.arg(file_name(conflict_copy)));
    } catch (const FileError &) {
        set_status(SAVE_FAILED);
        return false;
    } catch (const colors::ValueError &) {
        set_status(SAVE_FAILED);
        return false;
    }
    unsaved = false;
    return true;
}

// The session ends or the process is told to terminate: nobody is there to answer a
// question, so whatever is not saved yet (a save still waiting for its time, or one that
// failed) is written now, and that is all.
void Hueloft::save_pending()
{
    if (!pending_save.isActive() && !unsaved)
        return;
    pending_save.stop();
    save_state();
}

bool Hueloft::close()
{
    const bool may_close =
        save_state()
        || dialogs->ask_yes_no(root, QStringLiteral("Workspace not saved"),
                               QStringLiteral("Your latest workspace could not be saved. Close anyway?"));
    // The window goes away, and a save still scheduled goes with it.
    if (may_close)
        pending_save.stop();
    return may_close;
}
