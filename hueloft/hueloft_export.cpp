// Palette files, artwork and CSS export.
#include "hueloft/hueloft.h"
#include "hueloft/art/palette_art.h"
#include "hueloft/platform/storage.h"

namespace {

const FileFilter PALETTE_FILES{QStringLiteral("Hueloft palette"), QStringLiteral("*.json")};

}  // namespace

void Hueloft::export_json()
{
    const std::optional<QString> trimmed_name = savable_name(name);
    if (!trimmed_name) {
        set_status(QStringLiteral("Use a palette name of 1–80 characters before exporting."));
        return;
    }
    const QString path = dialogs->save_file(root, QStringLiteral("Save your palette"), QStringLiteral(".json"),
                                            QStringLiteral("Hueloft Palette.json"), {PALETTE_FILES});
    if (path.isEmpty())
        return;
    write_export(path, colors::encode_workspace(*trimmed_name, colors, rgb));
}

void Hueloft::import_json()
{
    const QString path = dialogs->open_file(root, QStringLiteral("Open Hueloft palette"), {PALETTE_FILES});
    if (path.isEmpty())
        return;
    colors::Workspace workspace;
    try {
        workspace = colors::decode_workspace(read_text_file(path));
    } catch (const FileError &error) {
        set_status(QStringLiteral("Could not open palette: ") + error.message());
        return;
    } catch (const colors::ValueError &error) {
        set_status(QStringLiteral("Could not open palette: ") + error.message());
        return;
    }
    checkpoint();
    colors = workspace.palette;
    selected_index.reset();
    set_name(workspace.name);
    set_rgb(workspace.selected);
    render_palette();
    set_status(QStringLiteral("Opened palette. Undo returns to your previous palette."));
}

void Hueloft::export_art()
{
    const QString path = dialogs->save_file(
        root, QStringLiteral("Export palette artwork or CSS"), QStringLiteral(".png"),
        QStringLiteral("Hueloft Palette.png"),
        {{QStringLiteral("Palette PNG"), QStringLiteral("*.png")},
         {QStringLiteral("Palette SVG"), QStringLiteral("*.svg")},
         {QStringLiteral("CSS variables"), QStringLiteral("*.css")}});
    if (path.isEmpty())
        return;
    const QString suffix = last_suffix(file_name(path)).toLower();
    if (suffix == u".css") {
        write_export(path, colors::palette_text(colors, u"CSS"));
    } else if (suffix == u".svg") {
        write_export(path, palette_svg(colors));
    } else if (suffix == u".png") {
        try {
            write_binary_file(path, palette_png_file(colors));
        } catch (const FileError &error) {
            set_status(QStringLiteral("Export failed: ") + error.message());
            return;
        }
        set_status(QStringLiteral("Exported ") + path);
    } else {
        set_status(QStringLiteral("Choose a .png, .svg or .css filename."));
    }
}

void Hueloft::write_export(const QString &path, const QString &content)
{
    try {
        write_text_file(path, content);
    } catch (const FileError &error) {
        set_status(QStringLiteral("Export failed: ") + error.message());
        return;
    }
    set_status(QStringLiteral("Exported ") + path);
}
