// A spin box whose text is free: it holds "abc" or "999" as typed, and its arrows
// step the number it reads (0 to 255).
#pragma once

#include <QAbstractSpinBox>

class ChannelSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    // What assistive technology reads: the channel of the current color, whatever text
    // stands in the field, and steps of 1.
    Q_PROPERTY(int value READ value)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
    Q_PROPERTY(int stepSize READ step_size CONSTANT)

public:
    explicit ChannelSpinBox(QWidget *parent = nullptr);

    QString text_value() const;
    int value() const { return channel; }
    int minimum() const { return 0; }
    int maximum() const { return 255; }
    int step_size() const { return 1; }
    void set_text_value(const QString &text);
    void show_channel(int value);  // the current color's channel, as text and as the value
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

private:
    int channel = 0;
};
