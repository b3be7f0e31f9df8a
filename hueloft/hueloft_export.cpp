// Palette files, artwork and CSS export.
#include "hueloft/hueloft.h"
#include "hueloft/art/palette_art.h"
#include "model/storage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// "*.json", or "*.a *.b" for several suffixes.
QString patterns(const QStringList &suffixes)
{
    QStringList list;
    for (const QString &suffix : suffixes)
        list << u'*' + suffix;
    return list.join(u' ');
}

// The rows of the format table that write, in the table's order: the program's own
// palette file first.
std::vector<const colors::PaletteFormat *> writable_formats()
{
    std::vector<const colors::PaletteFormat *> formats;
    for (const colors::PaletteFormat &format : colors::palette_formats()) {
        if (format.write)
            formats.push_back(&format);
    }
    std::stable_partition(formats.begin(), formats.end(),
                          [](const colors::PaletteFormat *format) { return format->id == u"json"; });
    return formats;
}

// What Save / Export can write: a row of the format table, or a template of the user's.
struct SaveTarget {
    QString label;
    QStringList suffixes;
    const colors::PaletteFormat *format = nullptr;
    const model::UserTemplate *user = nullptr;
};

// The target that the suffix of a typed file name names, or nullptr: the longest suffix that
// ends the name (".tokens.json" before ".json"), and of targets that share it (".txt") the
// one whose filter was chosen, else the first. A name that is only the suffix has none.
const SaveTarget *target_named_by(const QString &path, const std::vector<SaveTarget> &targets, const SaveTarget *chosen)
{
    const QString name = file_name(path).toLower();
    const SaveTarget *named = nullptr;
    qsizetype longest = 0;
    for (const SaveTarget &target : targets) {
        for (const QString &suffix : target.suffixes) {
            if (name.size() <= suffix.size() || !name.endsWith(suffix))
                continue;
            if (suffix.size() > longest || (suffix.size() == longest && &target == chosen)) {
                named = &target;
                longest = suffix.size();
            }
        }
    }
    return named;
}

// Every format that reads together, then each alone, then any file (the content decides).
std::vector<FileFilter> readable_filters()
{
    QStringList suffixes;
    std::vector<FileFilter> alone;
    for (const colors::PaletteFormat &format : colors::palette_formats()) {
        if (!format.read)
            continue;
        alone.push_back({format.label, patterns(format.suffixes)});
        for (const QString &suffix : format.suffixes) {
            if (!suffixes.contains(suffix))
                suffixes << suffix;
        }
    }
    std::vector<FileFilter> filters = {{QStringLiteral("Palettes"), patterns(suffixes)}};
    filters.insert(filters.end(), alone.begin(), alone.end());
    filters.push_back({QStringLiteral("All files"), QStringLiteral("*")});
    return filters;
}

}  // namespace

void Hueloft::export_json()
{
    const std::optional<QString> trimmed_name = savable_name(name());
    if (!trimmed_name) {
        set_status(QStringLiteral("Use a palette name of 1–80 characters before exporting."));
        return;
    }
    // One filter per format that writes, the program's own palette file first, then the
    // user's templates that read (one that does not has no filter: it could not be chosen). A
    // typed suffix that names a format decides; a name without one gets the chosen filter's.
    const std::vector<model::UserTemplate> templates = read_templates();
    std::vector<SaveTarget> targets;
    for (const colors::PaletteFormat *format : writable_formats())
        targets.push_back({format->label, format->suffixes, format, nullptr});
    for (const model::UserTemplate &entry : templates) {
        if (entry.usable())
            targets.push_back({entry.format.label, {entry.format.suffix}, nullptr, &entry});
    }
    std::vector<FileFilter> filters;
    for (const SaveTarget &target : targets)
        filters.push_back({target.label, patterns(target.suffixes)});
    int chosen = 0;
    QString path = dialogs->save_file(root, QStringLiteral("Save your palette"), dialog_folder(),
                                      QStringLiteral(".json"), QStringLiteral("Hueloft Palette.json"), filters, &chosen);
    if (path.isEmpty())
        return;
    remember_folder(path);
    const SaveTarget *chosen_target = &targets.at(size_t(std::clamp(chosen, 0, int(targets.size()) - 1)));
    const SaveTarget *target = target_named_by(path, targets, chosen_target);
    if (!target) {
        target = chosen_target;
        path += target->suffixes.front();
    }
    if (target->format) {
        write_palette_file(path, *target->format, *trimmed_name);
        return;
    }
    QString text;
    try {
        text = render_user_template(target->user->format, *trimmed_name);
    } catch (const colors::ValueError &error) {
        set_status(QStringLiteral("Export failed: ") + error.message());
        return;
    }
    write_export(path, text);
}

