/*
 * Gives every standard Qt control a flat dark look by layering FlatStyle over Fusion. flat_style()
 * installs it and its palette on the application once. Widgets choose a look through a string
 * property "variant", set with set_variant, and an input shows a refused value through the bool
 * property "error". polish() reads variant once to set label colors, Toast margins, panel
 * attributes and drop-down palettes, so a variant set after polishing changes only what is read at
 * paint time. The metric, size and rect overrides fix the geometry that the draw overrides then
 * paint with draw_box, draw_border and the theme colors.
 */
#include "hueloft/widgets/style.h"

#include "hueloft/widgets/controls.h"
#include "hueloft/widgets/theme_colors.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace {

// A missing property converts to an empty string, which never matches a variant name; a null
// widget is never a variant.
bool is_variant(const QWidget *widget, const char *variant)
{
    return widget && widget->property("variant").toString() == QLatin1String(variant);
}

// A missing "error" property converts to false.
bool is_refused(const QWidget *widget) { return widget && widget->property("error").toBool(); }

}  // namespace

// Two fills cost far less than a stroke.
void draw_box(QPainter *painter, const QRect &rect, qreal radius, const QColor &fill, const QColor &border,
              int border_width)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The border is drawn only with a positive width and a valid color, and the fill only with a
    // valid color. A call with QColor() and 0 therefore draws a borderless fill.
    const bool has_border = border_width > 0 && border.isValid();
    const qreal inset = has_border ? border_width : 0;
    if (has_border) {
        painter->setBrush(border);
        painter->drawRoundedRect(QRectF(rect), radius, radius);
    }
    if (fill.isValid()) {
        // The inner radius shrinks by the border width so the ring has an even thickness: radius 6
        // with a 2-pixel border gives 4. It never goes below 0.
        const qreal r = std::max<qreal>(0, radius - inset);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), r, r);
    }
    painter->restore();
}

namespace {

// Only the border of a box as draw_box draws it, drawn over what is inside it.
void draw_border(QPainter *painter, const QRect &rect, qreal radius, const QColor &border, int border_width)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    // With the odd-even rule the inner rounded rect becomes a hole, so only the ring is filled and
    // what is inside stays visible.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(QRectF(rect), radius, radius);
    const qreal inner = std::max<qreal>(0, radius - border_width);
    ring.addRoundedRect(QRectF(rect).adjusted(border_width, border_width, -border_width, -border_width), inner, inner);
    painter->fillPath(ring, border);
    painter->restore();
}

// The border of an input: REFUSED after a refused text, ACCENT while focused, else EDGE.
std::pair<QColor, int> input_border(const QStyleOption *option, const QWidget *widget)
{
    // A refused text outranks focus, so a focused field holding a refused value still shows
    // REFUSED.
    if (is_refused(widget))
        return {REFUSED, 2};
    if (option->state & QStyle::State_HasFocus)
        return {ACCENT, 2};
    return {EDGE, 1};
}

// A panel's frame: the plain ones, and the two with a rounded outline.
bool is_panel(const QWidget *widget) { return is_variant(widget, "Panel") || is_variant(widget, "OutlinedPanel"); }

// The text field inside a spin box: the spin box draws its frame.
bool in_spin_box(const QWidget *widget) { return widget && qobject_cast<QAbstractSpinBox *>(widget->parentWidget()); }

// Walks up through every ancestor. The drop-down's container is matched by its class name because
// that class is private to Qt.
bool in_combo_popup(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->inherits("QComboBoxPrivateContainer"))
            return true;
    return false;
}

