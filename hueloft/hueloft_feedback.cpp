// Keyboard order and feedback: the Tab order that follows what the user sees, arrow keys
// that stay with the focused control, the status overlay shown while the status line is
// out of view, and the marks on inputs whose text was refused.
#include "hueloft/hueloft.h"

#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/style.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int TOAST_MARGIN = 24;   // between the overlay and the window's bottom edge
constexpr int TOAST_PADDING = 14;  // the overlay's padding left and right of its text
constexpr int TOAST_REACH = 160;   // how far from the window's edges it may move to avoid controls
constexpr int TOAST_STEP = 8;      // the steps of that search

bool takes_tab_focus(const QWidget *widget) { return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// Focusable widgets in layout order: rows left to right, pages top to bottom, grids row by row.
void collect_focusable(QLayout *layout, std::vector<QWidget *> &order,
                       std::map<QWidget *, std::pair<std::size_t, std::size_t>> &spans);

void visit(QWidget *widget, std::vector<QWidget *> &order,
           std::map<QWidget *, std::pair<std::size_t, std::size_t>> &spans)
{
    const std::size_t start = order.size();
    if (auto *area = qobject_cast<QScrollArea *>(widget)) {
        if (QWidget *inner = area->widget())
            visit(inner, order, spans);
    } else if (takes_tab_focus(widget)) {
        order.push_back(widget);  // a control: its own parts are not visited
    } else if (QLayout *layout = widget->layout()) {
        collect_focusable(layout, order, spans);
    }
    spans[widget] = {start, order.size()};
}

void collect_focusable(QLayout *layout, std::vector<QWidget *> &order,
                       std::map<QWidget *, std::pair<std::size_t, std::size_t>> &spans)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            visit(widget, order, spans);
        else if (QLayout *inner = item->layout())
            collect_focusable(inner, order, spans);
    }
}

// Puts the widgets one after another in the Tab chain.
void chain(const std::vector<QWidget *> &widgets)
{
    for (std::size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

bool is_arrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The buttons of a strip of swatches, in their order along it.
std::vector<QWidget *> swatches_of(QWidget *strip)
{
    std::vector<QWidget *> swatches;
    QLayout *layout = strip->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto *button = qobject_cast<QAbstractButton *>(layout->itemAt(i)->widget()); button && !button->isHidden())
            swatches.push_back(button);
    return swatches;
}

// How much of the rectangle the controls in view would hide under it.
int covered_area(const QRect &rect, const std::vector<QRect> &controls)
{
    int area = 0;
    for (const QRect &control : controls) {
        const QRect both = rect.intersected(control);
        area += both.width() * both.height();
    }
    return area;
}

}  // namespace

void Hueloft::_order_focus()
{
    std::vector<QWidget *> order;
    std::map<QWidget *, std::pair<std::size_t, std::size_t>> spans;
    collect_focusable(shell->layout(), order, spans);
    chain(order);
    // Remember each rebuilt strip's neighbours, so its new swatches take its place.
    for (QWidget *strip : {harmony_strip, palette_inner, recent_strip}) {
        const auto [start, end] = spans.at(strip);
        focus_gaps[strip] = {start > 0 ? order[start - 1] : nullptr, end < order.size() ? order[end] : nullptr};
    }
}

void Hueloft::order_focus_within(QWidget *strip)
{
    const auto gap = focus_gaps.find(strip);
    if (gap == focus_gaps.end())
        return;
    std::vector<QWidget *> order;
    if (gap->second.first)
        order.push_back(gap->second.first);
    std::map<QWidget *, std::pair<std::size_t, std::size_t>> spans;
    collect_focusable(strip->layout(), order, spans);
    if (gap->second.second)
        order.push_back(gap->second.second);
    chain(order);
}

void Hueloft::rebuild_strip(QWidget *strip, const std::function<std::vector<QWidget *>()> &make)
{
    QLayout *layout = strip->layout();
    int focused = -1;
    std::vector<QWidget *> old_swatches;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            if (old->hasFocus())
                focused = int(old_swatches.size());
            old_swatches.push_back(old);
        }
        delete item;
    }
    const std::vector<QWidget *> made = make();
    order_focus_within(strip);
    if (focused >= 0 && !made.empty())
        made[std::min(std::size_t(focused), made.size() - 1)]->setFocus(Qt::OtherFocusReason);
    for (QWidget *old : old_swatches) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
}

bool Hueloft::keeps_arrow_keys(QObject *watched, QEvent *event) const
{
    // A key that a focused control did not take bubbles up to the scroll areas, which
    // would scroll with it; the arrows stay with the control. PageUp/PageDown scroll.
    if (event->type() != QEvent::KeyPress || !viewport)
        return false;
    if (watched != viewport && watched != palette_canvas)
        return false;
    return is_arrow(static_cast<QKeyEvent *>(event)->key());
}