void Hueloft::import_json()
{
    const QString path =
        dialogs->open_file(root, QStringLiteral("Open Hueloft palette"), dialog_folder(), readable_filters());
    if (path.isEmpty())
        return;
    remember_folder(path);
    open_palette_files({path});
}

void Hueloft::add_files_to_library()
{
    const QString path = dialogs->open_file(root, QStringLiteral("Add to library"), dialog_folder(), readable_filters());
    if (path.isEmpty())
        return;
    remember_folder(path);
    add_palette_files({path});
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

void Hueloft::export_library()
{
    if (!library_usable())
        return;
    store_active();  // the palette being edited goes out as it stands
    std::vector<colors::NamedPalette> palettes;
    QStringList stems;
    for (const model::LibraryEntry &entry : palette_library.entries()) {
        if (!entry.error.isEmpty())
            continue;  // a file that could not be read is left alone
        palettes.push_back({entry.name, entry.colors, 0, entry.selected, colors::scale_steps_of(entry.colors)});
        stems << entry.file.chopped(last_suffix(entry.file).size());
    }
    if (palettes.empty()) {
        set_status(QStringLiteral("The library has no palette to export."));
        return;
    }
    // One swatch exchange file with a group per palette, or a new folder with one file per
    // palette in any format that writes, or through any of the user's templates that read.
    struct FolderTarget {
        QString label;
        QStringList suffixes;
        bool text;
        std::function<QByteArray(const colors::NamedPalette &)> write;
    };
    std::vector<FolderTarget> formats;
    for (const colors::PaletteFormat *format : writable_formats())
        formats.push_back({format->label, format->suffixes, format->text, format->write});
    const std::vector<model::UserTemplate> templates = read_templates();
    for (const model::UserTemplate &entry : templates) {
        if (!entry.usable())
            continue;
        const QString body = entry.format.body;
        formats.push_back({entry.format.label, {entry.format.suffix}, true, [body](const colors::NamedPalette &palette) {
                               const colors::ColorNamer namer = [](const Rgb &c) { return colors::color_name(c).name; };
                               return colors::render_template(body, palette, namer).toUtf8();
                           }});
    }
    std::vector<FileFilter> filters = {
        {QStringLiteral("Adobe swatch exchange, one group per palette"), QStringLiteral("*.ase")}};
    for (const FolderTarget &format : formats)
        filters.push_back({format.label + QStringLiteral(", a folder with one file per palette"),
                           patterns(format.suffixes)});
    int chosen = 0;
    const QString path = dialogs->save_file(root, QStringLiteral("Export library"), dialog_folder(),
                                            QStringLiteral(".ase"), QStringLiteral("Hueloft library.ase"), filters,
                                            &chosen);
    if (path.isEmpty())
        return;
    remember_folder(path);
    const QString count =
        palettes.size() == 1 ? QStringLiteral("1 palette") : QStringLiteral("%1 palettes").arg(palettes.size());
    try {
        if (chosen <= 0 || chosen > int(formats.size())) {
            const QString target = path.endsWith(QStringLiteral(".ase"), Qt::CaseInsensitive)
                                       ? path
                                       : path + QStringLiteral(".ase");
            write_binary_file(target, colors::ase_library_bytes(palettes), *writer);
            set_status(QStringLiteral("Exported %1 to %2").arg(count, target));
            return;
        }
        const FolderTarget &format = formats[size_t(chosen - 1)];
        // The folder is the typed name without the format's suffix.
        QString folder = path;
        for (const QString &suffix : format.suffixes) {
            if (folder.endsWith(suffix, Qt::CaseInsensitive) && folder.size() > suffix.size()) {
                folder.chop(suffix.size());
                break;
            }
        }
        if (path_exists(folder) && !QFileInfo(folder).isDir())
            throw FileError(QStringLiteral("Something that is not a folder has that name."));
        if (!QDir().mkpath(folder))
            throw FileError(QStringLiteral("The folder could not be made."));
        const QDir dir(folder);
        for (size_t i = 0; i < palettes.size(); ++i) {
            // Files already in the folder stay as they are: a taken name gets -2, -3, ...
            const QString suffix = format.suffixes.front();
            QString target = dir.filePath(stems[qsizetype(i)] + suffix);
            for (int number = 2; path_exists(target); ++number)
                target = dir.filePath(QStringLiteral("%1-%2%3").arg(stems[qsizetype(i)]).arg(number).arg(suffix));
            const QByteArray bytes = format.write(palettes[i]);
            write_binary_file(target, format.text ? native_text(QString::fromUtf8(bytes)) : bytes, *writer);
        }
        set_status(QStringLiteral("Exported %1 into %2").arg(count, folder));
    } catch (const FileError &error) {
        set_status(QStringLiteral("Export failed: ") + error.message());
    } catch (const colors::ValueError &error) {
        set_status(QStringLiteral("Export failed: ") + error.message());
    }
}
