// The user's palette templates in the window: the copy format drop-down lists them after
// its built-in entries, and Save / Export offers those that read (hueloft_export.cpp).
#include "hueloft/hueloft.h"
#include "hueloft/widgets/controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {

// The drop-down's entries for user templates carry their file's name; built-in ones carry none.
constexpr int TEMPLATE_FILE_ROLE = Qt::UserRole + 1;

bool is_template_entry(const QComboBox *combo, int index)
{
    return index >= 0 && !combo->itemData(index, TEMPLATE_FILE_ROLE).toString().isEmpty();
}

}  // namespace

std::vector<model::UserTemplate> Hueloft::read_templates() const
{
    if (state_path().isEmpty())
        return {};
    return model::read_user_templates(model::templates_folder(state_path()));
}

void Hueloft::list_copy_templates()
{
    if (!format_combo)
        return;
    std::vector<model::UserTemplate> templates = read_templates();
    const int current = format_combo->currentIndex();
    const QString chosen_file =
        is_template_entry(format_combo, current) ? format_combo->itemData(current, TEMPLATE_FILE_ROLE).toString() : QString();
    {
        // The drop-down's own signals stay quiet; the form is set once at the end.
        const QSignalBlocker quiet(format_combo);
        // The built-in entries end where the first entry with a file begins.
        int builtin = 0;
        while (builtin < format_combo->count() && !is_template_entry(format_combo, builtin))
            ++builtin;
        while (format_combo->count() > builtin)
            format_combo->removeItem(format_combo->count() - 1);
        auto *items = qobject_cast<QStandardItemModel *>(format_combo->model());
        int reselect = -1;
        for (const model::UserTemplate &entry : templates) {
            const int at = format_combo->count();
            format_combo->addItem(entry.usable() ? entry.format.label : entry.file);
            format_combo->setItemData(at, entry.file, TEMPLATE_FILE_ROLE);
            if (entry.usable()) {
                format_combo->setItemData(at, entry.file, Qt::ToolTipRole);
                if (entry.file == chosen_file)
                    reselect = at;
            } else {
                format_combo->setItemData(at, entry.error, Qt::ToolTipRole);
                if (QStandardItem *item = items ? items->item(at) : nullptr)
                    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            }
        }
        // A chosen template that went, or no longer reads, gives way to the first form.
        if (!chosen_file.isEmpty())
            format_combo->setCurrentIndex(reselect >= 0 ? reselect : 0);
        else
            format_combo->setCurrentIndex(current);
    }
    // The open list is as wide as the drop-down would be for its longest entry, which a
    // template's label may be.
    int text_width = 0;
    for (int i = 0; i < format_combo->count(); ++i)
        text_width = std::max(text_width, format_combo->fontMetrics().horizontalAdvance(format_combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(format_combo);
    const QSize fitting = format_combo->style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(text_width, format_combo->fontMetrics().height()), format_combo);
    QAbstractItemView *list = format_combo->view();
    int width = fitting.width();
    if (format_combo->count() > format_combo->maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
    copy_templates = std::move(templates);
    format_var = format_combo->currentText();
}

const model::UserTemplate *Hueloft::copy_template() const
{
    if (!format_combo)
        return nullptr;
    const int current = format_combo->currentIndex();
    // The form set some other way than through the drop-down is a built-in one.
    if (!is_template_entry(format_combo, current) || format_combo->currentText() != format_var)
        return nullptr;
    const QString file = format_combo->itemData(current, TEMPLATE_FILE_ROLE).toString();
    for (const model::UserTemplate &entry : copy_templates) {
        if (entry.file == file && entry.usable())
            return &entry;
    }
    return nullptr;
}

colors::PaletteTemplate Hueloft::read_user_template(const QString &file) const
{
    return colors::read_template(read_binary_file(QDir(model::templates_folder(state_path())).filePath(file)));
}

QString Hueloft::render_user_template(const colors::PaletteTemplate &chosen, const QString &palette_name) const
{
    const colors::ColorNamer namer = [](const Rgb &color) { return colors::color_name(color).name; };
    return colors::render_template(
        chosen.body, colors::NamedPalette{palette_name, colors(), 0, rgb(), colors::scale_steps_of(colors())}, namer);
}

void Hueloft::_offer_user_templates()
{
    if (auto *drop_down = dynamic_cast<DropDown *>(format_combo))
        drop_down->before_opening = [this] { list_copy_templates(); };
}
