/*
 * Offers the mediator's enumerations to QML under its module and name; qmlTypeId() gives -1 for an
 * unknown type, so an earlier registration wins.
 */
#include "StandInMediatorEnums.h"

#include <QQmlEngine>

namespace {

constexpr char kModule[] = "Kestrova.UIMediator.Enums";
constexpr char kTypeName[] = "UIFirmwareUpdateMediator";

} // namespace

void StandInMediatorEnums::registerUnlessPresent()
{
    if (qmlTypeId(kModule, 1, 0, kTypeName) >= 0) {
        return;
    }
    qmlRegisterUncreatableType<StandInMediatorEnums>(kModule, 1, 0, kTypeName,
                                                     QStringLiteral("enumerations only"));
}
