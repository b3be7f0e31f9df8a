// Palettes to and from other programs: GIMP palette and Adobe swatch exchange files,
// opened by their content, and drag and drop of files, color texts and swatches.
#include "hueloft/hueloft.h"

#include "hueloft/widgets/library_panel.h"
#include "model/storage.h"
#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

namespace {

const QString COULD_NOT_OPEN = QStringLiteral("Could not open palette: ");
const QString UNDO_RETURNS = QStringLiteral(". Undo returns to your previous palette.");
const QString FALLBACK_NAME = QStringLiteral("My palette");
const QString TOO_LARGE = QStringLiteral("This palette file is larger than 16 MiB.");
const QString PATH_NOT_TEXT = QStringLiteral("Its path is not valid UTF-8 text, so it cannot be used.");

// A dragged swatch names its program, workbench and position, so that only its own
// shelf takes it as a move; anywhere else it is the color it carries.
const QString SWATCH_MIME = QStringLiteral("application/x-hueloft-swatch");

// A palette read from a file, ready to open.
struct PaletteFile {
    QString name;
    Palette palette;
    Rgb selected;
    int converted = 0;   // swatches read approximately, from CMYK or Lab
    int not_opaque = 0;  // translucent swatches, read as opaque
};

// Trimmed and cut to at most 80 characters, never inside a surrogate pair.
QString palette_name(const QString &text)
{
    QString name = colors::trimmed(text);
    qsizetype units = 0;
    for (qsizetype count = 0; units < name.size() && count < limits::MAX_NAME_LENGTH; ++count)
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

// The content decides the reader: the first row of the table of formats that knows the
// bytes. The file is read once, whole. Throws FileError or colors::ValueError.
PaletteFile read_palette_file(const QString &path)
{
    QByteArray bytes;
    try {
        bytes = read_binary_file(path);
    } catch (const FileTooLarge &) {
        throw FileError(TOO_LARGE);
    }
    const colors::NamedPalette file = colors::read_palette(bytes, file_name(path));
    // The program's own palettes keep their name as it stands; other files' names are fit
    // to be palette names, or taken from the file's name.
    if (file.selected)
        return {file.name, file.palette, *file.selected, file.converted, file.not_opaque};
    return {name_for(file.name, path), file.palette, file.palette.front(), file.converted, file.not_opaque};
}

// The local files among the dropped addresses. A file whose path is no text (its bytes
// are not valid UTF-8) is an empty entry: its decoded path would name another file.
QStringList local_files(const QMimeData *data)
{
    QStringList paths;
    if (data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (!url.isLocalFile() || url.toLocalFile().isEmpty())
                continue;
            const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            paths << (decodes_exactly(bytes) ? url.toLocalFile() : QString());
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

}  // namespace

// Watches drags over the whole window. Files open anywhere, and a cue over the window
// says so while they are over it; on the palette shelf a text adds its colors and a
// swatch of the same shelf moves, with a line where it will land; on the preview and the
// value fields a text sets the current color. Anything else is left to the widget under
// the pointer (the name field takes text as text). A color dragged without text counts
// as its hex text.
class Hueloft::DropFilter final : public QObject {
public:
    explicit DropFilter(Hueloft *workbench) : QObject(workbench), workbench(workbench) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop
            && type != QEvent::DragLeave)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !contains(workbench->root, widget))
            return false;
        if (type == QEvent::DragLeave) {
            // Another widget of the window may take the drag at once and show them again.
            workbench->show_shelf_drag(std::nullopt);
            workbench->show_drop_cue({});
            return false;
        }
        auto *drop = static_cast<QDropEvent *>(event);
        const QMimeData *data = drop->mimeData();
        if (!data)
            return false;

        const QStringList files = local_files(data);
        const bool on_shelf = contains(workbench->palette_canvas, widget);
        const bool on_library = contains(workbench->library_panel, widget);
        bool on_color = contains(workbench->preview, widget);
        for (const auto &[form, field] : workbench->value_vars)
            on_color = on_color || contains(field, widget);
        const std::optional<int> swatch = on_shelf ? own_swatch(data) : std::nullopt;
        const bool text = (data->hasText() || data->hasColor()) && (on_shelf || on_color);
        const QPoint global = widget->mapToGlobal(drop->position().toPoint());
        const bool to_shelf = files.isEmpty() && on_shelf && (swatch || text);
        workbench->show_shelf_drag(to_shelf && type != QEvent::Drop ? std::optional(global) : std::nullopt,
                                   swatch.has_value());
        workbench->show_drop_cue(type == QEvent::Drop ? QStringList() : files, on_library);
        if (files.isEmpty() && !swatch && !text)
            return false;

        const Qt::DropAction action = swatch ? Qt::MoveAction : Qt::CopyAction;
        if (drop->possibleActions() & action)
            drop->setDropAction(action);
        drop->accept();
        if (type != QEvent::Drop)
            return true;
        if (!files.isEmpty() && on_library)
            workbench->add_palette_files(files);
        else if (!files.isEmpty())
            workbench->open_palette_files(files);
        else if (swatch)
            workbench->move_swatch_to_gap(*swatch, workbench->insertion_gap(global));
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
            index >= int(workbench->colors().size()))
            return std::nullopt;
        return index;
    }

    Hueloft *workbench;
};

