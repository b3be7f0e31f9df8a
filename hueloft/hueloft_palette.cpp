// The palette shelf and its undo/redo history.
#include "hueloft/hueloft.h"
#include "hueloft/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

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
constexpr int PADDING = 1;          // between the thick border and the text
constexpr int GAP = 8;              // space right of every swatch

// A palette swatch: a push button with its own style sheet (the theme does not
// apply), which paints its focus highlight in the margin around its border:
// ACCENT while selected or focused, else the page background.
class SwatchButton final : public QPushButton {
public:
    SwatchButton(const QString &text, bool selected, QWidget *parent)
        : QPushButton(text, parent), selected(selected) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QPen(selected || hasFocus() ? ACCENT : BG, RING, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(RING / 2.0, RING / 2.0, -RING / 2.0, -RING / 2.0));
    }

private:
    bool selected;
};

// The look of one swatch, in every state (the pointer over it, pressed, focused).
// The border and padding add up to the same width either way, so selecting a
// swatch does not move its text.
QString swatch_style(const QString &hex, const QString &ink, bool selected)
{
    const int border = selected ? SELECTED_BORDER : BORDER;
    const int padding = PADDING + SELECTED_BORDER - border;
    return QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed, QPushButton:focus {"
                          " background-color: %1; color: %2; border: %3px solid #000000;"
                          " border-radius: 0px; margin: %4px; padding: %5px; outline: none; }")
        .arg(hex, ink)
        .arg(border)
        .arg(RING)
        .arg(padding);
}

// "01" to "99", then "100" to "128".
QString swatch_number(int index) { return QString::number(index + 1).rightJustified(2, QLatin1Char('0')); }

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

// Rebuilds the shelf from scratch. The old buttons are hidden at once and deleted
// once control is back in the event loop, since this often runs inside the click
// of one of them.
void Hueloft::render_palette()
{
    if (undo_button)
        undo_button->setEnabled(!undo_stack.empty());
    if (redo_button)
        redo_button->setEnabled(!redo_stack.empty());
    if (!palette_inner)
        return;

    auto *layout = qobject_cast<QBoxLayout *>(palette_inner->layout());
    if (!layout) {
        delete palette_inner->layout();
        layout = new QHBoxLayout(palette_inner);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QScrollBar *scroll = palette_canvas ? palette_canvas->horizontalScrollBar() : nullptr;
    const int scrolled = scroll ? scroll->value() : 0;

    // Buttons of an earlier rebuild may still wait for deletion, hidden.
    const QList<QWidget *> old_buttons = palette_inner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QWidget *> shown;
    std::copy_if(old_buttons.begin(), old_buttons.end(), std::back_inserter(shown),
                 [](QWidget *widget) { return !widget->isHidden(); });
    const qsizetype focused = shown.indexOf(QApplication::focusWidget());
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;

    const QFont font = semibold_font(11);
    const QFontMetrics metrics(font);
    const int frame = 2 * (RING + SELECTED_BORDER + PADDING);
    const QSize size(12 * metrics.averageCharWidth() + frame, 4 * metrics.height() + frame);

    QList<QPushButton *> buttons;
    buttons.reserve(qsizetype(colors.size()));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Rgb &color = colors[i];
        const bool selected = selected_index == int(i);
        const QString hex = colors::rgb_hex(color);
        auto *button = new SwatchButton(swatch_number(int(i)) + QLatin1Char('\n') + hex, selected, palette_inner);
        button->setFont(font);
        button->setStyleSheet(swatch_style(hex, colors::ink(color), selected));
        button->setFixedSize(size);
        button->setAutoDefault(false);
        button->setAccessibleName(QStringLiteral("Swatch %1, %2").arg(i + 1).arg(hex));
        connect(button, &QPushButton::clicked, this, [this, i] { select_swatch(int(i)); });
        layout->addWidget(button);
        layout->addSpacing(GAP);
        button->show();
        buttons.append(button);
    }
    layout->addStretch(1);

    // Keyboard focus stays at the same place in the row.
    if (focused >= 0 && !buttons.isEmpty())
        buttons[std::min(focused, buttons.size() - 1)]->setFocus(Qt::OtherFocusReason);
    for (QWidget *old : shown) {
        old->hide();
        old->deleteLater();
    }

    // The view stays where it was; a shorter row only pulls it back as far as needed.
    if (scroll) {
        layout->activate();
        if (!palette_canvas->widgetResizable())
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
