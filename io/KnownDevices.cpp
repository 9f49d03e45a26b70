#include "io/KnownDevices.h"

namespace {

constexpr quint16 kUsage = 1;
constexpr int kKnownKinds = 5;

constexpr quint8 kInputReportSizes[kKnownKinds] = {0, 63, 0, 7, 63};
constexpr quint8 kOutputReportSizes[kKnownKinds] = {0, 64, 0, 3, 64};

QHash<IoDeviceId, DeviceKind> buildTable()
{
    QHash<IoDeviceId, DeviceKind> table;
    table.reserve(kKnownKinds);
    table.insert(IoDeviceId(kDeviceVendorId, 0x0A93, 0xFF00, kUsage), DeviceKind::HeadsetDfu);
    table.insert(IoDeviceId(kDeviceVendorId, 0x0A91, 0xFFC0, kUsage), DeviceKind::Headset);
    table.insert(IoDeviceId(kDeviceVendorId, 0x0A92, 0xFF00, kUsage), DeviceKind::ReceiverDfu);
    table.insert(IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA0, kUsage), DeviceKind::Receiver);
    table.insert(IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA1, kUsage), DeviceKind::ReceiverAux);
    return table;
}

const QHash<IoDeviceId, DeviceKind> kKnownDevices = buildTable();

} // namespace

const QHash<IoDeviceId, DeviceKind>& knownDevices()
{
    return kKnownDevices;
}

DeviceKind kindOf(const IoDeviceId& id)
{
    if (kKnownDevices.isEmpty()) {
        return DeviceKind::Unknown;
    }
    const auto it = kKnownDevices.constFind(id);
    return it == kKnownDevices.constEnd() ? DeviceKind::Unknown : it.value();
}

IoDeviceId idOfKind(DeviceKind kind)
{
    for (auto it = kKnownDevices.constBegin(); it != kKnownDevices.constEnd(); ++it) {
        if (it.value() == kind) {
            return it.key();
        }
    }
    return IoDeviceId();
}

quint8 inputReportSize(const IoDeviceId& id)
{
    const auto k = static_cast<int>(kindOf(id));
    return k < kKnownKinds ? kInputReportSizes[k] : 0;
}

quint8 outputReportSize(const IoDeviceId& id)
{
    const auto k = static_cast<int>(kindOf(id));
    return k < kKnownKinds ? kOutputReportSizes[k] : 0;
}
