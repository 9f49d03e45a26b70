#pragma once

#include "utils/SmartType.h"

#include <QObject>

namespace UIMediator {

// Base of the objects through which QML sees the devices. Native code owns every mediator: the QML
// engine never deletes one, whatever reaches it through a property.
class IUIMediator : public QObject, public Utils::SmartType<IUIMediator> {
    Q_OBJECT

public:
    explicit IUIMediator(QObject* parent = nullptr);
    ~IUIMediator() override;

    IUIMediator(const IUIMediator&) = delete;
    IUIMediator& operator=(const IUIMediator&) = delete;
};

} // namespace UIMediator