// Around each control's contents: its 1-pixel border and its padding.
const QMargins BUTTON_BOX(13, 11, 13, 11);  // padding 12 by 10
// Each margin is the padding plus the 1-pixel border, for example 9 + 1 = 10 for a field.
const QMargins FIELD_BOX(10, 10, 10, 10);   // padding 9
const QMargins DROP_BOX(8, 8, 8, 8);        // padding 7
const QMargins SPIN_BOX(5, 7, 5, 7);        // padding 4 by 6
const QMargins TOAST_BOX(15, 9, 15, 9);     // the status overlay: padding 14 by 8
const QMargins CHIP_BUTTON_BOX(7, 2, 7, 2); // a chip's button: padding 6 by 1
constexpr int DROP_ARROW = 22;                        // a drop-down's arrow, right of its text
constexpr int SPIN_BUTTON = 19;                       // a spin box's arrow button, its left line included
constexpr int ITEM_PAD_Y = 5;                         // above and below a drop-down's rows
constexpr int POPUP_BORDER = 1;                       // around a drop-down's open list
constexpr int BAR = 12, BAR_MIN = 32, BAR_MARGIN = 2; // scroll bars
constexpr int GROOVE = 10, KNOB_W = 18, KNOB_H = 20;  // slider groove and knob, borders included

