// The palette shelf and its undo/redo history.
#include "hueloft/hueloft.h"
#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int GAP = 8;              // space right of every swatch

QString number(int index) { return QString::number(index + 1).rightJustified(2, QLatin1Char('0')); }

// Each swatch's mark: the swatches it looks like, the closest tier first.
std::vector<LookAlikeMark> look_alike_marks(const std::vector<colors::SwatchPair> &pairs, std::size_t count,
                                            const QString &vision)
{
    std::vector<QStringList> alike(count), hard(count);
    for (const colors::SwatchPair &pair : pairs) {
        auto &to = pair.likeness == colors::Likeness::alike ? alike : hard;
        to[std::size_t(pair.first)] << number(pair.second);
        to[std::size_t(pair.second)] << number(pair.first);
    }
    const auto list = [](const QStringList &numbers) {
        if (numbers.size() == 1)
            return numbers.front();
        return numbers.mid(0, numbers.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + numbers.back();
    };
    const auto swatches = [&](const QStringList &numbers) {
        return (numbers.size() == 1 ? QStringLiteral("swatch ") : QStringLiteral("swatches ")) + list(numbers);
    };
    std::vector<LookAlikeMark> marks(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (alike[i].isEmpty() && hard[i].isEmpty())
            continue;
        LookAlikeMark &mark = marks[i];
        mark.alike = !alike[i].isEmpty();
        const QStringList &closest = mark.alike ? alike[i] : hard[i];
        const bool more = closest.size() + (mark.alike ? hard[i].size() : 0) > 1;
        mark.tag = QStringLiteral("≈") + closest.front() + (more ? QStringLiteral("+") : QString());
        QStringList parts;
        if (!alike[i].isEmpty())
            parts << QStringLiteral("Looks like ") + swatches(alike[i]);
        if (!hard[i].isEmpty())
            parts << (parts.isEmpty() ? QStringLiteral("Hard to tell apart from ") : QStringLiteral("hard to tell apart from "))
                         + swatches(hard[i]);
        mark.sentence = parts.join(QStringLiteral(", and ")) + QStringLiteral(" with ") + vision + u'.';
    }
    return marks;
}

}  // namespace

// The rules of each change are the palette document's; its change signal redraws the shelf
// and asks for a save (palette_changed), and the status line says what happened.
void Hueloft::checkpoint() { palette_document.checkpoint(); }

void Hueloft::add_color() { extend_palette({rgb()}); }

void Hueloft::add_harmony() { extend_palette(colors::harmony(rgb(), harmony_var)); }

// All or nothing: colors that would cross the limit are refused together.
void Hueloft::extend_palette(const Palette &new_colors) { report(palette_document.extend_palette(new_colors)); }

void Hueloft::select_swatch(int index)
{
    const model::Outcome selected = palette_document.select_swatch(index);
    if (!selected.changed)
        return;
    set_rgb(colors()[std::size_t(index)]);
    set_status(selected.status);
}

void Hueloft::replace_color() { report(palette_document.replace_color(rgb())); }

void Hueloft::remove_color() { report(palette_document.remove_color()); }

// The selection goes with any removal, as with the button.
void Hueloft::remove_swatch(int index) { report(palette_document.remove_swatch(index)); }

int Hueloft::shelf_index(const QWidget *widget) const
{
    if (!widget || !palette_inner || widget->parentWidget() != palette_inner)
        return -1;
    const int index = palette_inner->layout()->indexOf(widget);
    return index < int(colors().size()) ? index : -1;
}

QWidget *Hueloft::shelf_swatch(int index) const
{
    if (!palette_inner || index < 0 || index >= int(colors().size()))
        return nullptr;
    QLayoutItem *item = palette_inner->layout()->itemAt(index);
    return item ? item->widget() : nullptr;
}

void Hueloft::remove_focused_swatch() { remove_swatch(shelf_index(QApplication::focusWidget())); }

