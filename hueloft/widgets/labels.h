// Labels: text laid out once for its size, and the plain label that paints its own colors.
#pragma once

#include "hueloft/widgets/theme_colors.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <utility>
#include <vector>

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

// A label of the given style variant; "Heading" gets its font too.
QLabel *make_label(const QString &text, const char *variant = "", QWidget *parent = nullptr);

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
