/*
 * Selects devices from the list by copying those that pass a test; both named filters go through
 * filtered().
 */
#include "io/IoDeviceInfoList.h"

IoDeviceInfoList IoDeviceInfoList::filtered(const Predicate& predicate) const
{
    IoDeviceInfoList result;
    // Calling an empty std::function would throw, so it selects nothing.
    if (!predicate) {
        return result;
    }
    for (const Io::IoDeviceInfo& info : *this) {
        if (predicate(info)) {
            result.append(info);
        }
    }
    return result;
}

IoDeviceInfoList IoDeviceInfoList::filteredByIds(const QList<IoDeviceId>& ids) const
{
    return filtered([&ids](const Io::IoDeviceInfo& info) {
        // The first identity found settles it, so a device with several of them is still listed
        // once.
        for (const IoDeviceId& id : ids) {
            if (!info.path(id).isEmpty()) {
                return true;
            }
        }
        return false;
    });
}

IoDeviceInfoList IoDeviceInfoList::filteredBySerialNumber(const QString& serialNumber) const
{
    return filtered([&serialNumber](const Io::IoDeviceInfo& info) {
        return info.serialNumber() == serialNumber;
    });
}
