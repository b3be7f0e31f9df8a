// Palettes to and from other programs: GIMP palette and Adobe swatch exchange files,
// opened by their content, and drag and drop of files, color texts and swatches.
#include "hueloft/hueloft.h"
#include "hueloft/platform/storage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QScrollArea>
#include <QUrl>

namespace {

const QString COULD_NOT_OPEN = QStringLiteral("Could not open palette: ");
const QString UNDO_RETURNS = QStringLiteral(". Undo returns to your previous palette.");
const QString FALLBACK_NAME = QStringLiteral("My palette");
constexpr qsizetype MAX_NAME_LENGTH = 80;  // code points

// A dragged swatch names its program, workbench and position, so that only its own
// shelf takes it as a move; anywhere else it is the color it carries.
const QString SWATCH_MIME = QStringLiteral("application/x-hueloft-swatch");

// A palette read from a file, ready to open.
struct PaletteFile {
    QString name;
    Palette palette;
    Rgb selected;
    int converted = 0;  // swatches read approximately, from CMYK or Lab
};

// Trimmed and cut to at most 80 characters, never inside a surrogate pair.
QString palette_name(const QString &text)
{
    QString name = colors::trimmed(text);
    qsizetype units = 0;
    for (qsizetype count = 0; units < name.size() && count < MAX_NAME_LENGTH; ++count)
        units += name[units].isHighSurrogate() && units + 1 < name.size() && name[units + 1].isLowSurrogate() ? 2 : 1;
    return colors::trimmed(QStringView(name).first(units));
}

// The name a GIMP palette or swatch file gives, else the file's name without its suffix.
QString name_for(const QString &from_file, const QString &path)
{
    QString name = palette_name(from_file);
    if (name.isEmpty()) {
        const QString file = file_name(path);
        name = palette_name(file.chopped(last_suffix(file).size()));
    }
    return name.isEmpty() ? FALLBACK_NAME : name;
}

// The content decides the reader: "ASEF" first, a first line "GIMP Palette", else the
// program's own JSON palette. Throws FileError or colors::ValueError.
PaletteFile read_palette_file(const QString &path)
{
    const QByteArray bytes = read_binary_file(path);
    if (bytes.startsWith("ASEF")) {
        const colors::NamedPalette file = colors::parse_ase(bytes);
        return {name_for(file.name, path), file.palette, file.palette.front(), file.converted};
    }
    const QString text = read_text_file(path);
    if (bytes.startsWith("GIMP Palette")) {
        const colors::NamedPalette file = colors::parse_gpl(text);
        return {name_for(file.name, path), file.palette, file.palette.front(), file.converted};
    }
    const colors::Workspace workspace = colors::decode_workspace(text);
    return {workspace.name, workspace.palette, workspace.selected};
}

// The local files among the dropped addresses.
QStringList local_files(const QMimeData *data)
{
    QStringList paths;
    if (data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile() && !url.toLocalFile().isEmpty())
                paths << url.toLocalFile();
        }
    }
    return paths;
}

// The dropped text, or the hex text of a dropped color that comes without text.
QString dropped_text(const QMimeData *data)
{
    if (data->hasText())
        return data->text();
    const QColor color = qvariant_cast<QColor>(data->colorData());
    return color.isValid() ? colors::rgb_hex({color.red(), color.green(), color.blue()}) : QString();
}

bool contains(const QWidget *outer, const QWidget *widget)
{
    return outer && (widget == outer || outer->isAncestorOf(widget));
}

// Watches drags over the whole window. Files open anywhere; on the palette shelf a text
// adds its colors and a swatch of the same shelf moves; on the preview and the value
// fields a text sets the current color. Anything else is left to the widget under the
// pointer (the name field takes text as text). A color dragged without text counts as
// its hex text.
class DropFilter final : public QObject {
public:
    explicit DropFilter(Hueloft *workbench) : QObject(workbench), workbench(workbench) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !contains(workbench->root, widget))
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        const QMimeData *data = drop->mimeData();
        if (!data)
            return false;

        const QStringList files = local_files(data);
        const bool on_shelf = contains(workbench->palette_canvas, widget);
        bool on_color = contains(workbench->preview, widget);
        for (const auto &[form, field] : workbench->value_vars)
            on_color = on_color || contains(field, widget);
        const std::optional<int> swatch = on_shelf ? own_swatch(data) : std::nullopt;
        const bool text = (data->hasText() || data->hasColor()) && (on_shelf || on_color);
        if (files.isEmpty() && !swatch && !text)
            return false;

        const Qt::DropAction action = swatch ? Qt::MoveAction : Qt::CopyAction;
        if (drop->possibleActions() & action)
            drop->setDropAction(action);
        drop->accept();
        if (type != QEvent::Drop)
            return true;
        if (!files.isEmpty())
            workbench->open_palette_files(files);
        else if (swatch)
            workbench->move_swatch(*swatch, swatch_under(widget->mapToGlobal(drop->position().toPoint())));
        else if (on_shelf)
            workbench->paste_palette_text(dropped_text(data));
        else
            workbench->paste_color_text(dropped_text(data));
        return true;
    }