// Buttons take no arrow keys: focus moves between controls only by Tab, except along the
// shelf and the strips of harmonies, tints and shades and recent picks, where Left and Right go to the neighbouring swatch and Home
// and End to the first and the last. Enter and Return press the focused button, as Space does.
bool Hueloft::button_key(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !root)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !root->isAncestorOf(button))
        return false;
    const auto *key_event = static_cast<QKeyEvent *>(event);
    const int key = key_event->key();
    const bool plain = (key_event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!plain)
            return false;
        if (button->isEnabled())
            button->click();
        return true;
    }
    if (!is_arrow(key) && key != Qt::Key_Home && key != Qt::Key_End)
        return false;
    QWidget *strip = button->parentWidget();
    if (strip != palette_inner && strip != harmony_strip && strip != scale_strip && strip != recent_strip)
        return is_arrow(key);
    if (!plain || key == Qt::Key_Up || key == Qt::Key_Down)
        return true;
    const std::vector<QWidget *> swatches = swatches_of(strip);
    const auto at = std::find(swatches.begin(), swatches.end(), button);
    if (at == swatches.end())
        return true;
    const std::ptrdiff_t index = at - swatches.begin(), last = std::ptrdiff_t(swatches.size()) - 1;
    std::ptrdiff_t target = index;
    if (key == Qt::Key_Left)
        target = std::max<std::ptrdiff_t>(0, index - 1);
    else if (key == Qt::Key_Right)
        target = std::min(last, index + 1);
    else
        target = key == Qt::Key_Home ? 0 : last;
    if (target != index) {
        QWidget *next = swatches[std::size_t(target)];
        next->setFocus(Qt::OtherFocusReason);
        if (strip == palette_inner && palette_canvas)
            palette_canvas->ensureWidgetVisible(next, 0, 0);
    }
    return true;
}

bool Hueloft::status_in_view() const
{
    if (!status_label || !viewport)
        return true;
    QWidget *page = viewport->viewport();
    const QRect shown(status_label->mapTo(page, QPoint(0, 0)), status_label->size());
    return page->rect().contains(shown);
}

void Hueloft::_build_toast()
{
    toast = new QLabel(root);
    toast->setObjectName(QStringLiteral("toast"));
    set_variant(toast, "Toast");
    toast->setWordWrap(true);
    toast->setAlignment(Qt::AlignCenter);
    toast->setFocusPolicy(Qt::NoFocus);
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It repeats the status line, which alone announces each status: named once, its new
    // texts make no announcement of their own.
    toast->setAccessibleName(QStringLiteral("Status overlay"));
    toast->hide();
    toast_timer.setSingleShot(true);
    toast_timer.setInterval(TOAST_MS);
    connect(&toast_timer, &QTimer::timeout, toast, &QWidget::hide);
}

void Hueloft::place_toast()
{
    if (!toast)
        return;
    // One line when it fits, wrapped inside the window's margins when it does not.
    const QMargins frame = toast->contentsMargins();
    const int text_width = toast->fontMetrics().horizontalAdvance(toast->text()) + 2 * TOAST_PADDING + 2;
    const int width = std::min(text_width + frame.left() + frame.right(), root->width() - 2 * TOAST_MARGIN);
    const int height = toast->heightForWidth(width) > 0 ? toast->heightForWidth(width) : toast->sizeHint().height();

    // The controls in view, which it should not cover.
    std::vector<QRect> controls;
    if (viewport) {
        const QRect page(viewport->mapTo(root, QPoint(0, 0)), viewport->viewport()->size());
        for (QWidget *widget : shell->findChildren<QWidget *>()) {
            if (!takes_tab_focus(widget) || !widget->isVisible() || widget->focusProxy())
                continue;
            const QRect shown = QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()).intersected(page);
            if (!shown.isEmpty())
                controls.push_back(shown);
        }
    }
    // The bottom right corner when it covers no control; else the first place that covers
    // none, searched leftwards along the bottom edge and then upwards from it, then along
    // the top edge and downwards; else the place that covers the least.
    const QSize size(width, height);
    const int left = TOAST_MARGIN, right = root->width() - TOAST_MARGIN - width;
    const int bottom = root->height() - TOAST_MARGIN - height, top = TOAST_MARGIN;
    const int reach = std::max(0, std::min(TOAST_REACH, (bottom - top) / 2));
    // From the usual margin, first nearer the edge, then inwards.
    std::vector<int> offsets;
    for (int outward = 0; outward <= TOAST_MARGIN - TOAST_STEP; outward += TOAST_STEP)
        offsets.push_back(-outward);
    for (int inward = TOAST_STEP; inward <= reach; inward += TOAST_STEP)
        offsets.push_back(inward);
    QRect best(QPoint(right, bottom), size);
    int least = covered_area(best, controls);
    for (const int direction : {-1, 1}) {
        const int edge = direction < 0 ? bottom : top;
        for (auto offset = offsets.begin(); offset != offsets.end() && least > 0; ++offset) {
            for (int x = right; x >= left && least > 0; x -= TOAST_STEP) {
                const QRect place(QPoint(x, edge + direction * *offset), size);
                const int covered = covered_area(place, controls);
                if (covered < least) {
                    best = place;
                    least = covered;
                }
            }
        }
    }
    toast->setGeometry(best);
}

void Hueloft::show_toast(const QString &text)
{
    if (!toast)
        return;
    if (status_in_view()) {
        toast->hide();
        toast_timer.stop();
        return;
    }
    toast->setText(text);
    place_toast();
    toast->raise();
    toast->show();
    toast_timer.start();
}

void Hueloft::mark_refused(QWidget *input, const QString &sentence)
{
    input->setProperty("error", true);  // the style draws its border in REFUSED
    input->setToolTip(sentence);
    input->update();
}

void Hueloft::clear_refused(QWidget *input)
{
    if (!input->property("error").toBool())
        return;
    input->setProperty("error", false);
    input->setToolTip(QString());
    input->update();
}

void Hueloft::clear_refused_inputs()
{
    for (const auto &[form, field] : value_vars)
        clear_refused(field);
    for (ChannelSpinBox *channel : channels)
        clear_refused(channel);
}
