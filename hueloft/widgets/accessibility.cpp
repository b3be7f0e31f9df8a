/*
 * Gives widgets an accessibility interface driven by dynamic properties. set_accessible_role
 * stores a role property, the factory installed by install_accessibility builds a MarkedWidget for
 * any widget carrying it, and MarkedWidget answers role, value, selection, check state and the
 * press action by reading those properties and the widget back. The setters write the properties
 * and send Qt accessibility events only when a stored value changes, so repeated updates stay
 * silent. A plain interface made before the role was set is deleted, so the next query builds the
 * marked one.
 */
#include "hueloft/widgets/accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace {

// Property names shared by the setters and MarkedWidget; a widget counts as marked only once ROLE
// is set.
const char ROLE[] = "hueloft_accessible_role";
const char VALUE[] = "hueloft_accessible_value";
const char MINIMUM[] = "hueloft_accessible_minimum";
const char MAXIMUM[] = "hueloft_accessible_maximum";
const char VALUE_TEXT[] = "hueloft_accessible_value_text";
const char SELECTED[] = "hueloft_accessible_selected";

// One interface for every marked widget: role, value and selection come from properties.
class MarkedWidget final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The role is read back from the int that set_accessible_role stored.
    explicit MarkedWidget(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Role(widget->property(ROLE).toInt()))
    {
        // A button serving as a list item registers its clicked(bool) signal as a controlling
        // signal of the interface.
        if (role() == QAccessible::ListItem && qobject_cast<QAbstractButton *>(widget))
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is offered only after a numeric value was stored, so widgets given
        // only text through set_accessible_value_text expose none.
        if (type == QAccessible::ValueInterface && widget()->property(VALUE).isValid())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return widget()->property(VALUE_TEXT).toString();
        // With no description set, the value text is reported as the description, which is how
        // set_accessible_value_text reaches readers without a value interface.
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return widget()->property(VALUE_TEXT).toString();
        // A status line is named by what it says, a button by its text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto *label = qobject_cast<QLabel *>(widget()))
                return label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(widget()))
                return button->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // List items are always selectable; the selected flag mirrors the property
        // set_accessible_selected keeps.
        if (role() == QAccessible::ListItem) {
            s.selectable = true;
            s.selected = widget()->property(SELECTED).toBool();
        }
        // Checkable buttons report their checked state directly from the button.
        if (auto *button = qobject_cast<QAbstractButton *>(widget()); button && button->isCheckable()) {
            s.checkable = true;
            s.checked = button->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is put first, so it is the default action for any button.
        if (qobject_cast<QAbstractButton *>(widget()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        // Press clicks the button and returns without passing the action on to the base class.
        if (action == pressAction()) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget()))
                button->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // Values are read only here: the widget's own keys and pointer change them.
    QVariant currentValue() const override { return widget()->property(VALUE); }
    // Writes from assistive technology are ignored.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return widget()->property(MAXIMUM); }
    QVariant minimumValue() const override { return widget()->property(MINIMUM); }
    // A constant step of 0.1 for every marked widget.
    QVariant minimumStepSize() const override { return 0.1; }
};

// Null for anything unmarked, so Qt builds its usual interface for it.
QAccessibleInterface *marked_factory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(ROLE).isValid())
        return new MarkedWidget(static_cast<QWidget *>(object));
    return nullptr;
}

}  // namespace

void install_accessibility()
{
    // The static initializer installs the factory at most once per process, however often this is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(marked_factory);
        return true;
    }();
    (void)installed;
}

void set_accessible_role(QWidget *widget, QAccessible::Role role)
{
    // Stored as an int, which the MarkedWidget constructor converts back to a role.
    widget->setProperty(ROLE, int(role));
    // An interface made before the mark (a name or value event makes one) is dropped,
    // so the next query builds the marked one.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        if (!dynamic_cast<MarkedWidget *>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void set_accessible_value(QWidget *widget, double value, double minimum, double maximum, const QString &text)
{
    // The old value is read before anything is written, for the comparison below.
    const QVariant old = widget->property(VALUE);
    // Range and text are updated even when the value repeats, without an event.
    widget->setProperty(MINIMUM, minimum);
    widget->setProperty(MAXIMUM, maximum);
    widget->setProperty(VALUE_TEXT, text);
    // An invalid old value means this is the first one, which is always stored and announced;
    // setting 169.7 twice announces only once.
    if (old.isValid() && old.toDouble() == value)
        return;
    widget->setProperty(VALUE, value);
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void set_accessible_value_text(QWidget *widget, const QString &text)
{
    if (widget->property(VALUE_TEXT).toString() == text)
        return;
    widget->setProperty(VALUE_TEXT, text);
    QAccessibleValueChangeEvent event(widget, text);
    QAccessible::updateAccessibility(&event);
    // Without a value interface, screen readers hear the change as the description's.
    if (widget->accessibleDescription().isEmpty()) {
        QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

void set_accessible_description(QWidget *widget, const QString &description)
{
    if (widget->accessibleDescription() == description)
        return;
    widget->setAccessibleDescription(description);  // Qt announces the new description itself
}

void set_accessible_selected(QWidget *widget, bool selected)
{
    if (widget->property(SELECTED).toBool() == selected)
        return;
    widget->setProperty(SELECTED, selected);
    // The event's state carries only the selected flag, to say which state changed; the new value
    // comes from the interface.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void set_accessible_name(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() == name)
        return;
    widget->setAccessibleName(name);  // Qt announces the new name itself
}

void announce_name_change(QWidget *widget)
{
    // Sent unconditionally, unlike set_accessible_name, because the name changed without passing
    // through a setter here.
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