namespace {

// The line between two swatches where a dragged one will land: ACCENT, as tall as a swatch.
class InsertionLine final : public QWidget {
public:
    static constexpr int WIDTH = 4;

    explicit InsertionLine(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ACCENT);
        painter.drawRoundedRect(QRectF(rect()), WIDTH / 2.0, WIDTH / 2.0);
    }
};

// Over the whole window while palette files are dragged over it: the window dimmed, an
// ACCENT frame, and what a drop does.
class DropCue final : public QWidget {
public:
    explicit DropCue(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void set_text(const QString &text)
    {
        if (text != message) {
            message = text;
            setAccessibleName(message + QStringLiteral(". ") + UNDO_NOTE);
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor veil = BG;
        veil.setAlpha(200);
        painter.fillRect(rect(), veil);
        QPen frame(ACCENT, 3, Qt::DashLine);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(12.5, 12.5, -12.5, -12.5), 10, 10);

        const QFont heading = semibold_font(16);
        const QFont note = ui_font(11);
        const QFontMetrics heading_metrics(heading), note_metrics(note);
        const int width = std::max(heading_metrics.horizontalAdvance(message),
                                   note_metrics.horizontalAdvance(UNDO_NOTE)) + 2 * 28;
        const int height = heading_metrics.height() + note_metrics.height() + 6 + 2 * 20;
        const QRect box(rect().center() - QPoint(width / 2, height / 2), QSize(width, height));
        painter.setPen(QPen(ACCENT, 1));
        painter.setBrush(PANEL);
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRect inner = box.adjusted(28, 20, -28, -20);
        painter.setFont(heading);
        painter.setPen(TEXT);
        painter.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, message);
        painter.setFont(note);
        painter.setPen(MUTED);
        painter.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, UNDO_NOTE);
    }

private:
    inline static const QString UNDO_NOTE = QStringLiteral("Undo brings back the palette you have now.");
    QString message;
};

}  // namespace

