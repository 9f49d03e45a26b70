/*
 * Collects the interface paths of one device, keyed by identity, and compares the device's own IDs
 * and serial number with those of an enumerated entry.
 */
#include "io/IoDeviceInfo.h"

namespace Io {

IoDeviceInfo::IoDeviceInfo(quint16 vendorId, quint16 productId, const QString& serialNumber)
    : m_serialNumber(serialNumber)
    , m_vendorId(vendorId)
    , m_productId(productId)
{
}

bool IoDeviceInfo::addInterface(const IoDeviceId& id, const QByteArray& path)
{
    if (id.vendorId() != m_vendorId || id.productId() != m_productId || path.isEmpty()
        || m_paths.contains(id)) {
        return false;
    }
    m_paths.insert(id, path);
    return true;
}

bool IoDeviceInfo::matches(quint16 vendorId, quint16 productId, const QString& serialNumber) const
{
    if (m_vendorId == 0 || m_productId == 0) {
        return false;
    }
    // QString compares a null and an empty string as equal.
    return m_vendorId == vendorId && m_productId == productId && m_serialNumber == serialNumber;
}

// An empty result can serve as the test for a missing interface, because addInterface() never
// stores an empty path.
QByteArray IoDeviceInfo::path(const IoDeviceId& id) const
{
    return m_paths.value(id);
}

} // namespace Io
