#include "app/ControlAccessibility.h"

#include "app/ControlAccessibleInterface.h"

#include <QAccessible>
#include <QHash>
#include <QQmlContext>
#include <QQmlProperty>

namespace {
// Each adopted control with its `Accessible` attached object.
QHash<const QObject*, QPointer<QObject>>& adoptedControls()
{
    static QHash<const QObject*, QPointer<QObject>> controls;
    return controls;
}

QAccessibleInterface* createInterface(const QString&, QObject* object)
{
    QObject* properties = ControlAccessibility::accessibleProperties(object);
    if (!properties) {
        return nullptr;
    }
    return new ControlAccessibleInterface(static_cast<QQuickItem*>(object), properties);
}

void installFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed)
}
} // namespace

ControlAccessibility::ControlAccessibility(QObject* parent)
    : QObject(parent)
{
    adopt(parent);
}

// Declared in QML, the object has its parent only now; the control is adopted before any of its
// properties is set from outside (a value set then already goes to this interface).
void ControlAccessibility::classBegin()
{
    adopt(parent());
}

void ControlAccessibility::componentComplete()
{
}

void ControlAccessibility::adopt(QObject* parent)
{
    auto* control = qobject_cast<QQuickItem*>(parent);
    QQmlContext* context = control ? qmlContext(control) : nullptr;
    if (!context || m_control) {
        return;
    }
    // Looked up once, while the control's context is whole: the interface reads these properties
    // until the control is gone, also while it is being destroyed.
    QObject* properties =
        QQmlProperty(control, QStringLiteral("Accessible.name"), context).object();
    if (!properties || properties == control) {
        return;
    }
    m_control = control;
    installFactoryOnce();
    if (!adoptedControls().contains(control)) {
        adoptedControls().insert(control, properties);
        connect(control, &QObject::destroyed, [control] { adoptedControls().remove(control); });
    }
    // Qt Quick may have made its own interface already (when the control's first `Accessible`
    // property was set); it goes, so that the next question about the control gets this one.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(control);
    if (existing && !dynamic_cast<ControlAccessibleInterface*>(existing)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
    connect(control, &QQuickItem::enabledChanged, this,
            &ControlAccessibility::notifyEnabledChanged);
}

QObject* ControlAccessibility::accessibleProperties(const QObject* object)
{
    return object ? adoptedControls().value(object) : nullptr;
}

void ControlAccessibility::notifyEnabledChanged()
{
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(m_control, changed);
    QAccessible::updateAccessibility(&event);
}
