// Controls that the style alone does not draw: the drop-down with its arrow, and the chip
// that says a setting is on; and buttons of a style variant.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QMargins>
#include <QString>

#include <functional>

class QLabel;
class QPainter;
class QPushButton;

// A push button of the given style variant, with a pointing-hand cursor.
QPushButton *make_button(const QString &text, const char *variant = "", QWidget *parent = nullptr);

// A small arrow head (a chevron) centred in box.
void draw_chevron(QPainter *painter, const QRectF &box, bool up, const QColor &color);

// A read-only drop-down whose arrow is drawn in TEXT on the dark field. It takes the
// keyboard focus by Tab or a click only, never from the wheel passing over it.
class DropDown : public QComboBox {
public:
    explicit DropDown(QWidget *parent = nullptr);
    void showPopup() override;
    void hidePopup() override;

    // Runs just before the list opens, so that its entries can follow what changed meanwhile.
    std::function<void()> before_opening;

protected:
    void paintEvent(QPaintEvent *) override;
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
