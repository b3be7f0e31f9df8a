// The workspace file: the palette being edited and the current color, kept on disk between
// runs. It is read once at start; a file that cannot be read is copied aside before any save
// may replace it. Saves go through a temporary file with a backup of the version they
// replace, half a second after the last change or at once, and replace only the version
// this program last read or wrote: once another program changed the file, they go to a copy
// beside it.
#pragma once

#include "colors/colors.h"
#include "model/palette_document.h"
#include "model/storage.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace model {

inline constexpr int SAVE_DELAY_MS = 500;  // from the last change to its save

class WorkspaceFile : public QObject {
    Q_OBJECT

public:
    // path: the workspace file (empty when no text names it: it is then never read or
    // written). writer: what the saves write through; the system's when none is given.
    explicit WorkspaceFile(QString path, std::shared_ptr<Writer> writer = nullptr, QObject *parent = nullptr);

    const QString &path() const { return path_; }
    // Points the file elsewhere: what it knows of the file's version stays.
    void set_path(const QString &path) { path_ = path; }
    Writer &writer() const { return *writer_; }
    // Where the copies kept aside and the conflict copies get their time from.
    void set_clock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // What loading found: the workspace, when the file held one, and the sentence for the
    // status line when something went wrong (empty otherwise).
    struct Loaded {
        std::optional<colors::Workspace> workspace;
        QString status;
    };
    // Reads the workspace file. Nothing there (or a link to nothing yet): no workspace and no
    // sentence. A file that cannot be read or decoded is copied aside unchanged, and the
    // sentence names the copy; when no copy can be made, no save replaces that file while
    // this object lives. Folders, devices and pipes are left alone (saves refuse them).
    Loaded load();

    // Asks for a save SAVE_DELAY_MS from now, in place of one asked for before: save_due
    // follows once the changes pause.
    void save_soon();
    // Writes the document now: the name trimmed, the palette, the current color as the
    // selected one, and the optional library file and recent colors (left out when empty).
    // changed: it was written (to the workspace file or to the conflict copy); status: the
    // sentence for the status line, empty for an ordinary save. A direct call leaves a save
    // asked for by save_soon waiting: it writes again at its time.
    Outcome save(const QString &name, const colors::Palette &colors, const colors::Rgb &current,
                 const QString &library = {}, const colors::Palette &recent = {});

    // A change that no save has written yet: a save waits for its time, or the last one failed.
    bool has_unsaved() const { return unsaved || timer.isActive(); }
    // The debounce: single shot, SAVE_DELAY_MS; running while a save waits.
    QTimer &pending_save() { return timer; }
    const QTimer &pending_save() const { return timer; }
    // What the timer does when its time comes; tests call it rather than wait.
    void run_pending_save();

    bool saves_blocked() const { return blocked; }
    // Where the saves go since another program changed the workspace file (empty: the file).
    const QString &conflict_copy() const { return conflict; }

signals:
    // The time of a save asked for by save_soon has come.
    void save_due();

private:
    QString path_;
    std::shared_ptr<Writer> writer_;
    std::function<QDateTime()> clock_;
    QTimer timer;
    bool blocked = false;   // an unreadable workspace could not be copied aside: never replace it
    bool unsaved = false;   // a change that no save has written yet
    FileVersion disk_version;  // the workspace file as this program last read or wrote it
    QString conflict;          // where saves go once another program changed the workspace file
};

}  // namespace model
