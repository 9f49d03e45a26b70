#pragma once

#include "PelloraSettings.h"
#include "io/IoDeviceId.h"

#include <QHash>
#include <QtGlobal>

// The vendor ID that the headset and the receiver carry in both modes.
inline constexpr quint16 kDeviceVendorId = Settings::kVendorId;

// Which device, and in which mode, an interface belongs to. The values are the rows of the
// known-interface table.
enum class DeviceKind : quint8 {
    HeadsetDfu = 0,
    Headset = 1,
    ReceiverDfu = 2,
    Receiver = 3,
    ReceiverAux = 4,
    Unknown = 5,
};

// What the program knows about one HID interface of the headset or the receiver.
struct KnownInterface {
    DeviceKind kind;
    IoDeviceId id;
    // Bytes one read of an input report delivers; 0 where nothing reads (update mode).
    quint8 inputReportSize;
    // The interface's full output report length, which one write transfers; 0 where nothing
    // writes reports of the device protocol.
    quint8 outputReportSize;
    // The device's interface in update mode, and its first interface in normal mode.
    DeviceKind updateMode;
    DeviceKind normalMode;
};

// Every known interface, one row each, in the order of their kinds. Everything else that names a
// product ID, a usage page or a report size of these devices reads it here.
inline constexpr KnownInterface kKnownInterfaces[] = {
    {DeviceKind::HeadsetDfu, IoDeviceId(kDeviceVendorId, 0x0A93, 0xFF00, 1), 0, 0,
     DeviceKind::HeadsetDfu, DeviceKind::Headset},
    {DeviceKind::Headset, IoDeviceId(kDeviceVendorId, 0x0A91, 0xFFC0, 1), 63, 64,
     DeviceKind::HeadsetDfu, DeviceKind::Headset},
    {DeviceKind::ReceiverDfu, IoDeviceId(kDeviceVendorId, 0x0A92, 0xFF00, 1), 0, 0,
     DeviceKind::ReceiverDfu, DeviceKind::Receiver},
    {DeviceKind::Receiver, IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA0, 1), 7, 3,
     DeviceKind::ReceiverDfu, DeviceKind::Receiver},
    {DeviceKind::ReceiverAux, IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA1, 1), 63, 64,
     DeviceKind::ReceiverDfu, DeviceKind::Receiver},
};

// The row of a known kind (not Unknown).
constexpr const KnownInterface& knownInterface(DeviceKind kind)
{
    return kKnownInterfaces[static_cast<int>(kind)];
}

// The known interfaces as a hash from identity to kind, built from the rows before main and only
// read afterwards, so lookups from any thread need no lock.
const QHash<IoDeviceId, DeviceKind>& knownDevices();

DeviceKind kindOf(const IoDeviceId& id);
// The identity of a kind; the zero identity for Unknown.
IoDeviceId idOfKind(DeviceKind kind);
// Bytes one read of an input report delivers on the interface; 0 for unknown and update-mode ones.
quint8 inputReportSize(const IoDeviceId& id);
// The interface's full output report length, which one write transfers; 0 when not known.
quint8 outputReportSize(const IoDeviceId& id);
// The identity under which the device of a known interface comes back in normal mode (its first
// interface), or in update mode; the zero identity for an unknown interface.
IoDeviceId normalModeIdOf(const IoDeviceId& id);
IoDeviceId updateModeIdOf(const IoDeviceId& id);
