#pragma once

#include "base/Version.h"
#include "io/IIoContext.h"
#include "io/IoDeviceId.h"
#include "io/IoDeviceScanner.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace UIMediator {

class DeviceListCache;

// The HID exchanges with the headset and the receiver outside the firmware transfer: reading the
// firmware version, switching into update mode, the two follow-up commands and waiting for a device
// to appear. Every exchange opens its own device on one interface and closes it on every path.
// All of it is synchronous; failures are the invalid version or false.
class DeviceProtocol {
public:
    // `devices` is the shared list that the look-ups refresh; it must outlive the protocol.
    DeviceProtocol(Io::IIoContext::Shared context, Io::IoDeviceScanner::Shared scanner,
                   DeviceListCache& devices);

    // `id` is a normal-mode identity (headset or receiver), `path` its system path. `opened`,
    // when given, tells whether the device could be opened.
    Version readFirmwareVersion(const IoDeviceId& id, const QByteArray& path,
                                bool* opened = nullptr) const;
    // Whether the interface can be opened; it is closed again at once and nothing is sent.
    bool canOpen(const IoDeviceId& id, const QByteArray& path) const;
    // The version of the device with interface `id` (normal mode) and `serialNumber`; the invalid
    // version when there is no such device or it does not answer.
    Version readFirmwareVersionOf(const IoDeviceId& id, const QString& serialNumber) const;
    // Sends the switch into update mode; does not wait for the device to come back.
    bool enterUpdateMode(const IoDeviceId& id, const QByteArray& path) const;
    // For a headset identity: the command that follows an update, to the headset `serialNumber`.
    bool sendPostUpdateCommand(const IoDeviceId& id, const QString& serialNumber) const;
    // For a receiver identity: ends a pairing, on the receiver's second interface.
    bool sendPairingEndCommand(const IoDeviceId& id, const QString& serialNumber) const;
    // True as soon as a device with interface `id` and `serialNumber` is present.
    bool waitForDevice(const IoDeviceId& id, const QString& serialNumber, int timeoutMs) const;

private:
    bool sendCommand(const IoDeviceId& target, const QString& serialNumber, const quint8* report,
                     std::size_t length) const;

    Io::IIoContext::Shared context;
    Io::IoDeviceScanner::Shared scanner;
    DeviceListCache& devices;
};

} // namespace UIMediator