// The flat dark look of every standard control, over Qt's portable base style.
class FlatStyle final : public QProxyStyle {
public:
    // Fusion is the base style that every case not handled here falls back to.
    FlatStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QPalette standardPalette() const override
    {
        const std::pair<QPalette::ColorRole, QColor> roles[] = {
            {QPalette::Window, BG},           {QPalette::WindowText, TEXT},     {QPalette::Base, BG},
            {QPalette::AlternateBase, BG},    {QPalette::Text, TEXT},           {QPalette::PlaceholderText, MUTED},
            {QPalette::Button, BG},  // what the base style shades from
            {QPalette::ButtonText, TEXT},     {QPalette::BrightText, TEXT},     {QPalette::Light, BUTTON_ACTIVE},
            {QPalette::Midlight, BUTTON},     {QPalette::Mid, EDGE},            {QPalette::Dark, EDGE},
            {QPalette::Shadow, BG},           {QPalette::Highlight, ACCENT},    {QPalette::HighlightedText, BG},
            {QPalette::ToolTipBase, DROP_DOWN}, {QPalette::ToolTipText, TEXT}, {QPalette::Link, ACCENT}};
        QPalette palette;
        // All three color groups get the same colors, so inactive windows look like active ones.
        // Only disabled button text is then dimmed.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (const auto &[role, color] : roles)
                palette.setColor(group, role, color);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, TEXT_DISABLED);
        return palette;
    }

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QColor text = TEXT;
            if (is_variant(label, "Muted"))
                text = MUTED;
            else if (is_variant(label, "Status"))
                text = ACCENT;
            // The palette is set only when the color differs, so a label that already has the
            // right color keeps its palette untouched.
            if (label->palette().color(QPalette::WindowText) != text) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, text);
                label->setPalette(palette);
            }
            if (is_variant(label, "Toast")) {
                // The styled background makes Qt call PE_Widget, which draws the Toast box. Margin
                // and indent are zeroed so only TOAST_BOX spaces the text.
                label->setAttribute(Qt::WA_StyledBackground);
                label->setContentsMargins(TOAST_BOX);
                label->setMargin(0);
                label->setIndent(0);
            }
        } else if (is_panel(widget) && qobject_cast<QFrame *>(widget)) {
            // The same attribute makes PE_Widget paint the panel. The outlined kind keeps its
            // children 1 pixel inside the outline.
            widget->setAttribute(Qt::WA_StyledBackground);
            if (is_variant(widget, "OutlinedPanel"))
                widget->setContentsMargins(1, 1, 1, 1);  // inside the outline
        } else if (qobject_cast<QAbstractItemView *>(widget) && in_combo_popup(widget)) {
            // The open drop-down's list takes the drop-down color, and the hovered row shows as
            // BUTTON_ACTIVE with normal text.
            QPalette palette = widget->palette();
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::Base, DROP_DOWN);
                palette.setColor(group, QPalette::Window, DROP_DOWN);
                palette.setColor(group, QPalette::Highlight, BUTTON_ACTIVE);
                palette.setColor(group, QPalette::HighlightedText, TEXT);
            }
            palette.setColor(QPalette::Disabled, QPalette::Text, TEXT_DISABLED);  // entries that cannot be chosen
            widget->setPalette(palette);
        } else if (widget->inherits("QComboBoxPrivateContainer")) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, DROP_DOWN);
            palette.setColor(QPalette::Base, DROP_DOWN);
            widget->setPalette(palette);
        }
        // Hover tracking makes State_MouseOver and activeSubControls reach the draw code, which
        // uses them for the hover shades.
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
            qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractSlider *>(widget))
            widget->setAttribute(Qt::WA_Hover);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent:
            return BAR;
        case PM_ScrollBarSliderMin:
            return BAR_MIN;
        // Zero shift keeps a pressed button's label from moving.
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
        case PM_ScrollView_ScrollBarSpacing:
        case PM_ScrollView_ScrollBarOverlap:
            return 0;
        case PM_ToolTipLabelFrameWidth:
            return 2;
        // The slider's thickness and length match the knob size that subControlRect uses for the
        // handle.
        case PM_SliderThickness:
            return KNOB_H;
        case PM_SliderLength:
            return KNOB_W;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override
    {
        switch (hint) {
        case SH_ComboBox_Popup:
            return 0;  // the list opens below the field
        case SH_ComboBox_PopupFrameStyle:
            return QFrame::Box | QFrame::Plain;  // a 1-pixel line, drawn in EDGE below
        // Zero keeps scroll bars always shown.
        case SH_ScrollBar_Transient:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        switch (type) {
        case CT_PushButton:
            // A chip button grows by 7 on each side and 2 above and below, so 14 wider and 4
            // taller; other buttons grow by 13 and 11.
            return size.grownBy(is_variant(widget, "Chip") ? CHIP_BUTTON_BOX : BUTTON_BOX);
        case CT_LineEdit:
            // A spin box's text field keeps its size, because the spin box's own SPIN_BOX margins
            // and arrow button already surround it.
            if (in_spin_box(widget))
                return size;
            return size.grownBy(FIELD_BOX);
        case CT_ComboBox:
            // Room for the padding and border, plus the arrow column and 2 pixels more.
            return size.grownBy(DROP_BOX) + QSize(DROP_ARROW + 2, 0);
        case CT_SpinBox:
            return size.grownBy(SPIN_BOX) + QSize(SPIN_BUTTON, 0);
        case CT_Slider:
            // At least 22 high, which leaves room for the 20-pixel knob.
            return {size.width(), std::max(size.height(), 22)};
        case CT_ItemViewItem:
            if (in_combo_popup(widget))
                return QProxyStyle::sizeFromContents(type, option, size, widget) + QSize(0, 2 * ITEM_PAD_Y);
            break;
        default:
            break;
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (element) {
        case SE_LineEditContents:
            if (in_spin_box(widget))
                break;
            // The same FIELD_BOX that sizeFromContents adds, so the text sits inside the border
            // and padding.
            return option->rect.marginsRemoved(FIELD_BOX);
        case SE_PushButtonContents:
            return option->rect.marginsRemoved(is_variant(widget, "Chip") ? CHIP_BUTTON_BOX : BUTTON_BOX);
        case SE_ItemViewItemText:
            // A row's text starts where the closed drop-down's does: its border and padding
            // from the list's outer edge.
            if (in_combo_popup(widget)) {
                // The base style draws the text inside this box, a focus margin in.
                const int margin = pixelMetric(PM_FocusFrameHMargin, option, widget) + 1;
                QRect text = QProxyStyle::subElementRect(element, option, widget);
                // The text's left edge is the list's left + 8 − 1 − margin. The list's own border
                // replaces the drop-down's border, and the base style's focus margin is subtracted
                // because it will indent the text again.
                text.setLeft(option->rect.left() + DROP_BOX.left() - POPUP_BORDER - margin);
                return text;
            }
            break;
        default:
            break;
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        const QRect r = option->rect;
        switch (control) {
        case CC_SpinBox: {
            // The up button gets the top half and the down button the rest, so an odd height gives
            // the extra pixel to the down button: 31 splits into 15 and 16.
            const int top = r.height() / 2;
            switch (sub) {
            case SC_SpinBoxUp:
                // The button's right edge meets the control's: r.right() − 19 + 1 is where a
                // 19-wide box must start.
                return {r.right() - SPIN_BUTTON + 1, r.top(), SPIN_BUTTON, top};
            case SC_SpinBoxDown:
                return {r.right() - SPIN_BUTTON + 1, r.top() + top, SPIN_BUTTON, r.height() - top};
            case SC_SpinBoxEditField:
                return r.marginsRemoved(SPIN_BOX).adjusted(0, 0, -SPIN_BUTTON, 0);
            case SC_SpinBoxFrame:
                return r;
            default:
                // Any other sub-control gets an empty rect, so the base style's layout is never
                // used for spin boxes.
                return {};
            }
        }
        case CC_ComboBox:
            switch (sub) {
            case SC_ComboBoxArrow: {
                // The arrow sits inside the border, 2 pixels while focused and 1 otherwise, so the
                // arrow never covers the thicker focus border.
                const int border = option->state & State_HasFocus ? 2 : 1;
                return {r.right() - border - DROP_ARROW + 1, r.top() + border, DROP_ARROW, r.height() - 2 * border};
            }
            case SC_ComboBoxEditField:
                return r.marginsRemoved(DROP_BOX).adjusted(0, 0, -DROP_ARROW, 0);
            case SC_ComboBoxFrame:
            case SC_ComboBoxListBoxPopup:
                return r;
            default:
                return {};
            }
        case CC_Slider:
            if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
                switch (sub) {
                case SC_SliderGroove:
                    return {r.left(), r.top() + (r.height() - GROOVE) / 2, r.width(), GROOVE};
                case SC_SliderHandle: {
                    // The knob's left edge moves over width − KNOB_W, so the knob stays inside the
                    // slider. A 218-wide slider gives 0 to 200.
                    const int x = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                          r.width() - KNOB_W, slider->upsideDown);
                    return {r.left() + x, r.top() + (r.height() - KNOB_H) / 2, KNOB_W, KNOB_H};
                }
                default:
                    return {};
                }
            }
            break;
        case CC_ScrollBar:
            if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
                const bool vertical = bar->orientation == Qt::Vertical;
                const int length = vertical ? r.height() : r.width();
                const int range = bar->maximum - bar->minimum;
                // The handle is as long as the page's share of range plus page. A 300-pixel bar
                // with range 90 and page 10 gives 30, which the clamp raises to 32. A 64-bit
                // product avoids overflow, and a non-positive total fills the whole length.
                int handle = range + bar->pageStep > 0
                                 ? int(qint64(length) * bar->pageStep / (qint64(range) + bar->pageStep))
                                 : length;
                // The lower bound is min(BAR_MIN, length) so it never exceeds the upper bound,
                // which std::clamp requires, when the bar is shorter than 32.
                handle = std::clamp(handle, std::min(BAR_MIN, length), length);
                const int at = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                       length - handle, bar->upsideDown);
                auto along = [&](int start, int size) {
                    return vertical ? QRect(r.left(), r.top() + start, r.width(), size)
                                    : QRect(r.left() + start, r.top(), size, r.height());
                };
                switch (sub) {
                case SC_ScrollBarGroove:
                    return r;
                case SC_ScrollBarSlider:
                    return along(at, handle);
                case SC_ScrollBarSubPage:
                    return along(0, at);
                case SC_ScrollBarAddPage:
                    // The add page runs from the handle's far end to the end of the bar, and the
                    // sub page from the start to the handle.
                    return along(at + handle, length - at - handle);
                default:
                    return {};
                }
            }
            break;
        default:
            break;
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        switch (element) {
        case PE_FrameFocusRect:
            return;  // the controls' own borders show the focus
        // PE_Widget paints only the Toast and the panels. Every other widget draws nothing here
        // and gets no base-style background.
        case PE_Widget:
            if (is_variant(widget, "Toast")) {
                draw_box(painter, option->rect, 6, PANEL, EDGE, 1);
            } else if (is_panel(widget)) {
                if (is_variant(widget, "OutlinedPanel"))
                    draw_box(painter, option->rect, 10, PANEL, EDGE, 1);
                else
                    painter->fillRect(option->rect, PANEL);
            }
            return;
        case PE_PanelLineEdit:
            // Framed line edits get the rounded field box with input_border's color. Frameless
            // ones only fill their Base color.
            if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0) {
                const auto [border, width] = input_border(option, widget);
                draw_box(painter, option->rect, 6, FIELD, border, width);
                return;
            }
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
            return;
        case PE_FrameLineEdit:
            // Nothing is drawn, because PE_PanelLineEdit already draws the border.
            return;
        case PE_PanelTipLabel:
            painter->fillRect(option->rect, DROP_DOWN);
            painter->setPen(EDGE);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        switch (element) {
        case CE_PushButton:
            if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                const bool accent = is_variant(widget, "Accent");
                const bool enabled = option->state & State_Enabled;
                const bool checked = option->state & State_On;
                const bool active = option->state & (State_MouseOver | State_Sunken);
                // Hover or press switches to the active shade. A checked plain button then changes
                // to FIELD with ACCENT text, and disabled overrides everything else.
                QColor fill = accent ? (active ? ACCENT_ACTIVE : ACCENT) : (active ? BUTTON_ACTIVE : BUTTON);
                QColor text = accent ? BG : TEXT;
                if (checked && !accent) {
                    // Pressed in: the field's dark fill, its text in ACCENT.
                    fill = FIELD;
                    text = ACCENT;
                }
                if (!enabled) {
                    fill = BUTTON_DISABLED;
                    text = TEXT_DISABLED;
                }
                const bool focus = option->state & State_HasFocus;
                // The focus border is 2 pixels, and TEXT on an accent button, whose fill is
                // already ACCENT.
                draw_box(painter, option->rect, 6, fill, focus ? (accent ? TEXT : ACCENT) : EDGE, focus ? 2 : 1);
                if (checked && enabled) {
                    // A shadow along the top edge, as a key that is held down.
                    const int inset = focus ? 2 : 1;
                    painter->fillRect(QRect(option->rect.left() + 6, option->rect.top() + inset, option->rect.width() - 12, 2),
                                      BG);
                }
                // The base style lays out the icon, when there is one, and the text.
                QStyleOptionButton label = *button;
                // The label's rect is the padded contents. ButtonText is set in every group so the
                // base style paints the chosen text color in any state.
                label.rect = subElementRect(SE_PushButtonContents, option, widget);
                for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    label.palette.setColor(group, QPalette::ButtonText, text);
                QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
            }
            return;
        case CE_ShapedFrame:
            // The open list's border against the page. The drop-down gives the list its own
            // colors, so the line's color is set here rather than in its palette.
            if (widget && widget->inherits("QComboBoxPrivateContainer")) {
                painter->save();
                painter->setPen(EDGE);
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
                painter->restore();
                return;
            }
            break;
        case CE_ComboBoxLabel:
            if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
                QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
                // An icon, when present, sits at the left of the edit field vertically centred,
                // and the text starts 5 pixels after it.
                if (!combo->currentIcon.isNull()) {
                    const QRect icon_box(field.left(), field.center().y() - combo->iconSize.height() / 2,
                                         combo->iconSize.width(), combo->iconSize.height());
                    combo->currentIcon.paint(painter, icon_box, Qt::AlignCenter,
                                             option->state & State_Enabled ? QIcon::Normal : QIcon::Disabled);
                    field.setLeft(icon_box.right() + 5);
                }
                painter->save();
                painter->setPen(option->state & State_Enabled ? TEXT : TEXT_DISABLED);
                painter->drawText(field, Qt::AlignLeft | Qt::AlignVCenter, combo->currentText);
                painter->restore();
            }
            return;
        default:
            break;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        switch (control) {
        case CC_ComboBox: {
            QColor border = EDGE;
            int width = 1;
            // Focus outranks hover: ACCENT at 2 pixels, else MUTED while hovered, else EDGE.
            if (option->state & State_HasFocus) {
                border = ACCENT;
                width = 2;
            } else if (option->state & State_MouseOver) {
                border = MUTED;
            }
            draw_box(painter, option->rect, 6, DROP_DOWN, border, width);
            return;
        }
        case CC_SpinBox: {
            const auto [border, width] = input_border(option, widget);
            draw_box(painter, option->rect, 6, BG, border, width);
            for (const SubControl sub : {SC_SpinBoxUp, SC_SpinBoxDown}) {
                const QRect button = subControlRect(CC_SpinBox, option, sub, widget);
                // A button shows the hover shade only while the pointer is over that button
                // itself.
                const bool hovered = (option->state & State_MouseOver) && (option->activeSubControls & sub);
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                QPainterPath shape;
                const QRectF area(button);
                const qreal r = 6;
                // Each button's outer corner is rounded with the control's radius 6: the top-right
                // for up, the bottom-right for down. The arc runs clockwise through a quarter
                // circle.
                if (sub == SC_SpinBoxUp) {
                    shape.moveTo(area.topLeft());
                    shape.lineTo(area.right() - r, area.top());
                    shape.arcTo(area.right() - 2 * r, area.top(), 2 * r, 2 * r, 90, -90);
                    shape.lineTo(area.bottomRight());
                    shape.lineTo(area.bottomLeft());
                } else {
                    shape.moveTo(area.topLeft());
                    shape.lineTo(area.topRight());
                    shape.lineTo(area.right(), area.bottom() - r);
                    shape.arcTo(area.right() - 2 * r, area.bottom() - 2 * r, 2 * r, 2 * r, 0, -90);
                    shape.lineTo(area.bottomLeft());
                }
                shape.closeSubpath();
                painter->fillPath(shape, hovered ? BUTTON_ACTIVE : BUTTON);
                painter->restore();
                // A 1-pixel EDGE line forms the left side of each button, the line counted in
                // SPIN_BUTTON.
                painter->fillRect(button.left(), button.top(), 1, button.height(), EDGE);
            }
            // The border goes over the arrow buttons too, so a refused value is outlined whole.
            draw_border(painter, option->rect, 6, border, width);
            return;
        }
        case CC_Slider:
            if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
                const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
                const QRect knob = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
                // With the keyboard focus the groove is outlined in ACCENT, as the fields are.
                const bool focus = option->state & State_HasFocus;
                // The groove gets a radius of 4. The knob has a radius of 8 and a 2-pixel ring in
                // ACCENT while the slider is focused or the knob is hovered, MUTED otherwise.
                draw_box(painter, groove, 4, FIELD, focus ? ACCENT : EDGE, focus ? 2 : 1);
                const bool lit = focus ||
                                 ((option->state & State_MouseOver) && (option->activeSubControls & SC_SliderHandle));
                draw_box(painter, knob, 8, PANEL, lit ? ACCENT : MUTED, 2);
            }
            return;
        case CC_ScrollBar:
            if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
                painter->fillRect(option->rect, BG);
                // A bar with maximum ≤ minimum shows only its BG track.
                if (bar->maximum <= bar->minimum)
                    return;  // nothing to scroll: an empty track
                const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget)
                                         .adjusted(BAR_MARGIN, BAR_MARGIN, -BAR_MARGIN, -BAR_MARGIN);
                const bool hovered = (option->state & State_MouseOver) && (option->activeSubControls & SC_ScrollBarSlider);
                draw_box(painter, handle, 5, hovered ? BUTTON_ACTIVE : BUTTON, QColor(), 0);
            }
            return;
        default:
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        }
    }
};

}  // namespace

QStyle *flat_style()
{
    // One application, one window: the style is set once for the application.
    if (!dynamic_cast<FlatStyle *>(QApplication::style())) {
        auto *style = new FlatStyle;
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    return QApplication::style();
}

void paint_focus_ring(QPainter &painter, const QWidget &widget, int thickness)
{
    // Four strips of the given thickness along the widget's edges, overlapping at the corners:
    // ACCENT while the widget has focus, EDGE otherwise.
    const QColor ring = widget.hasFocus() ? ACCENT : EDGE;
    const int w = widget.width(), h = widget.height();
    painter.fillRect(0, 0, w, thickness, ring);
    painter.fillRect(0, h - thickness, w, thickness, ring);
    painter.fillRect(0, 0, thickness, h, ring);
    painter.fillRect(w - thickness, 0, thickness, h, ring);
}

void set_variant(QWidget *widget, const char *variant)
{
    // An empty variant leaves the property as it was, so set_variant cannot clear a variant
    // already set. The pointer is dereferenced, so it must not be null.
    if (*variant)
        widget->setProperty("variant", QString::fromLatin1(variant));
}
