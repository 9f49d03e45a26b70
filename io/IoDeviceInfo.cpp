#include "io/IoDeviceInfo.h"

namespace Io {

IoDeviceInfo::IoDeviceInfo(quint16 vendorId, quint16 productId, const QString& serialNumber)
    : serialNumber_(serialNumber), vendorId_(vendorId), productId_(productId)
{
}

bool IoDeviceInfo::addInterface(const IoDeviceId& id, const QByteArray& path)
{
    if (id.vendorId() != vendorId_ || id.productId() != productId_ || path.isEmpty()
        || paths_.contains(id)) {
        return false;
    }
    paths_.insert(id, path);
    return true;
}

bool IoDeviceInfo::matches(quint16 vendorId, quint16 productId, const QString& serialNumber) const
{
    if (vendorId_ == 0 || productId_ == 0) {
        return false;
    }
    // QString compares a null and an empty string as equal.
    return vendorId_ == vendorId && productId_ == productId && serialNumber_ == serialNumber;
}

QByteArray IoDeviceInfo::path(const IoDeviceId& id) const
{
    return paths_.value(id);
}

} // namespace Io
