#include "app/Registration.h"

#include "app/Theme.h"
#include "io/IIoDevice.h"
#include "io/IoDeviceInfo.h"

#include <QQmlEngine>

void registerTypes()
{
    qmlRegisterSingletonType<Theme>("Kestrova.Theme", 1, 0, "Theme",
                                    [](QQmlEngine*, QJSEngine*) -> QObject* { return new Theme(); });
    qRegisterMetaType<Io::IIoDevice::Shared>("IIoDevice::Shared");
    qRegisterMetaType<Io::IoDeviceInfo>("IoDeviceInfo");
}
