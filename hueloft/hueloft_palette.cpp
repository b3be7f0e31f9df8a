// The palette shelf and its undo/redo history.
#include "hueloft/hueloft.h"
#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

const QString LIMIT_MESSAGE = QStringLiteral("Palette limit: 128 colors. Remove a swatch or start another palette.");
const QString NO_REPLACE_TARGET =
    QStringLiteral("Select a palette swatch first, then choose its replacement color.");
const QString REPLACED = QStringLiteral("Selected swatch replaced. Undo is available.");
const QString NO_REMOVE_TARGET = QStringLiteral("Select a swatch before removing it.");
const QString LAST_SWATCH = QStringLiteral("Keep at least one color in the palette.");
const QString REMOVED = QStringLiteral("Swatch removed. Undo is available.");
const QString NOTHING_TO_RESTORE = QStringLiteral("No palette change to restore.");
const QString UNDONE = QStringLiteral("Undid palette change.");
const QString REDONE = QStringLiteral("Redid palette change.");

constexpr int RING = 2;             // focus highlight, outside the border
constexpr int SELECTED_BORDER = 3;  // solid border of the selected swatch
constexpr int BORDER = 1;           // solid border of the others
constexpr int PADDING = 1;          // between the thickest border and the text
constexpr int GAP = 8;              // space right of every swatch

// A palette swatch: a push button that paints itself, so the theme does not
// reach it. From the outside in: the focus highlight (ACCENT while selected or
// focused, else the page background), a solid black border (3 pixels when
// selected, else 1), then the swatch color with its number and hex text in ink.
// The outer size stays the same either way, so selecting does not move the row.
// Pressed and moved past the platform's drag distance, it starts a drag instead of
// a click.
class SwatchButton final : public QPushButton {
public:
    explicit SwatchButton(QWidget *parent) : QPushButton(parent)
    {
        setAutoDefault(false);
        setFocusPolicy(Qt::StrongFocus);
        set_accessible_role(this, QAccessible::ListItem);
    }

    std::function<void()> on_drag;  // starts dragging this swatch

    // Shows the swatch at 0-based position index of count; repaints only what changed.
    void show_swatch(int index, int count, const Rgb &color, bool is_selected)
    {
        const QString hex = colors::rgb_hex(color);
        const QString label = QString::number(index + 1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('\n') + hex;
        const QColor new_fill(color.r, color.g, color.b);
        if (label != text())
            setText(label);
        set_accessible_name(this, QStringLiteral("Swatch %1 of %2, %3%4")
                                      .arg(index + 1)
                                      .arg(count)
                                      .arg(hex, is_selected ? QStringLiteral(", selected") : QString()));
        set_accessible_selected(this, is_selected);
        if (new_fill != fill || is_selected != selected) {
            fill = new_fill;
            ink = QColor(colors::ink(color));
            selected = is_selected;
            update();
        }
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            press_at = event->position().toPoint();
        QPushButton::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (press_at && on_drag && (event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - *press_at).manhattanLength() >= QApplication::startDragDistance()) {
            press_at.reset();
            setDown(false);  // so that the release makes no click
            on_drag();
            return;
        }
        QPushButton::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        press_at.reset();
        QPushButton::mouseReleaseEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QRect area = rect();
        painter.fillRect(area, selected || hasFocus() ? ACCENT : BG);
        area.adjust(RING, RING, -RING, -RING);
        painter.fillRect(area, Qt::black);
        const int border = selected ? SELECTED_BORDER : BORDER;
        area.adjust(border, border, -border, -border);
        painter.fillRect(area, fill);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(area, Qt::AlignCenter, text());
    }

private:
    QColor fill, ink;
    bool selected = false;
    std::optional<QPoint> press_at;  // where the left button went down
};

}  // namespace