void Hueloft::add_palette_files(const QStringList &paths)
{
    if (!library_usable())
        return;
    int added = 0;
    int unread = 0;
    QString first_error;
    QString last_file;
    for (const QString &path : paths) {
        std::vector<colors::NamedPalette> parts;
        try {
            if (path.isEmpty())
                throw FileError(PATH_NOT_TEXT);
            QByteArray bytes;
            try {
                bytes = read_binary_file(path);
            } catch (const FileTooLarge &) {
                throw FileError(TOO_LARGE);
            }
            parts = colors::read_palette_parts(bytes, file_name(path), name_for({}, path));
        } catch (const FileError &error) {
            ++unread;
            first_error = first_error.isEmpty() ? error.message() : first_error;
            continue;
        } catch (const colors::ValueError &error) {
            ++unread;
            first_error = first_error.isEmpty() ? error.message() : first_error;
            continue;
        }
        for (const colors::NamedPalette &part : parts) {
            try {
                last_file = palette_library.add(name_for(part.name, path), part.palette,
                                                part.selected.value_or(part.palette.front()));
                ++added;
            } catch (const FileError &error) {
                set_status(QStringLiteral("Added %1 to the library, then stopped: %2")
                               .arg(added == 1 ? QStringLiteral("1 palette") : QStringLiteral("%1 palettes").arg(added),
                                    error.message()));
                return;
            }
        }
    }
    if (added == 0) {
        set_status(paths.size() == 1 ? QStringLiteral("Nothing was added to the library: ") + first_error
                                     : QStringLiteral("None of the %1 files could be read as a palette: %2")
                                           .arg(paths.size())
                                           .arg(first_error));
        return;
    }
    if (library_panel)
        library_panel->set_current_file(last_file);
    QString sentence = QStringLiteral("Added %1 to the library")
                           .arg(added == 1 ? QStringLiteral("1 palette") : QStringLiteral("%1 palettes").arg(added));
    if (unread == 1)
        sentence += QStringLiteral("; 1 file could not be read");
    else if (unread > 1)
        sentence += QStringLiteral("; %1 files could not be read").arg(unread);
    set_status(sentence + u'.');
}

bool Hueloft::open_palette_files(const QStringList &paths)
{
    QString first_error;
    for (const QString &path : paths) {
        PaletteFile file;
        try {
            if (path.isEmpty())
                throw FileError(PATH_NOT_TEXT);
            file = read_palette_file(path);
        } catch (const FileError &error) {
            first_error = first_error.isEmpty() ? error.message() : first_error;
            continue;
        } catch (const colors::ValueError &error) {
            first_error = first_error.isEmpty() ? error.message() : first_error;
            continue;
        }
        palette_document.open_palette(file.name, file.palette);
        set_rgb(file.selected);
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
        if (file.not_opaque == 1)
            opened += QStringLiteral(" (1 translucent color made opaque)");
        else if (file.not_opaque > 1)
            opened += QStringLiteral(" (%1 translucent colors made opaque)").arg(file.not_opaque);
        set_status(opened + UNDO_RETURNS);
        return true;
    }
    if (paths.size() > 1)
        set_status(QStringLiteral("Could not open any of the %1 dropped files: ").arg(paths.size()) + first_error);
    else if (!paths.isEmpty())
        set_status(COULD_NOT_OPEN + first_error);
    return false;
}

// A text format's lines end as the platform's text files do; other formats are bytes as they are.
void Hueloft::write_palette_file(const QString &path, const colors::PaletteFormat &format, const QString &trimmed_name)
{
    QByteArray bytes;
    try {
        // A palette that is one tint and shade scale is written with its step numbers.
        bytes = format.write(colors::NamedPalette{trimmed_name, colors(), 0, rgb(), colors::scale_steps_of(colors())});
    } catch (const colors::ValueError &error) {
        set_status(QStringLiteral("Export failed: ") + error.message());
        return;
    }
    write_export(path, format.text ? native_text(QString::fromUtf8(bytes)) : bytes);
}

void Hueloft::move_swatch(int from, int to) { report(palette_document.move_swatch(from, to)); }

void Hueloft::move_swatch_to_gap(int from, int gap)
{
    // Taken out first, the swatches behind it move one place forward.
    move_swatch(from, gap > from ? gap - 1 : gap);
}

int Hueloft::insertion_gap(QPoint global) const
{
    const int x = palette_inner->mapFromGlobal(global).x();
    const QLayout *layout = palette_inner->layout();
    int gap = 0;
    for (int i = 0; i < int(colors().size()) && i < layout->count(); ++i) {
        const QWidget *swatch = layout->itemAt(i)->widget();
        if (swatch && x >= swatch->x() + swatch->width() / 2)
            gap = i + 1;
    }
    return gap;
}

