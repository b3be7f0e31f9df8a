/*
 * Gives the application its look: it picks installed interface fonts, switches the application to
 * the Fusion style, builds the style sheet by putting hex colors in place of named placeholders,
 * and supplies factories and widgets that paint themselves. The sheet matches widgets by class,
 * object name and the "variant" and "error" dynamic properties, so set_variant, make_label and
 * make_button only tag widgets and leave the styling to the sheet. PlainLabel and HarmonySwatch
 * paint themselves with the shared colors, and DropDown lets the combo box paint first, then draws
 * a chevron over its arrow area.
 */
#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Stand-ins for "Segoe UI" where Windows fonts are missing, best first.
const QStringList FALLBACK_FAMILIES = {
    QStringLiteral("Segoe UI Variable Text"), QStringLiteral("Noto Sans"), QStringLiteral("Cantarell"),
    QStringLiteral("Ubuntu"), QStringLiteral("Helvetica Neue"), QStringLiteral("Arial"),
    QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};

// Upper-case "#RRGGBB", the form style_sheet puts in place of each placeholder.
QString hex(const QColor &color) { return color.name(QColor::HexRgb).toUpper(); }

}  // namespace

namespace {

// The first of the families that is installed (the last one when none is). Asking the
// font database once is far cheaper than letting every font resolve a list of names,
// most of them missing, through the system's substitution rules.
QString installed_family(const QStringList &wanted)
{
    // The family list is read once, on the first call, and compared without regard to case.
    static const QStringList installed = QFontDatabase::families();
    for (const QString &family : wanted)
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    // With none installed the last name is used; wanted must not be empty, which holds for both
    // callers because each passes its own first name plus the fallbacks.
    return wanted.back();
}

}  // namespace

QFont ui_font(int points)
{
    // The family is chosen once per process; each call builds a fresh font at the requested point
    // size.
    static const QString family = installed_family(QStringList{QStringLiteral("Segoe UI")} + FALLBACK_FAMILIES);
    QFont font(family);
    font.setPointSize(points);
    return font;
}

QFont semibold_font(int points)
{
    static const QString family =
        installed_family(QStringList{QStringLiteral("Segoe UI Semibold")} + FALLBACK_FAMILIES);
    QFont font(family);
    font.setPointSize(points);
    // "Segoe UI Semibold" is a family of its own; the stand-ins need the weight.
    if (family != QStringLiteral("Segoe UI Semibold"))
        font.setWeight(QFont::DemiBold);
    return font;
}

// The case-insensitive name check keeps repeated calls from creating a new style each time;
// QApplication takes ownership of the style passed to setStyle.
QStyle *flat_style()
{
    // One application, one window: the base style is set once for the application.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return QApplication::style();
}

// Four bands whose corners overlap; a thickness of 2 on a 100 × 30 widget fills rows 0–1 and 28–29
// and columns 0–1 and 98–99. Only fillRect is used, so the painter's pen and brush are untouched.
void paint_focus_ring(QPainter &painter, const QWidget &widget, int thickness)
{
    const QColor ring = widget.hasFocus() ? ACCENT : EDGE;
    const int w = widget.width(), h = widget.height();
    painter.fillRect(0, 0, w, thickness, ring);
    painter.fillRect(0, h - thickness, w, thickness, ring);
    painter.fillRect(0, 0, thickness, h, ring);
    painter.fillRect(w - thickness, 0, thickness, h, ring);
}

