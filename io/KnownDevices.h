#pragma once

#include "PelloraSettings.h"
#include "io/IoDeviceId.h"

#include <QHash>
#include <QtGlobal>

// The vendor ID that the headset and the receiver carry in both modes.
inline constexpr quint16 kDeviceVendorId = Settings::kVendorId;

// Which device, and in which mode, an interface belongs to. The values index the report-size
// tables.
enum class DeviceKind : quint8 {
    HeadsetDfu = 0,
    Headset = 1,
    ReceiverDfu = 2,
    Receiver = 3,
    ReceiverAux = 4,
    Unknown = 5,
};

// The five known interfaces. Built before main and only read afterwards, so lookups from any
// thread need no lock.
const QHash<IoDeviceId, DeviceKind>& knownDevices();

DeviceKind kindOf(const IoDeviceId& id);
// The identity of a kind; the zero identity for Unknown.
IoDeviceId idOfKind(DeviceKind kind);
// Bytes one read of an input report delivers on the interface; 0 for unknown and update-mode ones.
quint8 inputReportSize(const IoDeviceId& id);
// The interface's full output report length, which one write transfers; 0 when not known.
quint8 outputReportSize(const IoDeviceId& id);
