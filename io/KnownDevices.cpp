/*
 * Answers questions about an interface from the two constant tables in the header. An identity is
 * hashed to its kind, the kind indexes its interface row, and the row's family number leads to the
 * family row. Unknown identities drop out at the first step and come back as 0, null or the zero
 * identity. The static assertions check at compile time what this indexing relies on.
 */
#include "io/KnownDevices.h"

namespace {

constexpr int kKnownKinds = sizeof(kKnownInterfaces) / sizeof(kKnownInterfaces[0]);

// Each row is where knownInterface looks for its kind.
constexpr bool rowsInKindOrder()
{
    for (const KnownInterface& row : kKnownInterfaces) {
        // Compares addresses, not contents: a row in the wrong place fails even if its data is
        // right. Kinds above Unknown sit one index lower, so kind 6 belongs at index 5.
        if (row.kind == DeviceKind::Unknown || &knownInterface(row.kind) != &row) {
            return false;
        }
    }
    return true;
}

constexpr int familyCount(FamilyId id)
{
    int count = 0;
    for (const DeviceFamily& family : kDeviceFamilies) {
        count += family.id == id ? 1 : 0;
    }
    return count;
}

// Each family has an id of its own and names interfaces of its own; each interface belongs to a
// family.
constexpr bool familiesConsistent()
{
    for (const DeviceFamily& family : kDeviceFamilies) {
        if (family.id == FamilyId::None || familyCount(family.id) != 1) {
            return false;
        }
        for (const DeviceKind kind :
             {family.normalMode, family.updateMode, family.commandInterface}) {
            if (kind == DeviceKind::Unknown || knownInterface(kind).family != family.id) {
                return false;
            }
        }
        // Update mode must have an input size of 0 and normal mode a non-zero one, which also
        // catches the two being swapped in a family row.
        if (knownInterface(family.updateMode).inputReportSize != 0
            || knownInterface(family.normalMode).inputReportSize == 0) {
            return false;
        }
    }
    for (const KnownInterface& row : kKnownInterfaces) {
        if (familyCount(row.family) != 1) {
            return false;
        }
    }
    return true;
}

static_assert(kKnownKinds >= static_cast<int>(DeviceKind::Unknown), "one row per known kind");
static_assert(rowsInKindOrder(), "rows in the order of their kinds");
static_assert(familiesConsistent(), "each family an id and interfaces of its own");

QHash<IoDeviceId, DeviceKind> buildTable()
{
    QHash<IoDeviceId, DeviceKind> table;
    table.reserve(kKnownKinds);
    for (const KnownInterface& row : kKnownInterfaces) {
        // A repeated identity would replace the earlier kind, so each row needs an identity of its
        // own.
        table.insert(row.id, row.kind);
    }
    return table;
}

// Never destroyed: a thread of ours that is still ending when the program ends may read it.
const QHash<IoDeviceId, DeviceKind>& kKnownDevices =
    *new QHash<IoDeviceId, DeviceKind>(buildTable());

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

// Searches by value, as the hash is keyed by identity. Unknown is never stored and so falls
// through to the zero identity.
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

// Goes through the family, so any of its interfaces will do: ReceiverAux on usage page 0xFFA1
// gives the Receiver identity on 0xFFA0.
IoDeviceId normalModeIdOf(const IoDeviceId& id)
{
    const DeviceFamily* family = familyOf(id);
    return family ? normalModeId(*family) : IoDeviceId();
}

IoDeviceId updateModeIdOf(const IoDeviceId& id)
{
    const DeviceFamily* family = familyOf(id);
    return family ? updateModeId(*family) : IoDeviceId();
}

const DeviceFamily* familyOf(const IoDeviceId& id)
{
    const KnownInterface* row = rowOf(id);
    return row ? familyById(static_cast<int>(row->family)) : nullptr;
}

// The comparison is case-sensitive. The pointer refers to the constant table and must not be
// freed.
const DeviceFamily* familyNamed(const QString& name)
{
    for (const DeviceFamily& family : kDeviceFamilies) {
        if (name == QLatin1String(family.name)) {
            return &family;
        }
    }
    return nullptr;
}

IoDeviceId normalModeId(const DeviceFamily& family)
{
    return knownInterface(family.normalMode).id;
}

IoDeviceId updateModeId(const DeviceFamily& family)
{
    return knownInterface(family.updateMode).id;
}

// May equal normalModeId(), as it does for the headset; the receiver uses ReceiverAux instead.
IoDeviceId commandId(const DeviceFamily& family)
{
    return knownInterface(family.commandInterface).id;
}