private:
    // The position of a swatch dragged from this workbench, if the data holds one.
    std::optional<int> own_swatch(const QMimeData *data) const
    {
        const QStringList parts = QString::fromLatin1(data->data(SWATCH_MIME)).split(u' ');
        bool ok = parts.size() == 3;
        const qint64 process = ok ? parts[0].toLongLong(&ok) : 0;
        const quintptr address = ok ? parts[1].toULongLong(&ok) : 0;
        const int index = ok ? parts[2].toInt(&ok) : -1;
        if (!ok || process != QCoreApplication::applicationPid() || address != quintptr(workbench) || index < 0 ||
            index >= int(workbench->colors.size()))
            return std::nullopt;
        return index;
    }

    // The swatch at a point of the screen, or the nearest one along the row: pointing at
    // a swatch or the gap right of it gives that swatch.
    int swatch_under(QPoint global) const
    {
        const int x = workbench->palette_inner->mapFromGlobal(global).x();
        const QLayout *layout = workbench->palette_inner->layout();
        const int count = int(workbench->colors.size());
        int index = 0;
        for (int i = 1; i < count && i < layout->count(); ++i) {
            const QWidget *button = layout->itemAt(i)->widget();
            if (button && button->geometry().left() <= x)
                index = i;
        }
        return index;
    }

    Hueloft *workbench;
};

}  // namespace

bool Hueloft::open_palette_files(const QStringList &paths)
{
    QString first_error;
    for (const QString &path : paths) {
        PaletteFile file;
        try {
            file = read_palette_file(path);
        } catch (const FileError &error) {
            first_error = first_error.isEmpty() ? error.message() : first_error;
            continue;
        } catch (const colors::ValueError &error) {
            first_error = first_error.isEmpty() ? error.message() : first_error;
            continue;
        }
        checkpoint();
        colors = file.palette;
        selected_index.reset();
        set_name(file.name);
        set_rgb(file.selected);
        render_palette();
        QString opened = QStringLiteral("Opened palette");
        if (paths.size() > 1) {
            opened += QStringLiteral(" from “%1”, the first of %2 dropped files that could be read")
                          .arg(file_name(path))
                          .arg(paths.size());
        }
        if (file.converted == 1)
            opened += QStringLiteral(" (1 color converted from CMYK or Lab)");
        else if (file.converted > 1)
            opened += QStringLiteral(" (%1 colors converted from CMYK or Lab)").arg(file.converted);
        set_status(opened + UNDO_RETURNS);
        return true;
    }
    if (paths.size() > 1)
        set_status(QStringLiteral("Could not open any of the %1 dropped files: ").arg(paths.size()) + first_error);
    else if (!paths.isEmpty())
        set_status(COULD_NOT_OPEN + first_error);
    return false;
}

void Hueloft::write_palette_file(QString path, const QString &suffix, const QString &trimmed_name)
{
    const QString present = last_suffix(file_name(path)).toLower();
    if (present != u".json" && present != u".gpl" && present != u".ase")
        path += suffix;
    write_export(path, suffix == u".gpl" ? colors::gpl_text(trimmed_name, colors).toUtf8()
                                          : colors::ase_bytes(trimmed_name, colors));
}

void Hueloft::move_swatch(int from, int to)
{
    const int count = int(colors.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    checkpoint();
    const Rgb moved = colors[size_t(from)];
    colors.erase(colors.begin() + from);
    colors.insert(colors.begin() + to, moved);
    selected_index = to;
    render_palette();
    save_soon();
    const auto number = [](int index) { return QString::number(index + 1).rightJustified(2, u'0'); };
    set_status(QStringLiteral("Moved swatch %1 to %2.").arg(number(from), number(to)));
}

QMimeData *Hueloft::swatch_mime(int index) const
{
    auto *data = new QMimeData;
    const Rgb color = colors.at(size_t(index));
    data->setText(colors::rgb_hex(color));
    data->setColorData(QColor(color.r, color.g, color.b));
    data->setData(SWATCH_MIME, QStringLiteral("%1 %2 %3")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(quintptr(this))
                                   .arg(index)
                                   .toLatin1());
    return data;
}

void Hueloft::drag_swatch(QWidget *source, int index)
{
    if (index < 0 || index >= int(colors.size()))
        return;
    run_drag(source, swatch_mime(index));
}

// Every widget of the window takes dropped files; the preview and the shelf take texts.
// The value fields take drops already, as text fields do.
void Hueloft::_accept_drops()
{
    if (!run_drag) {
        run_drag = [](QWidget *source, QMimeData *data) {
            auto *drag = new QDrag(source);
            QPixmap chip(32, 32);
            chip.fill(qvariant_cast<QColor>(data->colorData()));
            drag->setPixmap(chip);
            drag->setMimeData(data);
            // The toolkit deletes the drag itself: on X11 only once the program that took
            // the drop has read its data, which it asks for after exec() has returned.
            drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        };
    }
    for (QWidget *widget : {root, static_cast<QWidget *>(preview), palette_inner,
                            palette_canvas ? palette_canvas->viewport() : nullptr}) {
        if (widget)
            widget->setAcceptDrops(true);
    }
    const QString filter_name = QStringLiteral("drop_filter");
    if (findChild<QObject *>(filter_name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new DropFilter(this);
    filter->setObjectName(filter_name);
    QCoreApplication::instance()->installEventFilter(filter);
}
