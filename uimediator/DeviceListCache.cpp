#include "uimediator/DeviceListCache.h"

#include "io/IoDeviceScanner.h"

#include <QMutexLocker>

namespace UIMediator {

IoDeviceInfoList DeviceListCache::refresh(Io::IoDeviceScanner& scanner)
{
    // The scan waits for the HID access lock; holding our own lock across it would make every
    // reader of the cache wait for the bus as well.
    const IoDeviceInfoList fresh = scanner.scan();
    const QMutexLocker locker(&mutex);
    list = fresh;
    return fresh;
}

IoDeviceInfoList DeviceListCache::copy() const
{
    const QMutexLocker locker(&mutex);
    return list;
}

} // namespace UIMediator
