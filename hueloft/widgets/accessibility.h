// What assistive technology sees of the self-painting widgets and of the lists the
// workbench builds: a role, a name, a value, and the events that announce changes.
//
// A widget is marked with set_accessible_role; from then on it is exposed through one
// interface that reads the widget's properties, so the workbench only keeps those
// properties up to date.
#pragma once

#include <QAccessible>
#include <QString>
#include <QVariant>

class QWidget;

// Installs the interface factory; call once before any widget is queried.
void install_accessibility();

// Exposes the widget with this role (List, ListItem, Slider, StatusBar, Canvas, ...).
void set_accessible_role(QWidget *widget, QAccessible::Role role);

// A numeric value in [minimum, maximum], read as `text` (for example "169.7°").
// Sends a value-change event when the value differs from the last one.
void set_accessible_value(QWidget *widget, double value, double minimum, double maximum, const QString &text);

// A value given only as text (the color field's "Saturation 40.1%, Value 91.0%").
void set_accessible_value_text(QWidget *widget, const QString &text);

// A list item's selected state.
void set_accessible_selected(QWidget *widget, bool selected);

// Describes the widget (empty: no description) and announces a changed description.
void set_accessible_description(QWidget *widget, const QString &description);

// Renames the widget and announces the new name when it changed.
void set_accessible_name(QWidget *widget, const QString &name);

// Announces a changed name even when it was set elsewhere (a label's new text).
void announce_name_change(QWidget *widget);
