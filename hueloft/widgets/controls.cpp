/*
 * Supplies the controls that need their own painting. make_button and draw_chevron are free
 * helpers. DropDown draws a chevron over the style's arrow area and runs before_opening just
 * before its list opens. Chip lays out a shrinkable label and a "×" button inside a rounded box.
 * ElidedLabel exists only in this file and is what lets a Chip narrow below the width of its text.
 */
#include "hueloft/widgets/controls.h"

#include "hueloft/widgets/fonts.h"
#include "hueloft/widgets/labels.h"
#include "hueloft/widgets/style.h"
#include "hueloft/widgets/theme_colors.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>

#include <algorithm>

QPushButton *make_button(const QString &text, const char *variant, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    set_variant(button, variant);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void draw_chevron(QPainter *painter, const QRectF &box, bool up, const QColor &color)
{
    // The half-width is at most 4 pixels and leaves 1 pixel clear inside the smaller side of box.
    // For example, a 6×20 box gives half = min(4, 3 − 1) = 2. A box 2 pixels or less on a side
    // gives 0, and nothing is drawn.
    const qreal half = std::min<qreal>(4.0, std::min(box.width(), box.height()) / 2.0 - 1.0);
    if (half <= 0)
        return;
    const QPointF c = box.center();
    // For up, rise is negative: the tip sits half/2 above the centre and both ends half/2 below
    // it. Down mirrors this.
    const qreal rise = up ? -half / 2 : half / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(QPolygonF{{c.x() - half, c.y() - rise}, {c.x(), c.y() + rise}, {c.x() + half, c.y() - rise}});
    painter->restore();
}

DropDown::DropDown(QWidget *parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

void DropDown::showPopup()
{
    // before_opening is an empty std::function unless someone sets it, so it is tested before the
    // call.
    if (before_opening)
        before_opening();
    QComboBox::showPopup();
}

void DropDown::hidePopup()
{
    QComboBox::hidePopup();
    // The closed list keeps no current row: assistive technology would read its row as
    // focused beside the drop-down itself. Cleared once the closing key or click has
    // chosen its row from it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again when the queued call runs: if the list has been reopened in the
            // meantime, its current row is left alone.
            if (!view()->isVisible() && view()->selectionModel())
                view()->selectionModel()->clearCurrentIndex();
        },
        Qt::QueuedConnection);
}

void DropDown::paintEvent(QPaintEvent *event)
{
    // The base paint runs first so the chevron lands on top. The arrow rect comes from the style
    // rather than being assumed.
    QComboBox::paintEvent(event);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QPainter painter(this);
    draw_chevron(&painter, arrow, false, isEnabled() ? TEXT : TEXT_DISABLED);
}

namespace {

// A label that may be narrower than its text, which it then ends with an ellipsis.
class ElidedLabel final : public TextLabel {
public:
    using TextLabel::TextLabel;

    // A zero minimum width lets layouts squeeze the label, while the height stays what TextLabel
    // asks for.
    QSize minimumSizeHint() const override { return {0, TextLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QRect area = contentsRect();
        // The text is cut to the contents width on every paint, so it follows each resize without
        // storing a shortened copy.
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

}  // namespace

Chip::Chip(const QMargins &outer, QWidget *parent) : QFrame(parent), outer_(outer)
{
    setObjectName(QStringLiteral("chip"));
    auto *layout = new QHBoxLayout(this);
    // The inner padding (12 left, 3 elsewhere) is added on top of outer, so the painted box and
    // its surrounding gaps both fit inside the chip's own rect.
    layout->setContentsMargins(QMargins(12, 3, 3, 3) + outer);
    layout->setSpacing(8);
    label_ = new ElidedLabel(this);
    label_->setFont(ui_font(10));
    label_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Stretch 1 gives the label all the spare width, and the button keeps its size hint.
    layout->addWidget(label_, 1);
    button_ = make_button(QStringLiteral("×"), "Chip", this);
    button_->setFont(ui_font(10));
    layout->addWidget(button_);
    // With Maximum horizontally, the chip may shrink below its hint, which the label's zero
    // minimum allows, but never grows past it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void Chip::set_text(const QString &text) { label_->setText(text); }

QString Chip::text() const { return label_->text(); }

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // outer_ is removed before painting, so those margins stay unpainted.
    const QRect box = rect().marginsRemoved(outer_);
    draw_box(&painter, box, box.height() / 2.0, DROP_DOWN, ACCENT, 1);
}