void Hueloft::checkpoint()
{
    undo_stack.push_back(HistoryEntry{name, colors, selected_index});
    if (undo_stack.size() > std::size_t(MAX_HISTORY))
        undo_stack.erase(undo_stack.begin(), undo_stack.end() - MAX_HISTORY);
    redo_stack.clear();
}

void Hueloft::add_color() { extend_palette({rgb}); }

void Hueloft::add_harmony() { extend_palette(colors::harmony(rgb, harmony_var)); }

// All or nothing: colors that would cross the limit are refused together.
void Hueloft::extend_palette(const Palette &new_colors)
{
    if (new_colors.empty())
        return;
    if (colors.size() + new_colors.size() > std::size_t(MAX_SWATCHES)) {
        set_status(LIMIT_MESSAGE);
        return;
    }
    checkpoint();
    colors.insert(colors.end(), new_colors.begin(), new_colors.end());
    selected_index = int(colors.size()) - 1;
    render_palette();
    set_status(QStringLiteral("Added %1 color(s). Palette has %2 swatches.")
                   .arg(new_colors.size())
                   .arg(colors.size()));
    save_soon();
}

void Hueloft::select_swatch(int index)
{
    if (index < 0 || index >= int(colors.size()))
        return;
    selected_index = index;
    set_rgb(colors[std::size_t(index)]);
    render_palette();
    set_status(QStringLiteral("Swatch %1 selected. Copy, replace, or remove it.").arg(index + 1));
}

void Hueloft::replace_color()
{
    if (!selected_index || *selected_index >= int(colors.size())) {
        set_status(NO_REPLACE_TARGET);
        return;
    }
    checkpoint();
    colors[std::size_t(*selected_index)] = rgb;
    render_palette();
    save_soon();
    set_status(REPLACED);
}

void Hueloft::remove_color()
{
    if (!selected_index || *selected_index >= int(colors.size())) {
        set_status(NO_REMOVE_TARGET);
        return;
    }
    if (colors.size() <= 1) {
        set_status(LAST_SWATCH);
        return;
    }
    checkpoint();
    colors.erase(colors.begin() + *selected_index);
    selected_index.reset();
    render_palette();
    save_soon();
    set_status(REMOVED);
}

// Brings the shelf in line with the palette: one button per swatch, in order, each
// given its number, color and selection mark afresh. Buttons already on the shelf
// are reused and repainted, so a selection or a change repaints rather than
// rebuilding 128 widgets; the row only grows or shrinks at its end.
void Hueloft::render_palette()
{
    if (undo_button)
        undo_button->setEnabled(!undo_stack.empty());
    if (redo_button)
        redo_button->setEnabled(!redo_stack.empty());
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

    const std::size_t count = colors.size();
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
        const QFontMetrics metrics(font);
        const int frame = 2 * (RING + SELECTED_BORDER + PADDING);
        const QSize size(12 * metrics.averageCharWidth() + frame, 4 * metrics.height() + frame);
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
    for (std::size_t i = 0; i < count; ++i)
        buttons[i]->show_swatch(int(i), int(count), colors[i], selected_index == int(i));

    // The view stays where it was; a shorter row only pulls it back as far as needed.
    if (scroll) {
        layout->activate();
        palette_inner->adjustSize();
        scroll->setValue(std::min(scrolled, scroll->maximum()));
    }
}

void Hueloft::undo() { restore_history(undo_stack, redo_stack, UNDONE); }

void Hueloft::redo() { restore_history(redo_stack, undo_stack, REDONE); }

void Hueloft::restore_history(std::vector<HistoryEntry> &source, std::vector<HistoryEntry> &target,
                              const QString &message)
{
    if (source.empty()) {
        set_status(NOTHING_TO_RESTORE);
        return;
    }
    target.push_back(HistoryEntry{name, colors, selected_index});
    HistoryEntry entry = std::move(source.back());
    source.pop_back();
    colors = std::move(entry.palette);
    selected_index = entry.selected_index;
    set_name(entry.name);
    render_palette();
    save_soon();
    set_status(message);
}
