#include "io/KnownDevices.h"

namespace {

constexpr int kKnownKinds = static_cast<int>(DeviceKind::Unknown);

constexpr bool rowsInKindOrder()
{
    for (int i = 0; i < kKnownKinds; ++i) {
        if (static_cast<int>(kKnownInterfaces[i].kind) != i) {
            return false;
        }
    }
    return true;
}

static_assert(sizeof(kKnownInterfaces) / sizeof(kKnownInterfaces[0]) == kKnownKinds,
              "one row per known kind");
static_assert(rowsInKindOrder(), "rows in the order of their kinds");

QHash<IoDeviceId, DeviceKind> buildTable()
{
    QHash<IoDeviceId, DeviceKind> table;
    table.reserve(kKnownKinds);
    for (const KnownInterface& row : kKnownInterfaces) {
        table.insert(row.id, row.kind);
    }
    return table;
}

const QHash<IoDeviceId, DeviceKind> kKnownDevices = buildTable();

// The row of an identity, or null when it is not known.
const KnownInterface* rowOf(const IoDeviceId& id)
{
    const DeviceKind kind = kindOf(id);
    return kind == DeviceKind::Unknown ? nullptr : &knownInterface(kind);
}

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
    const KnownInterface* row = rowOf(id);
    return row ? row->inputReportSize : 0;
}

quint8 outputReportSize(const IoDeviceId& id)
{
    const KnownInterface* row = rowOf(id);
    return row ? row->outputReportSize : 0;
}

IoDeviceId normalModeIdOf(const IoDeviceId& id)
{
    const KnownInterface* row = rowOf(id);
    return row ? knownInterface(row->normalMode).id : IoDeviceId();
}

IoDeviceId updateModeIdOf(const IoDeviceId& id)
{
    const KnownInterface* row = rowOf(id);
    return row ? knownInterface(row->updateMode).id : IoDeviceId();
}