// Every focus and error rule lowers the padding by 1 for its 2-pixel border, so the content does
// not shift: a button has 1 + 10 = 11 pixels from edge to text both unfocused and, as 2 + 9,
// focused.
QString style_sheet()
{
    // Every rule is written with the named colors; the order follows the layers:
    // common settings, then each kind, then its variants and states.
    QString sheet = QStringLiteral(R"(
QWidget { background-color: @BG; color: @TEXT; }
QToolTip { background-color: @DROP_DOWN; color: @TEXT; border: 1px solid @EDGE; }

.QFrame, .QWidget { background-color: @BG; }
.QFrame[variant="Panel"] { background-color: @PANEL; }
QFrame#picker, QFrame#selected { border: 1px solid @EDGE; border-radius: 10px; }

QLabel { background-color: @BG; color: @TEXT; }
QLabel[variant="Panel"] { background-color: @PANEL; color: @TEXT; }
QLabel[variant="Muted"] { background-color: @BG; color: @MUTED; }
QLabel[variant="Heading"] { background-color: @BG; color: @TEXT; }
QLabel#status { color: @ACCENT; }

QPushButton {
    background-color: @BUTTON; color: @TEXT;
    border: 1px solid @EDGE; border-radius: 6px;
    padding: 10px 12px; outline: none;
}
QPushButton:hover, QPushButton:pressed { background-color: @BUTTON_ACTIVE; }
QPushButton:focus { border: 2px solid @ACCENT; padding: 9px 11px; }
QPushButton:disabled { background-color: @BUTTON_DISABLED; color: @TEXT_DISABLED; }
QPushButton[variant="Accent"] { background-color: @ACCENT; color: @BG; }
QPushButton[variant="Accent"]:hover, QPushButton[variant="Accent"]:pressed { background-color: @ACCENT_ACTIVE; }
QPushButton[variant="Accent"]:disabled { background-color: @BUTTON_DISABLED; color: @TEXT_DISABLED; }
QPushButton[variant="Accent"]:focus { border-color: @TEXT; }

QLineEdit {
    background-color: @FIELD; color: @TEXT;
    border: 1px solid @EDGE; border-radius: 6px; padding: 9px;
    selection-background-color: @ACCENT; selection-color: @BG;
}
QLineEdit:focus { border: 2px solid @ACCENT; padding: 8px; }

QComboBox, QComboBox:on {
    background-color: @DROP_DOWN; color: @TEXT;
    border: 1px solid @EDGE; border-radius: 6px; padding: 7px;
    combobox-popup: 0;
}
QComboBox:hover { border-color: @MUTED; }
QComboBox:focus { border: 2px solid @ACCENT; padding: 6px; }
QComboBox::drop-down { border: none; width: 22px; }
QComboBoxPrivateContainer { background-color: @DROP_DOWN; border: 1px solid @EDGE; }
QComboBox QAbstractItemView {
    background-color: @DROP_DOWN; color: @TEXT; border: none;
    selection-background-color: @BUTTON_ACTIVE; selection-color: @TEXT; outline: none;
}
QComboBox QAbstractItemView::item { padding: 5px 7px; }

QAbstractSpinBox {
    background-color: @BG; color: @TEXT;
    border: 1px solid @EDGE; border-radius: 6px; padding: 6px 4px;
    selection-background-color: @ACCENT; selection-color: @BG;
}
QAbstractSpinBox:focus { border: 2px solid @ACCENT; padding: 5px 3px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: border; width: 18px;
    background-color: @BUTTON; border-left: 1px solid @EDGE;
}
QAbstractSpinBox::up-button { subcontrol-position: top right; border-top-right-radius: 6px; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; border-bottom-right-radius: 6px; }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background-color: @BUTTON_ACTIVE; }

QLineEdit[error="true"] { border: 2px solid @REFUSED; padding: 8px; }
QAbstractSpinBox[error="true"] { border: 2px solid @REFUSED; padding: 5px 3px; }

QLabel#toast {
    background-color: @PANEL; color: @TEXT;
    border: 1px solid @EDGE; border-radius: 6px; padding: 8px 14px;
}

QSlider:horizontal { background-color: @PANEL; min-height: 22px; }
QSlider::groove:horizontal { background-color: @FIELD; height: 8px; border-radius: 4px; border: 1px solid @EDGE; }
QSlider::handle:horizontal {
    background-color: @PANEL; border: 2px solid @MUTED;
    width: 14px; margin: -6px 0px; border-radius: 8px;
}
QSlider::handle:horizontal:hover { border-color: @ACCENT; }
QSlider:focus { outline: none; }
QSlider::handle:horizontal:focus { border-color: @ACCENT; }

QScrollArea { background-color: @BG; border: none; }
QScrollBar:vertical { background-color: @BG; width: 12px; margin: 0px; border: none; }
QScrollBar:horizontal { background-color: @BG; height: 12px; margin: 0px; border: none; }
QScrollBar::handle:vertical { background-color: @BUTTON; border-radius: 5px; min-height: 32px; margin: 2px; }
QScrollBar::handle:horizontal { background-color: @BUTTON; border-radius: 5px; min-width: 32px; margin: 2px; }
QScrollBar::handle:hover { background-color: @BUTTON_ACTIVE; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)");
    // The same holds for "@ACCENT" before "@ACCENT_ACTIVE" and "@TEXT" before "@TEXT_DISABLED": a
    // name that begins another must be replaced after it.
    const std::pair<const char *, const QColor *> names[] = {
        // Longer names first, so "@BUTTON" does not eat the start of "@BUTTON_ACTIVE".
        {"@BUTTON_DISABLED", &BUTTON_DISABLED}, {"@BUTTON_ACTIVE", &BUTTON_ACTIVE},
        {"@TEXT_DISABLED", &TEXT_DISABLED},     {"@ACCENT_ACTIVE", &ACCENT_ACTIVE},
        {"@DROP_DOWN", &DROP_DOWN},             {"@BUTTON", &BUTTON},
        {"@ACCENT", &ACCENT},                   {"@PANEL", &PANEL},
        {"@FIELD", &FIELD},                     {"@MUTED", &MUTED},
        {"@EDGE", &EDGE},                       {"@TEXT", &TEXT},
        {"@REFUSED", &REFUSED},
        {"@BG", &BG}};
    // Every occurrence of each name is replaced; a placeholder missing from the table would stay
    // in the sheet as written.
    for (const auto &[name, color] : names)
        sheet.replace(QLatin1String(name), hex(*color));
    return sheet;
}

