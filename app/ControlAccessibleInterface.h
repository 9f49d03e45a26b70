#pragma once

#include <QAccessibleObject>
#include <QPointer>

class QQuickItem;

// The accessible interface of a control adopted by ControlAccessibility: name, description and role
// from the control's `Accessible` properties; the state from the item itself, disabled while the
// control is; press and focus actions while it is enabled; and for a progress bar the value
// interface (its `value`, between `from` and `to`). It has no children.
class ControlAccessibleInterface : public QAccessibleObject,
                                   public QAccessibleActionInterface,
                                   public QAccessibleValueInterface {
public:
    // `properties`: the control's `Accessible` attached object.
    ControlAccessibleInterface(QQuickItem* control, QObject* properties);

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QQuickItem* control() const;
    QVariant accessibleProperty(const char* name) const;

    QPointer<QObject> m_properties;
};
