// Construction of the workbench and its widget tree.
#include "hueloft/hueloft.h"

#include <QEvent>

Hueloft::Hueloft(QWidget *root_window, const std::optional<QString> &state_option)
    : root(root_window)
{
    (void)state_option;
}

Hueloft::~Hueloft() = default;

void Hueloft::_theme() {}
void Hueloft::_build() {}

void Hueloft::set_status(const QString &text) { status = text; }
void Hueloft::set_name(const QString &text) { name = text; }
void Hueloft::show_hue_var() {}

bool Hueloft::eventFilter(QObject *watched, QEvent *event) { return QObject::eventFilter(watched, event); }