// The focus goes along with the moved swatch, so the keys can carry it further.
void Hueloft::move_focused_swatch_left()
{
    const int index = shelf_index(QApplication::focusWidget());
    if (index <= 0)
        return;
    move_swatch(index, index - 1);
    if (QWidget *moved = shelf_swatch(index - 1)) {
        moved->setFocus(Qt::OtherFocusReason);
        palette_canvas->ensureWidgetVisible(moved, 0, 0);
    }
}

void Hueloft::move_focused_swatch_right()
{
    const int index = shelf_index(QApplication::focusWidget());
    if (index < 0 || index + 1 >= int(colors().size()))
        return;
    move_swatch(index, index + 1);
    if (QWidget *moved = shelf_swatch(index + 1)) {
        moved->setFocus(Qt::OtherFocusReason);
        palette_canvas->ensureWidgetVisible(moved, 0, 0);
    }
}

// Brings the shelf in line with the palette: one button per swatch, in order, each
// given its number, color and selection mark afresh. Buttons already on the shelf
// are reused and repainted, so a selection or a change repaints rather than
// rebuilding 128 widgets; the row only grows or shrinks at its end.
void Hueloft::render_palette()
{
    if (undo_button)
        undo_button->setEnabled(!undo_stack().empty());
    if (redo_button)
        redo_button->setEnabled(!redo_stack().empty());
    if (swatch_background_button)
        swatch_background_button->setEnabled(selected_index().has_value());
    if (blend_button)
        blend_button->setEnabled(selected_index().has_value());
    if (!palette_inner)
        return;

    auto *layout = static_cast<QBoxLayout *>(palette_inner->layout());
    layout->setSpacing(GAP);
    layout->setContentsMargins(0, 0, GAP, 0);
    QScrollBar *scroll = palette_canvas ? palette_canvas->horizontalScrollBar() : nullptr;
    const int scrolled = scroll ? scroll->value() : 0;

    std::vector<SwatchButton *> buttons;
    bool has_stretch = false;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *button = dynamic_cast<SwatchButton *>(layout->itemAt(i)->widget()))
            buttons.push_back(button);
        else if (layout->itemAt(i)->spacerItem())
            has_stretch = true;
    }
    if (!has_stretch)
        layout->addStretch(1);  // keeps the swatches packed from the left

    const Palette &palette = colors();
    const std::size_t count = palette.size();
    while (buttons.size() > count) {
        SwatchButton *surplus = buttons.back();
        buttons.pop_back();
        layout->removeWidget(surplus);
        if (surplus->hasFocus() && !buttons.empty())
            buttons.back()->setFocus(Qt::OtherFocusReason);
        // This may run inside the surplus button's own click: it goes once that is over.
        surplus->hide();
        surplus->deleteLater();
    }
    if (buttons.size() < count) {
        const QFont font = semibold_font(11);
        const QSize size = SwatchButton::size_for(font);
        while (buttons.size() < count) {
            auto *button = new SwatchButton(palette_inner);
            const int index = int(buttons.size());
            button->setFont(font);
            button->setFixedSize(size);
            connect(button, &QPushButton::clicked, this, [this, index] { select_swatch(index); });
            button->on_drag = [this, button, index] { drag_swatch(button, index); };
            layout->insertWidget(index, button);
            button->show();
            buttons.push_back(button);
        }
        order_focus_within(palette_inner);
    }
    check_look_alikes();
    std::vector<LookAlikeMark> marks = look_alike_marks(look_alikes, count, VISION_NAMES[int(vision_var)].toLower());
    for (std::size_t i = 0; i < count; ++i)
        buttons[i]->show_swatch(int(i), int(count), palette[i], shown(palette[i]), selected_index() == int(i), marks[i],
                                spoken_name(palette[i]));

    // The view stays where it was; a shorter row only pulls it back as far as needed.
    if (scroll) {
        layout->activate();
        palette_inner->adjustSize();
        scroll->setValue(std::min(scrolled, scroll->maximum()));
    }
}

void Hueloft::undo() { restore_history(palette_document.undo()); }

void Hueloft::redo() { restore_history(palette_document.redo()); }

// The current color is not touched: the color field, the value fields, the contrast preview
// and the harmony strip stay as they are.
void Hueloft::restore_history(const model::Outcome &restored) { set_status(restored.status); }
