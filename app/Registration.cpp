/*
 * Registers the C++ types that QML imports, so it has to run before any QML that names these
 * modules is loaded.
 */
#include "app/Registration.h"

#include "app/ControlAccessibility.h"
#include "app/Theme.h"
#include "uimediator/MetaTypes.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QQmlEngine>

void registerTypes()
{
    // The engine takes ownership of the object the callback returns, hence no parent.
    qmlRegisterSingletonType<Theme>(
        "Kestrova.Theme", 1, 0, "Theme",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new Theme(); });
    // QML can read the class's enum values, but trying to create one reports this message.
    qmlRegisterUncreatableType<UIMediator::UIFirmwareUpdateMediator>(
        "Kestrova.UIMediator.Enums", 1, 0, "UIFirmwareUpdateMediator",
        QStringLiteral("Error - class UIFirmwareUpdateMediator uncreatable"));
    qmlRegisterType<ControlAccessibility>("Kestrova.Accessibility", 1, 0, "ControlAccessibility");

    UIMediator::MetaTypes::registerAll();
}
