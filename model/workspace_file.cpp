#include "model/workspace_file.h"

namespace model {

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

WorkspaceFile::WorkspaceFile(QString path, std::shared_ptr<Writer> writer, QObject *parent)
    : QObject(parent),
      path_(std::move(path)),
      writer_(writer ? std::move(writer) : std::shared_ptr<Writer>(&system_writer(), [](Writer *) {})),
      clock_([] { return QDateTime::currentDateTime(); })
{
    // The wait is short and the user sees its end: kept to the millisecond.
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(SAVE_DELAY_MS);
    connect(&timer, &QTimer::timeout, this, &WorkspaceFile::save_due);
}

// A link that leads to nothing yet counts as no file: the first save makes its file.
WorkspaceFile::Loaded WorkspaceFile::load()
{
    if (path_.isEmpty())
        return {std::nullopt, PATH_NOT_TEXT};  // a folder whose name is no text
    QString file;
    try {
        file = follow_links(path_);
    } catch (const FileError &) {
        // A loop of links, or another user's link: nothing is read, copied or written.
        return {std::nullopt, LOAD_FAILED};
    }
    if (!path_exists(file))
        return {};
    try {
        // The file that the links led to, read without following a link put there since.
        return {colors::decode_workspace(read_text_file(file, &disk_version, Links::refuse)), {}};
    } catch (const FileError &) {
    } catch (const colors::ValueError &) {
    }
    // The user never chose to give the file up: it is copied aside before any save may
    // replace it, and when that cannot be done, no save replaces it.
    if (path_kind(path_) != PathKind::regular_file)
        return {std::nullopt, LOAD_FAILED};
    try {
        const QString copy = keep_unreadable_copy(path_, clock_(), *writer_);
        return {std::nullopt, LOAD_FAILED + QStringLiteral(" A copy is kept as %1.").arg(copy)};
    } catch (const FileError &) {
        blocked = true;
        return {std::nullopt, LOAD_FAILED};
    }
}

void WorkspaceFile::save_soon()
{
    unsaved = true;
    timer.start(SAVE_DELAY_MS);
}

void WorkspaceFile::run_pending_save()
{
    timer.stop();
    emit save_due();
}

Outcome WorkspaceFile::save(const QString &name, const colors::Palette &colors, const colors::Rgb &current,
                           const QString &library, const colors::Palette &recent)
{
    const std::optional<QString> trimmed_name = savable_name(name);
    if (!trimmed_name)
        return {false, NAME_REFUSED};
    if (blocked)
        return {false, SAVE_FAILED};
    QString document;
    QString status;
    try {
        make_parent_folder(path_);
        document = colors::encode_workspace(*trimmed_name, colors, current, library, recent);
        if (conflict.isEmpty())
            disk_version = replace_with_backup(path_, document, &disk_version, *writer_);
        else
            disk_version = replace_file(conflict, document, &disk_version, *writer_);
    } catch (const FileChanged &) {
        try {
            conflict = keep_conflict_copy(path_, document, clock_(), &disk_version, *writer_);
        } catch (const FileError &) {
            return {false, SAVE_FAILED};
        }
        status = CHANGED_ELSEWHERE.arg(file_name(conflict));
    } catch (const FileError &) {
        return {false, SAVE_FAILED};
    } catch (const colors::ValueError &) {
        return {false, SAVE_FAILED};
    }
    unsaved = false;
    return {true, status};
}

}  // namespace model
