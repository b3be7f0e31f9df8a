// The dark look of the window: its colors, fonts, the application style that draws
// every standard control, the style variants, and the widgets that paint themselves.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <future>
#include <thread>
#include <utility>
#include <vector>

class QPainter;
class QPushButton;
class QStyle;
class QWidget;

// Colors shared across the program.
inline const QColor BG{0x10, 0x15, 0x1F};      // window and page background
inline const QColor PANEL{0x1B, 0x23, 0x32};   // panel background
inline const QColor EDGE{0x35, 0x41, 0x59};    // borders and unfocused rings
inline const QColor TEXT{0xF3, 0xF5, 0xFA};    // text
inline const QColor MUTED{0xB7, 0xC4, 0xD8};   // secondary text
inline const QColor ACCENT{0x8B, 0xE8, 0xD8};  // accent, focus and selection

// Colors only the theme uses.
inline const QColor BUTTON{0x2B, 0x37, 0x4C};           // button background
inline const QColor BUTTON_ACTIVE{0x3B, 0x4D, 0x66};    // button under the pointer
inline const QColor BUTTON_DISABLED{0x20, 0x28, 0x37};  // disabled button background
inline const QColor TEXT_DISABLED{0x89, 0x96, 0xAB};    // disabled button text
inline const QColor ACCENT_ACTIVE{0xB8, 0xFF, 0xF0};    // accent button under the pointer
inline const QColor FIELD{0x11, 0x19, 0x27};            // text field and slider trough
inline const QColor DROP_DOWN{0x24, 0x31, 0x46};        // drop-down field and its list
inline const QColor REFUSED{0xFF, 0x7A, 0x85};            // border of an input whose text was refused

// Starts reading the system's font configuration on a thread of its own, where the
// system has one (fontconfig, as on Linux): the larger part of what fonts cost at start,
// and nothing the application object needs. Call it first thing; the future is ready
// once the configuration is read.
std::shared_future<void> read_font_configuration();

// Reads the system's list of fonts on a thread of its own while the window is being
// built, once the font configuration is read; the font functions below wait for it when
// they first need it. Made right after the application object, and destroyed before it.
class FontListReader {
public:
    explicit FontListReader(std::shared_future<void> configuration);
    ~FontListReader();
    FontListReader(const FontListReader &) = delete;
    FontListReader &operator=(const FontListReader &) = delete;

private:
    std::thread reader;
};

// The default font of every widget: "Segoe UI" at the given size, with stand-ins
// where that family is not installed.
QFont ui_font(int points = 11);
// "Segoe UI Semibold" at the given size, with semibold stand-ins.
QFont semibold_font(int points);

// The application's style: the dark flat look of every standard control, made and set
// with its palette on the first call.
QStyle *flat_style();

// A focus ring of the given thickness just inside the widget's edge: ACCENT while the
// widget has keyboard focus, EDGE otherwise.
void paint_focus_ring(QPainter &painter, const QWidget &widget, int thickness);

// A label of text that lays its text out once for its size. A plain label measures its
// text at three trial widths, and a wrapping one again at every width a layout tries:
// laying text out is most of what building the window costs.
class TextLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    bool measured_simply() const;    // plain text, not empty, on one line, no margin, indent or frame
    QSize text_size() const;         // of the text on one line
    void forget_if_changed() const;  // what was measured holds while the text and font stay

    mutable QString measured_text;
    mutable QFont measured_font;
    mutable QSize measured_size;                       // invalid until measured
    mutable std::vector<std::pair<int, int>> heights;  // heights for widths
};

// Style variants: "Panel", "Muted", "Heading", "Accent"; an empty name is the default.
void set_variant(QWidget *widget, const char *variant);
QLabel *make_label(const QString &text, const char *variant = "", QWidget *parent = nullptr);
QPushButton *make_button(const QString &text, const char *variant = "", QWidget *parent = nullptr);

// The selection mark: a right triangle of the given side in the corner at top_left, in
// ACCENT with a dark edge along its long side, so it shows on a swatch of any color.
void paint_corner_mark(QPainter &painter, QPoint top_left, int side);

// A small tag in the top-right corner of area, on a fill of its own: filled in REFUSED
// when strong, else outlined in it.
void paint_tag(QPainter &painter, const QRect &area, const QString &text, bool strong);

// A small arrow head (a chevron) centred in box.
void draw_chevron(QPainter *painter, const QRectF &box, bool up, const QColor &color);

// A read-only drop-down whose arrow is drawn in TEXT on the dark field. It takes the
// keyboard focus by Tab or a click only, never from the wheel passing over it.
class DropDown : public QComboBox {
public:
    explicit DropDown(QWidget *parent = nullptr);
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent *) override;
};

// A label that the theme leaves alone: it paints its own background and text.
class PlainLabel : public TextLabel {
public:
    explicit PlainLabel(const QString &text = {}, QWidget *parent = nullptr);

    void set_colors(const QColor &background, const QColor &foreground);
    QColor background() const { return background_; }
    QColor foreground() const { return foreground_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor background_ = BG;
    QColor foreground_ = TEXT;
};

// A flat button without text, filled with one color inside a 1-pixel EDGE outline; an
// ACCENT ring while it has keyboard focus, and the selection mark in its corner while
// it is the current color.
class HarmonySwatch : public QAbstractButton {
public:
    explicit HarmonySwatch(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return color_; }
    void set_current(bool current);
    bool is_current() const { return current_; }
    QSize sizeHint() const override;  // 3 characters by 1 line, plus the border

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor color_;
    bool current_ = false;
};

// A small rounded note that a setting is on ("Simulating deuteranopia"), with a button
// "×" that turns it off. Where the row is short of room its text is cut short with an
// ellipsis rather than pushing its neighbours. Its outer margins are space around it that
// it leaves unpainted, so that it takes its gaps with it when hidden.
class Chip : public QFrame {
public:
    explicit Chip(const QMargins &outer = {}, QWidget *parent = nullptr);

    void set_text(const QString &text);
    QString text() const;
    QPushButton *button() const { return button_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QMargins outer_;
    QLabel *label_;
    QPushButton *button_;
};
