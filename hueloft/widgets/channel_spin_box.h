// A spin box whose text is free: it holds "abc" or "999" as typed, and its arrows
// step the number it reads (0 to 255).
#pragma once

#include <QAbstractSpinBox>

class ChannelSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    // What assistive technology reads: the number the text stands for (0 while it is none).
    Q_PROPERTY(int value READ value)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)

public:
    explicit ChannelSpinBox(QWidget *parent = nullptr);

    QString text_value() const;
    int value() const;
    int minimum() const { return 0; }
    int maximum() const { return 255; }
    void set_text_value(const QString &text);
    void stepBy(int steps) override;
    QSize sizeHint() const override;  // 5 characters wide

signals:
    void stepped();    // an arrow step changed the value
    void submitted();  // Return

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;  // the arrows, drawn over the styled buttons
};