void set_variant(QWidget *widget, const char *variant)
{
    // An empty name sets nothing, so a variant set earlier stays; variant must not be null, since
    // it is read at once.
    if (*variant)
        widget->setProperty("variant", QString::fromLatin1(variant));
}

QLabel *make_label(const QString &text, const char *variant, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    set_variant(label, variant);
    // The "Heading" sheet rule sets only colors, so its size and weight come from the font set
    // here.
    if (qstrcmp(variant, "Heading") == 0)
        label->setFont(semibold_font(22));
    return label;
}

QPushButton *make_button(const QString &text, const char *variant, QWidget *parent)
{
    // The variant only tags the button; the sheet's matching rule gives it its colors.
    auto *button = new QPushButton(text, parent);
    set_variant(button, variant);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

PlainLabel::PlainLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Text is centred unless a caller changes the alignment later.
    setAlignment(Qt::AlignCenter);
}

void PlainLabel::set_colors(const QColor &background, const QColor &foreground)
{
    // A repaint happens only when either color changed.
    if (background == background_ && foreground == foreground_)
        return;
    background_ = background;
    foreground_ = foreground;
    update();
}

// Paints the label itself, so its colors come from set_colors rather than the sheet: the
// background over the whole widget, the text inside the contents rectangle with the label's
// alignment.
void PlainLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.setPen(foreground_);
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()), text());
}

HarmonySwatch::HarmonySwatch(const QColor &color, QWidget *parent) : QAbstractButton(parent), color_(color)
{
    // StrongFocus lets both Tab and a click give focus, which paintEvent shows as the ring.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(hex(color));
    setAccessibleName(hex(color));
}

QSize HarmonySwatch::sizeHint() const
{
    // 3 average characters plus 4 pixels of ring and 16 of side room wide, one line plus 12 high;
    // a 7-pixel character and 16-pixel spacing give 41 by 28.
    const QFontMetrics metrics(font());
    return {3 * metrics.averageCharWidth() + 2 * 2 + 2 * 8, metrics.lineSpacing() + 2 * 2 + 2 * 4};
}

void HarmonySwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The color fills the whole widget; only the focus ring is drawn over it.
    painter.fillRect(rect(), color_);
    if (hasFocus()) {
        // The ring keeps a dark line inside it, so it shows on a swatch of its own color.
        painter.setPen(QPen(ACCENT, 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(BG, 1));
        painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

void draw_chevron(QPainter *painter, const QRectF &box, bool up, const QColor &color)
{
    // half is at most 4 and at most half the smaller side less 1: a 22 × 30 box gives 4, a 4 × 4
    // box gives 1, and a 2 × 2 box gives 0 and draws nothing.
    const qreal half = std::min<qreal>(4.0, std::min(box.width(), box.height()) / 2.0 - 1.0);
    if (half <= 0)
        return;
    const QPointF c = box.center();
    // For up, rise is negative, so the middle point lies above the two ends and the chevron points
    // up; otherwise it points down.
    const qreal rise = up ? -half / 2 : half / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(QPolygonF{{c.x() - half, c.y() - rise}, {c.x(), c.y() + rise}, {c.x() + half, c.y() - rise}});
    painter->restore();
}

void DropDown::paintEvent(QPaintEvent *event)
{
    // The base class paints the box first so the chevron lands on top of it; the arrow rectangle
    // is the drop-down area the style reports for this combo box.
    QComboBox::paintEvent(event);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QPainter painter(this);
    // A disabled combo box gets the dimmed text color for its chevron.
    draw_chevron(&painter, arrow, false, isEnabled() ? TEXT : TEXT_DISABLED);
}
