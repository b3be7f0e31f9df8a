// Keeping the workspace on disk: load at start, debounced saves, save on close. The file's
// rules are the model's (model/workspace_file.h); the window shows what they report.
#include "hueloft/hueloft.h"

// Runs before the widget tree exists: it sets fields only and schedules nothing.
void Hueloft::_load_state()
{
    // The library's folder lies beside the workspace file; without a usable path there is none.
    if (!state_path().isEmpty())
        palette_library.set_folder(model::library_folder(state_path()));
    const model::WorkspaceFile::Loaded loaded = workspace_file.load();
    if (!loaded.status.isEmpty())
        status_text = loaded.status;
    if (!loaded.workspace)
        return;
    palette_document.reset({loaded.workspace->name, loaded.workspace->palette, std::nullopt, {}, {}});
    // Hue, saturation and value come from the saved color afresh: a gray's hue is not kept.
    current.reset(loaded.workspace->selected);
    hue_var = current.h * 360;
    set_recent_picks(loaded.workspace->recent);
    if (!palette_library.folder().isEmpty())
        palette_library.set_active(loaded.workspace->library);
}

void Hueloft::save_soon() { workspace_file.save_soon(); }

// A direct call leaves a scheduled save running: it simply writes again at its time.
bool Hueloft::save_state()
{
    const model::Outcome saved = workspace_file.save(name(), colors(), rgb(), palette_library.active(), recent);
    if (!saved.status.isEmpty())
        set_status(saved.status);
    return saved.changed;
}

// The session ends or the process is told to terminate: nobody is there to answer a
// question, so whatever is not saved yet (a save still waiting for its time, or one that
// failed) is written now, and that is all.
void Hueloft::save_pending()
{
    store_active();  // the library file catches up, when the palette belongs to the library
    if (!workspace_file.has_unsaved())
        return;
    workspace_file.pending_save().stop();
    save_state();
}

bool Hueloft::close()
{
    // The library file catches up; the workspace keeps the palette when it cannot.
    store_active();
    const bool may_close =
        save_state()
        || dialogs->ask_yes_no(root, QStringLiteral("Workspace not saved"),
                               QStringLiteral("Your latest workspace could not be saved. Close anyway?"));
    // The window goes away, and a save still scheduled goes with it.
    if (may_close)
        workspace_file.pending_save().stop();
    return may_close;
}
