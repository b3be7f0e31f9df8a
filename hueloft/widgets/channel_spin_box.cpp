/*
 * A spin box for one 0..255 color channel that keeps free text in its line edit instead of a
 * numeric value: validate accepts anything, stepping reads, clamps and rewrites the text, and
 * Return emits submitted for the owner to apply. The owner displays values through show_channel,
 * which keeps the last shown number in channel to send accessibility events only on change.
 * Enabling the arrows and painting the chevrons both use stepEnabled, so the two always agree.
 */
#include "hueloft/widgets/channel_spin_box.h"

#include "colors/colors.h"
#include "hueloft/widgets/theme.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <optional>

namespace {

// Inclusive bounds of a channel, used for clamping both read text and stepped results.
constexpr long long LOWEST = 0;
constexpr long long HIGHEST = 255;

// The number the text reads as, held to 0..255; nothing when the text is no whole number.
std::optional<long long> read_clamped(const QString &text)
{
    // A text reading as 300 gives 255 and one reading as -4 gives 0; text that read_integer
    // rejects with ValueError gives nothing.
    try {
        return std::clamp(colors::read_integer(text), LOWEST, HIGHEST);
    } catch (const colors::ValueError &) {
        return std::nullopt;
    }
}

}  // namespace

ChannelSpinBox::ChannelSpinBox(QWidget *parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(UpDownArrows);
    setCorrectionMode(CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAccelerated(true);
}

QString ChannelSpinBox::text_value() const { return lineEdit()->text(); }

void ChannelSpinBox::set_text_value(const QString &text)
{
    // setText runs only when the text differs, leaving an equal line edit untouched.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void ChannelSpinBox::show_channel(int value)
{
    // The text is always set, while the value event below is sent only when the number changed.
    set_text_value(QString::number(value));
    if (value == channel)
        return;
    channel = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

void ChannelSpinBox::stepBy(int steps)
{
    // Text that is no number steps from the bottom of the range.
    const long long number = read_clamped(text_value()).value_or(LOWEST);
    // 250 stepped by 10 gives 255.
    const QString stepped_text = QString::number(std::clamp(number + steps, LOWEST, HIGHEST));
    // At a bound the text stays, the selection is kept and stepped is not emitted.
    if (stepped_text == text_value())
        return;
    set_text_value(stepped_text);
    lineEdit()->selectAll();
    emit stepped();
}

QSize ChannelSpinBox::sizeHint() const
{
    // Five characters of text, plus the frame, padding and arrows the style adds.
    ensurePolished();
    const QFontMetrics metrics(font());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // Room for five average characters plus 4 pixels each way, before the style adds its frame and
    // arrows.
    const QSize text_size(5 * metrics.averageCharWidth() + 4, metrics.height() + 4);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text_size, this);
}

QAbstractSpinBox::StepEnabled ChannelSpinBox::stepEnabled() const
{
    const std::optional<long long> number = read_clamped(text_value());
    // With no number, both directions stay enabled so that a step replaces the text.
    if (!number)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    // Text that is a number but not written as one, like "300" or "007", enables both directions
    // so that a step rewrites it; "255" disables Up.
    if (*number < HIGHEST || text_value() != QString::number(*number))
        enabled |= StepUpEnabled;
    if (*number > LOWEST || text_value() != QString::number(*number))
        enabled |= StepDownEnabled;
    return enabled;
}

// Any text may stand in the field; it is read only when applied.
QValidator::State ChannelSpinBox::validate(QString &, int &) const { return QValidator::Acceptable; }

void ChannelSpinBox::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are accepted and become submitted, and the base class never sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit submitted();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void ChannelSpinBox::paintEvent(QPaintEvent *event)
{
    // The base paints the box first; the chevrons are then drawn over the style's arrow
    // rectangles.
    QAbstractSpinBox::paintEvent(event);
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    QPainter painter(this);
    // A disabled box draws both chevrons in the disabled color, whatever the text.
    const StepEnabled enabled = isEnabled() ? stepEnabled() : StepNone;
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, this);
    draw_chevron(&painter, up, true, enabled & StepUpEnabled ? TEXT : TEXT_DISABLED);
    draw_chevron(&painter, down, false, enabled & StepDownEnabled ? TEXT : TEXT_DISABLED);
}
