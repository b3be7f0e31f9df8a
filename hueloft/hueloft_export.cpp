// Palette files, artwork and CSS export.
#include "hueloft/hueloft.h"
#include "hueloft/art/palette_art.h"
#include "model/storage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const FileFilter PALETTE_FILES{QStringLiteral("Hueloft palette"), QStringLiteral("*.json")};
const FileFilter GPL_FILES{QStringLiteral("GIMP palette"), QStringLiteral("*.gpl")};
const FileFilter ASE_FILES{QStringLiteral("Adobe swatch exchange"), QStringLiteral("*.ase")};

}  // namespace

void Hueloft::export_json()
{
    const std::optional<QString> trimmed_name = savable_name(name());
    if (!trimmed_name) {
        set_status(QStringLiteral("Use a palette name of 1–80 characters before exporting."));
        return;
    }
    // The filter chosen decides the format; the first is the program's own palette file.
    const std::vector<FileFilter> filters = {PALETTE_FILES, GPL_FILES, ASE_FILES};
    int chosen = 0;
    const QString path = dialogs->save_file(root, QStringLiteral("Save your palette"), dialog_folder(),
                                            QStringLiteral(".json"), QStringLiteral("Hueloft Palette.json"), filters,
                                            &chosen);
    if (path.isEmpty())
        return;
    remember_folder(path);
    if (chosen == 1 || chosen == 2)
        write_palette_file(path, filters[size_t(chosen)].pattern.mid(1), *trimmed_name);
    else
        write_export(path, colors::encode_workspace(*trimmed_name, colors(), rgb()));
}

void Hueloft::import_json()
{
    const QString path = dialogs->open_file(
        root, QStringLiteral("Open Hueloft palette"), dialog_folder(),
        {{QStringLiteral("Palettes"), QStringLiteral("*.json *.gpl *.ase")}, PALETTE_FILES, GPL_FILES, ASE_FILES,
         {QStringLiteral("All files"), QStringLiteral("*")}});
    if (path.isEmpty())
        return;
    remember_folder(path);
    open_palette_files({path});
}

void Hueloft::export_art()
{
    const QString path = dialogs->save_file(
        root, QStringLiteral("Export palette artwork or CSS"), dialog_folder(), QStringLiteral(".png"),
        QStringLiteral("Hueloft Palette.png"),
        {{QStringLiteral("Palette PNG"), QStringLiteral("*.png")},
         {QStringLiteral("Palette SVG"), QStringLiteral("*.svg")},
         {QStringLiteral("CSS variables"), QStringLiteral("*.css")}});
    if (path.isEmpty())
        return;
    remember_folder(path);
    const QString suffix = last_suffix(file_name(path)).toLower();
    if (suffix == u".css") {
        write_export(path, colors::palette_text(colors(), u"CSS"));
    } else if (suffix == u".svg") {
        write_export(path, palette_svg(colors()));
    } else if (suffix == u".png") {
        try {
            write_binary_file(path, palette_png_file(colors()), *writer);
        } catch (const FileError &error) {
            set_status(QStringLiteral("Export failed: ") + error.message());
            return;
        }
        set_status(QStringLiteral("Exported ") + path);
    } else {
        set_status(QStringLiteral("Choose a .png, .svg or .css filename."));
    }
}

QString Hueloft::dialog_folder()
{
    const auto exists = [](const QString &folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); };
    if (exists(last_folder))
        return last_folder;
    if (const QString kept = dialogs->kept_folder(); exists(kept))
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return exists(documents) ? documents : QDir::homePath();
}

void Hueloft::remember_folder(const QString &chosen_path)
{
    last_folder = QFileInfo(chosen_path).absolutePath();
    dialogs->keep_folder(last_folder);
}

void Hueloft::write_export(const QString &path, const QString &content) { write_export(path, native_text(content)); }

void Hueloft::write_export(const QString &path, const QByteArray &bytes)
{
    try {
        write_binary_file(path, bytes, *writer);
    } catch (const FileError &error) {
        set_status(QStringLiteral("Export failed: ") + error.message());
        return;
    }
    set_status(QStringLiteral("Exported ") + path);
}
