/*
 * Shows the palette library as a filtered list with a search field, a "Near this color" toggle and
 * action buttons, and reports what the user asks for as signals instead of changing the library.
 * LibraryListModel holds only a vector of indices into library->entries(), rebuilt by
 * model::filter_entries from the search text and, while the toggle is on, the current colour.
 * RowPainter reads each entry back through entry(). LibraryPanel::refresh re-runs the filter,
 * restores the current row by its file name and sets which buttons are enabled, which brings the
 * list back in step with the library, the search and the toggle.
 */
#include "hueloft/widgets/library_panel.h"

#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Only the first 16 colours of a palette are drawn, and every row reserves room for exactly that
// many.
constexpr int SHOWN_SWATCHES = 16;  // of each palette, in its row
constexpr int SWATCH = 16;          // side of one, in pixels
constexpr int SWATCH_GAP = 2;
constexpr int ROW_PADDING = 6;
// The list's fixed height is eight rows plus its frame.
constexpr int VISIBLE_ROWS = 8;     // the list's height, in rows

// ActiveRole is read by RowPainter to mark the active palette; these roles count up from
// Qt::UserRole + 1.
enum Role { ActiveRole = Qt::UserRole + 1, ErrorRole, CountRole };

// One gives "1 color"; any other count, including 0, gives the plural, such as "5 colors".
QString colors_text(size_t count)
{
    return count == 1 ? QStringLiteral("1 color") : QStringLiteral("%1 colors").arg(count);
}

// Paints a row: the active mark, up to 16 swatches, the name and the number of colors.
class RowPainter final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Width is 16 swatches at 18 pixels (288) plus 240 for the name and count, 528 in all.
        // Height is the taller of a swatch and a text line, plus 6 above and 6 below.
        return {SHOWN_SWATCHES * (SWATCH + SWATCH_GAP) + 240,
                std::max(SWATCH, option.fontMetrics.height()) + 2 * ROW_PADDING};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *rows = static_cast<const LibraryListModel *>(index.model());
        const model::LibraryEntry *entry = rows->entry(index.row());
        // A row with no entry behind it paints nothing.
        if (!entry)
            return;
        painter->save();
        const QRect area = option.rect;
        const bool current = option.state & QStyle::State_Selected;
        const bool hovered = option.state & QStyle::State_MouseOver;
        // Selected rows take EDGE, hovered rows BUTTON and the rest PANEL. Hover only arrives
        // because the panel turns on the list's mouse tracking.
        painter->fillRect(area, current ? EDGE : hovered ? BUTTON : PANEL);
        const bool active = index.data(ActiveRole).toBool();
        // A 4-pixel ACCENT bar on the left edge marks the active palette.
        if (active)
            painter->fillRect(QRect(area.left(), area.top(), 4, area.height()), ACCENT);
        // The outline is drawn only on a row that is both selected and focused.
        if ((option.state & QStyle::State_HasFocus) && current) {
            painter->setPen(QPen(ACCENT, 1));
            painter->drawRect(area.adjusted(0, 0, -1, -1));
        }

        // An unreadable palette draws no swatches, greyed text and "could not be read".
        const bool readable = entry->error.isEmpty();
        int x = area.left() + 12;
        // Swatches are centred vertically in the row.
        const int top = area.top() + (area.height() - SWATCH) / 2;
        if (readable) {
            painter->setRenderHint(QPainter::Antialiasing, false);
            const size_t shown = std::min<size_t>(entry->colors.size(), SHOWN_SWATCHES);
            for (size_t i = 0; i < shown; ++i) {
                const colors::Rgb &c = entry->colors[i];
                const QRect swatch(x + int(i) * (SWATCH + SWATCH_GAP), top, SWATCH, SWATCH);
                painter->fillRect(swatch, EDGE);
                // Each swatch is an EDGE square with the colour inset by 1 pixel, which leaves a
                // 1-pixel border.
                painter->fillRect(swatch.adjusted(1, 1, -1, -1), QColor(c.r, c.g, c.b));
            }
        }
        // The name always starts after room for 16 swatches, however many are drawn, so names line
        // up across rows: x = left + 12 + 288 + 10 = left + 310.
        x += SHOWN_SWATCHES * (SWATCH + SWATCH_GAP) + 10;

        const QColor ink = readable ? TEXT : TEXT_DISABLED;
        const QString count = readable ? colors_text(entry->colors.size()) : QStringLiteral("could not be read");
        const QString tail = active ? count + QStringLiteral("  ·  active") : count;
        const QFontMetrics metrics = option.fontMetrics;
        const int tail_width = metrics.horizontalAdvance(tail);
        // The tail is measured and placed 10 pixels from the right edge. The name gets whatever is
        // left up to 12 pixels short of the tail and is elided to that width.
        const QRect tail_box(area.right() - 10 - tail_width, area.top(), tail_width, area.height());
        const QRect name_box(x, area.top(), tail_box.left() - 12 - x, area.height());
        painter->setFont(option.font);
        painter->setPen(ink);
        painter->drawText(name_box, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(entry->name, Qt::ElideRight, name_box.width()));
        painter->setPen(readable ? (active ? ACCENT : MUTED) : TEXT_DISABLED);
        painter->drawText(tail_box, Qt::AlignVCenter | Qt::AlignRight, tail);
        painter->restore();
    }
};

}  // namespace

