#pragma once

#include "utils/SmartType.h"

#include <QObject>

namespace UIMediator {

// Base of the objects through which QML sees the devices. Native code owns every mediator: whoever
// hands one to a QML engine marks it so (QQmlEngine::CppOwnership), and the engine never deletes
// it, whatever reaches it through a property.
class IUIMediator : public QObject, public Utils::SmartType<IUIMediator> {
    Q_OBJECT

public:
    explicit IUIMediator(QObject* parent = nullptr);
    ~IUIMediator() override;

    IUIMediator(const IUIMediator&) = delete;
    IUIMediator& operator=(const IUIMediator&) = delete;
};

} // namespace UIMediator
