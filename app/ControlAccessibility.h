#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>

// Gives the Qt Quick control it is declared in the accessible interface of
// ControlAccessibleInterface, which tells screen readers what Qt Quick 5 leaves out: that the
// control is disabled (unavailable), and a progress bar's value. In QML:
//
//     T.Button { ControlAccessibility {} Accessible.role: Accessible.Button ... }
//
// The control keeps its name, description and role in its `Accessible` properties, and is read
// as one node without children.
class ControlAccessibility : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit ControlAccessibility(QObject* parent = nullptr);

    // The `Accessible` properties of a control given this interface; null for any other object.
    static QObject* accessibleProperties(const QObject* object);

    void classBegin() override;
    void componentComplete() override;

private:
    void adopt(QObject* parent);
    void notifyEnabledChanged();

    QPointer<QQuickItem> m_control;
};
