/*
 * A QAbstractSpinBox whose text value is its line edit's text. It accepts any typed text as valid,
 * always offers both step directions, and keeps the base size hint and key handling.
 */
#include "hueloft/channel_spin_box.h"

#include <QKeyEvent>

ChannelSpinBox::ChannelSpinBox(QWidget *parent) : QAbstractSpinBox(parent) {}
QString ChannelSpinBox::text_value() const { return text(); }
void ChannelSpinBox::set_text_value(const QString &) {}
void ChannelSpinBox::stepBy(int) {}
QSize ChannelSpinBox::sizeHint() const { return QAbstractSpinBox::sizeHint(); }
QAbstractSpinBox::StepEnabled ChannelSpinBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }
QValidator::State ChannelSpinBox::validate(QString &, int &) const { return QValidator::Acceptable; }
void ChannelSpinBox::keyPressEvent(QKeyEvent *event) { QAbstractSpinBox::keyPressEvent(event); }