// ---- the list's rows ------------------------------------------------------------------------

LibraryListModel::LibraryListModel(const model::Library *library, QObject *parent)
    : QAbstractListModel(parent), library(library)
{
}

// The list is flat: only the invalid root index has rows.
int LibraryListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows.size()); }

const model::LibraryEntry *LibraryListModel::entry(int row) const
{
    // rows holds indices into library->entries(). A row out of range, or an index beyond the
    // current entries, gives nullptr.
    if (row < 0 || row >= int(rows.size()) || rows[size_t(row)] >= int(library->entries().size()))
        return nullptr;
    return &library->entries()[size_t(rows[size_t(row)])];
}

int LibraryListModel::row_of(const QString &file) const
{
    for (int row = 0; row < int(rows.size()); ++row) {
        // File names are compared case-insensitively, here and in data(), so "Ab" and "ab" name
        // the same file.
        if (entry(row)->file.compare(file, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

QVariant LibraryListModel::data(const QModelIndex &index, int role) const
{
    const model::LibraryEntry *e = entry(index.row());
    if (!e)
        return {};
    // A row is active when its file matches library->active(), ignoring case.
    const bool active = library->active().compare(e->file, Qt::CaseInsensitive) == 0;
    switch (role) {
    case Qt::DisplayRole:
        return e->name;
    case FileRole:
        return e->file;
    case ActiveRole:
        return active;
    case Qt::ToolTipRole:
        // The tooltip gives the name, or the read error for an unreadable palette.
        return e->error.isEmpty() ? QVariant(e->name) : QVariant(QStringLiteral("Could not read: ") + e->error);
    case Qt::AccessibleTextRole: {
        QString text = e->name + QStringLiteral(", ") +
                       (e->error.isEmpty() ? colors_text(e->colors.size()) : QStringLiteral("could not be read"));
        if (active)
            text += QStringLiteral(", active");
        return text;
    }
    case Qt::AccessibleDescriptionRole:
        // Only unreadable palettes carry a description; readable ones return an empty QVariant.
        return e->error.isEmpty() ? QVariant() : QVariant(QStringLiteral("Could not read: ") + e->error);
    default:
        return {};
    }
}

Qt::ItemFlags LibraryListModel::flags(const QModelIndex &index) const
{
    const model::LibraryEntry *e = entry(index.row());
    if (!e)
        return Qt::NoItemFlags;
    // A palette that could not be read is listed, greyed, and cannot be opened.
    return e->error.isEmpty() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsSelectable;
}

void LibraryListModel::refresh(const QString &search, std::optional<colors::Rgb> near)
{
    // Resetting the model tells the view that every index is gone, which is why
    // LibraryPanel::refresh saves and restores the current file around this call.
    beginResetModel();
    rows = model::filter_entries(library->entries(), search, near);
    endResetModel();
}

// ---- the panel --------------------------------------------------------------------------------

LibraryPanel::LibraryPanel(const model::Library *library, QWidget *parent)
    : QFrame(parent), library(library), rows(new LibraryListModel(library, this))
{
    set_variant(this, "OutlinedPanel");
    set_accessible_role(this, QAccessible::Pane);
    setAccessibleName(QStringLiteral("Your library"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(make_label(QStringLiteral("04  /  YOUR LIBRARY"), "Panel"), 0, Qt::AlignLeft);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search palettes by name"));
    search_->setAccessibleName(QStringLiteral("Search palettes"));
    search_->setClearButtonEnabled(true);
    near_ = make_button(QStringLiteral("Near this color"));
    near_->setCheckable(true);
    near_->setAccessibleName(QStringLiteral("Near this color"));
    near_->setToolTip(QStringLiteral("Only the palettes that hold a color close to the current color"));
    filters->addWidget(search_, 1);
    filters->addWidget(near_);
    layout->addLayout(filters);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    new_ = make_button(QStringLiteral("New palette"));
    new_->setToolTip(QStringLiteral("Keep this palette in the library and start a new one"));
    duplicate_ = make_button(QStringLiteral("Duplicate"));
    delete_ = make_button(QStringLiteral("Delete"));
    delete_->setToolTip(QStringLiteral("Move the palette's file to the trash"));
    add_ = make_button(QStringLiteral("Add to library"));
    add_->setToolTip(QStringLiteral("Keep the palette you are editing in the library"));
    add_files_ = make_button(QStringLiteral("Add files…"));
    add_files_->setToolTip(QStringLiteral("Add the palettes of a palette file to the library (drop files here too)"));
    export_ = make_button(QStringLiteral("Export library…"));
    for (QPushButton *button : {new_, duplicate_, delete_, add_, add_files_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(export_);
    layout->addLayout(buttons);

    list_ = new QListView;
    list_->setModel(rows);
    list_->setItemDelegate(new RowPainter(list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    list_->setAccessibleName(QStringLiteral("Library"));
    list_->verticalScrollBar()->setAccessibleName(QStringLiteral("Library list"));
    // The panel watches the list's key presses so that Enter can open a row.
    list_->installEventFilter(this);
    // This uses the same row height as RowPainter::sizeHint, so exactly 8 rows fit. For example, a
    // 15-pixel line gives max(16, 15) + 12 = 28, and 8 × 28 = 224, plus the frame width twice.
    const int row_height = std::max(SWATCH, list_->fontMetrics().height()) + 2 * ROW_PADDING;
    list_->setFixedHeight(VISIBLE_ROWS * row_height + 2 * list_->frameWidth());
    layout->addWidget(list_);

    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(near_, &QPushButton::toggled, this, [this] { refresh(); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Clicks on greyed rows, which lack ItemIsEnabled, do not ask for a switch.
        if (index.flags() & Qt::ItemIsEnabled)
            emit switch_requested(index.data(LibraryListModel::FileRole).toString());
    });
    connect(new_, &QPushButton::clicked, this, [this] { emit new_requested(); });
    connect(duplicate_, &QPushButton::clicked, this, [this] {
        const QString file = current_file();
        // With no current row, Duplicate falls back to the active palette's file.
        emit duplicate_requested(file.isEmpty() ? this->library->active() : file);
    });
    connect(delete_, &QPushButton::clicked, this, [this] { emit delete_requested(current_file()); });
    connect(add_, &QPushButton::clicked, this, [this] { emit add_requested(); });
    connect(add_files_, &QPushButton::clicked, this, [this] { emit add_files_requested(); });
    connect(export_, &QPushButton::clicked, this, [this] { emit export_requested(); });
    // Fills the list and sets the button states before the panel is first shown.
    refresh();
}

void LibraryPanel::set_current_color(const colors::Rgb &color)
{
    current = color;
    // The list depends on the colour only while the toggle is on; otherwise the colour is kept for
    // when it is turned on.
    if (near_->isChecked())
        refresh();
}

void LibraryPanel::refresh()
{
    // The current row is remembered by its file, since the model reset drops it; a file no longer
    // shown leaves no current row.
    const QString keep = current_file();
    rows->refresh(search_->text(), near_->isChecked() ? std::optional(current) : std::nullopt);
    if (!keep.isEmpty())
        set_current_file(keep);
    // Add is enabled only while library->active() is empty.
    add_->setEnabled(library->active().isEmpty());
    const bool any = rows->rowCount() > 0;
    // Duplicate needs either a shown row or an active palette to fall back on. Delete needs a
    // shown row. Export needs any entry at all, whether or not it is filtered out.
    duplicate_->setEnabled(any || !library->active().isEmpty());
    delete_->setEnabled(any);
    export_->setEnabled(!library->entries().empty());
}

QString LibraryPanel::current_file() const
{
    const QModelIndex index = list_->currentIndex();
    return index.isValid() ? index.data(LibraryListModel::FileRole).toString() : QString();
}

void LibraryPanel::set_current_file(const QString &file)
{
    const int row = rows->row_of(file);
    if (row >= 0)
        list_->setCurrentIndex(rows->index(row));
}

QString LibraryPanel::neighbour_of_active(int step) const
{
    const int count = rows->rowCount();
    int row = rows->row_of(library->active());
    // If the active palette is not shown, the search starts just outside the list: before the
    // first row going forward, or after the last going back. For example, with count 5 and step
    // −1, row becomes 5 and the first row tried is 4.
    if (row < 0)
        row = step > 0 ? -1 : count;
    // Unreadable rows are skipped, and running off either end gives an empty string.
    for (row += step; row >= 0 && row < count; row += step) {
        const model::LibraryEntry *e = rows->entry(row);
        if (e && e->error.isEmpty())
            return e->file;
    }
    return {};
}

// Enter on a row opens it, as a click does.
bool LibraryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Return or Enter with no modifiers is handled here; modified keys go on to the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            const QModelIndex index = list_->currentIndex();
            if (index.isValid() && (index.flags() & Qt::ItemIsEnabled))
                emit switch_requested(index.data(LibraryListModel::FileRole).toString());
            // Return is consumed even on a greyed row or with no current row, so the list itself
            // never acts on it.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
