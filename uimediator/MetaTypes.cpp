/*
 * Registers the types by name with Qt, which must be able to copy a signal's arguments to deliver
 * them through a queued connection.
 */
#include "uimediator/MetaTypes.h"

#include "io/IIoDevice.h"
#include "io/IoDeviceInfo.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QMetaType>

namespace UIMediator {

void MetaTypes::registerAll()
{
    qRegisterMetaType<Io::IIoDevice::Shared>("IIoDevice::Shared");
    qRegisterMetaType<Io::IoDeviceInfo>("IoDeviceInfo");
    qRegisterMetaType<UIFirmwareUpdateMediator::Status>("Status");
    qRegisterMetaType<UIFirmwareUpdateMediator::DeviceType>("DeviceType");
}

} // namespace UIMediator
