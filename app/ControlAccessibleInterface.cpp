/*
 * Answers each accessibility query from live objects instead of stored copies: the wording and
 * role come from the attached properties object, while the geometry, enabled state and focus come
 * from the item. The answers build on one another: state() uses rect() for visibility,
 * actionNames() uses state() and role(), and doAction() accepts just what actionNames() offers at
 * that moment. Both objects may vanish before this one, so the accessors are checked for null.
 */
#include "app/ControlAccessibleInterface.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {
// A null parent counts as not listing the child, so callers can pass the result of a parent()
// query unchecked.
bool lists(QAccessibleInterface* parent, const QAccessibleInterface* child)
{
    return parent && parent->indexOfChild(child) >= 0;
}
} // namespace

ControlAccessibleInterface::ControlAccessibleInterface(QQuickItem* control, QObject* properties)
    : QAccessibleObject(control)
    , m_properties(properties)
{
}

QQuickItem* ControlAccessibleInterface::control() const
{
    // object() turns null once the control is destroyed, and the cast keeps that null. The
    // downcast relies on the constructor accepting nothing but a QQuickItem.
    return static_cast<QQuickItem*>(object());
}

QVariant ControlAccessibleInterface::accessibleProperty(const char* name) const
{
    return m_properties ? m_properties->property(name) : QVariant();
}

QWindow* ControlAccessibleInterface::window() const
{
    return control() ? control()->window() : nullptr;
}

// The nearest ancestor in the tree Qt Quick builds: the first one that lists the control among its
// children and is listed by its own parent (an ancestor taken out of the tree still lists its
// descendants), or the window once the content item is reached.
QAccessibleInterface* ControlAccessibleInterface::parent() const
{
    QQuickItem* item = control();
    if (!item) {
        return nullptr;
    }
    QQuickWindow* window = item->window();
    for (QQuickItem* ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        // Tested before the ancestor is queried, so the walk ends at the window and not at its
        // content item. Without a window it runs on until the ancestors end.
        if (window && ancestor == window->contentItem()) {
            return QAccessible::queryAccessibleInterface(window);
        }
        QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(ancestor);
        // The first test also covers a null candidate, and short-circuiting keeps
        // candidate->parent() from being called on it.
        if (lists(candidate, this) && lists(candidate->parent(), candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

// This and the next three methods must agree that there are no children; a change to one needs the
// others changed too.
QAccessibleInterface* ControlAccessibleInterface::child(int) const
{
    return nullptr;
}

int ControlAccessibleInterface::childCount() const
{
    return 0;
}

int ControlAccessibleInterface::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* ControlAccessibleInterface::childAt(int, int) const
{
    return nullptr;
}

QString ControlAccessibleInterface::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name:
        return accessibleProperty("name").toString();
    case QAccessible::Description:
        return accessibleProperty("description").toString();
    default:
        return QString();
    }
}

QAccessible::Role ControlAccessibleInterface::role() const
{
    const QVariant role = accessibleProperty("role");
    const int value = role.isValid() ? role.toInt() : QAccessible::NoRole;
    // A missing role and an explicit NoRole both become Client, so the control still reports a
    // role.
    return value == QAccessible::NoRole ? QAccessible::Client : QAccessible::Role(value);
}

QAccessible::State ControlAccessibleInterface::state() const
{
    QAccessible::State state;
    QQuickItem* item = control();
    if (!item) {
        state.invalid = true;
        return state;
    }
    QQuickWindow* window = item->window();
    const QRect area = rect();
    if (!window || !window->isVisible() || area.isEmpty()) {
        state.invisible = true;
    }
    // A hidden control has a null rectangle, which intersects nothing, so it is reported offscreen
    // as well as invisible.
    if (window && !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).intersects(area)) {
        state.offscreen = true;
    }
    state.disabled = !item->isEnabled();
    state.focusable = item->isEnabled() && item->activeFocusOnTab();
    state.focused = item->hasActiveFocus();
    state.pressed = accessibleProperty("pressed").toBool();
    return state;
}

QRect ControlAccessibleInterface::rect() const
{
    QQuickItem* item = control();
    if (!item || !item->window() || !item->isVisible() || qFuzzyIsNull(item->opacity())) {
        return QRect();
    }
    // The origin is rounded to whole pixels but the size is truncated: a width of 99.6 gives 99,
    // and one of 0.8 gives 0, which state() then treats as invisible.
    const QPoint topLeft = item->window()->mapToGlobal(item->mapToScene(QPointF(0, 0)).toPoint());
    return QRect(topLeft, QSize(int(item->width()), int(item->height())));
}

void* ControlAccessibleInterface::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface) {
        // The cast must come before the conversion to void*: with several base classes, the action
        // part lies at a different address from the object's start.
        return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::ValueInterface && role() == QAccessible::ProgressBar) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleObject::interface_cast(type);
}

QStringList ControlAccessibleInterface::actionNames() const
{
    QStringList names;
    const QAccessible::State now = state();
    // A disabled control ends up with an empty list, since state() makes focusable depend on being
    // enabled too.
    if (!now.disabled && (role() == QAccessible::Button || role() == QAccessible::Link)) {
        names << pressAction();
    }
    if (now.focusable) {
        names << setFocusAction();
    }
    return names;
}

void ControlAccessibleInterface::doAction(const QString& actionName)
{
    // Checked again at call time, because the control may have been disabled since the client read
    // the list.
    if (!actionNames().contains(actionName)) {
        return;
    }
    if (actionName == pressAction()) {
        // Invoked by name, so it works with any control type that has a parameterless "clicked";
        // the compiler does not check that name.
        QMetaObject::invokeMethod(control(), "clicked");
    } else if (actionName == setFocusAction()) {
        control()->forceActiveFocus(Qt::OtherFocusReason);
    }
}

QStringList ControlAccessibleInterface::keyBindingsForAction(const QString&) const
{
    return QStringList();
}

QVariant ControlAccessibleInterface::currentValue() const
{
    // Read from the control itself, not from its attached properties; a control without such a
    // property yields an invalid QVariant.
    return control() ? control()->property("value") : QVariant();
}

// A progress bar shows; nobody sets it.
void ControlAccessibleInterface::setCurrentValue(const QVariant&)
{
}

QVariant ControlAccessibleInterface::maximumValue() const
{
    return control() ? control()->property("to") : QVariant();
}

QVariant ControlAccessibleInterface::minimumValue() const
{
    return control() ? control()->property("from") : QVariant();
}

QVariant ControlAccessibleInterface::minimumStepSize() const
{
    return QVariant(0.0);
}