// The line stands in the middle of the gap (at the row's left end before the first swatch).
void Hueloft::show_shelf_drag(std::optional<QPoint> global, bool moves_swatch)
{
    shelf_drag = global;
    shelf_drag_moves = moves_swatch;
    const QLayout *layout = palette_inner ? palette_inner->layout() : nullptr;
    const int count = layout ? std::min(int(colors().size()), layout->count()) : 0;
    if (!global || count == 0) {
        shelf_scroll.stop();
        if (insertion_line)
            insertion_line->hide();
        return;
    }
    if (!insertion_line) {
        insertion_line = new InsertionLine(palette_inner);
        insertion_line->setObjectName(QStringLiteral("insertion_line"));
        shelf_scroll.setInterval(SHELF_SCROLL_MS);
        connect(&shelf_scroll, &QTimer::timeout, this, [this] { scroll_shelf(); });
    }
    // A swatch of this shelf lands where the pointer is; colors from elsewhere go at the end.
    const int gap = moves_swatch ? insertion_gap(*global) : count;
    const QRect before = gap > 0 ? layout->itemAt(gap - 1)->widget()->geometry() : QRect();
    const QRect after = gap < count ? layout->itemAt(gap)->widget()->geometry() : QRect();
    const QRect swatch = gap < count ? after : before;
    const int middle = gap == 0 ? 0 : gap == count ? before.right() + 1 + layout->spacing() / 2
                                                   : (before.right() + 1 + after.left()) / 2;
    const int left = std::max(0, middle - InsertionLine::WIDTH / 2);
    insertion_line->setGeometry(left, swatch.top(), InsertionLine::WIDTH, swatch.height());
    insertion_line->raise();
    insertion_line->show();
    if (shelf_scroll_step() != 0) {
        if (!shelf_scroll.isActive())
            shelf_scroll.start();
    } else {
        shelf_scroll.stop();
    }
}

// Pixels a step scrolls the shelf by (negative: to the left): faster the nearer the
// pointer is to the shelf's edge, nothing outside the edge zones or where the shelf can
// go no further.
int Hueloft::shelf_scroll_step() const
{
    if (!shelf_drag || !palette_canvas)
        return 0;
    const QWidget *view = palette_canvas->viewport();
    const QScrollBar *bar = palette_canvas->horizontalScrollBar();
    const QPoint at = view->mapFromGlobal(*shelf_drag);
    if (!view->rect().contains(at))
        return 0;
    const auto speed = [](int depth) { return 2 + depth * 22 / SHELF_EDGE_ZONE; };  // 2 to 24 pixels
    if (at.x() < SHELF_EDGE_ZONE && bar->value() > bar->minimum())
        return -speed(SHELF_EDGE_ZONE - at.x());
    const int from_right = view->width() - 1 - at.x();
    if (from_right < SHELF_EDGE_ZONE && bar->value() < bar->maximum())
        return speed(SHELF_EDGE_ZONE - from_right);
    return 0;
}

void Hueloft::scroll_shelf()
{
    const int step = shelf_scroll_step();
    if (step == 0) {
        shelf_scroll.stop();
        return;
    }
    QScrollBar *bar = palette_canvas->horizontalScrollBar();
    bar->setValue(bar->value() + step);
    show_shelf_drag(shelf_drag, shelf_drag_moves);  // the row moved under the pointer
}

void Hueloft::show_drop_cue(const QStringList &files, bool to_library)
{
    if (files.isEmpty()) {
        if (drop_cue)
            drop_cue->hide();
        return;
    }
    if (!drop_cue) {
        drop_cue = new DropCue(root);
        drop_cue->setObjectName(QStringLiteral("drop_cue"));
    }
    static_cast<DropCue *>(drop_cue)->set_text(
        to_library ? (files.size() == 1 ? QStringLiteral("Drop to add this file's palettes to the library")
                                        : QStringLiteral("Drop to add the palettes of these %1 files to the library")
                                              .arg(files.size()))
        : files.size() == 1 ? QStringLiteral("Drop to open this palette")
                          : QStringLiteral("Drop to open the first of these %1 files that reads as a palette")
                                .arg(files.size()));
    drop_cue->setGeometry(root->rect());
    drop_cue->raise();
    drop_cue->show();
}

QMimeData *Hueloft::swatch_mime(int index) const
{
    auto *data = new QMimeData;
    const Rgb color = colors().at(size_t(index));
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
    if (index < 0 || index >= int(colors().size()))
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
