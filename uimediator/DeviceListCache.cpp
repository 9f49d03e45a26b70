#include "uimediator/DeviceListCache.h"

#include "io/IoDeviceScanner.h"


namespace UIMediator {

IoDeviceInfoList DeviceListCache::refresh(Io::IoDeviceScanner& scanner)
{
    // The scan waits for the HID access lock; holding our own lock across it would make every
    // reader of the cache wait for the bus as well.
    const IoDeviceInfoList fresh = scanner.devices();
    const std::lock_guard<std::mutex> guard(mutex);
    list = fresh;
    return fresh;
}

IoDeviceInfoList DeviceListCache::copy() const
{
    const std::lock_guard<std::mutex> guard(mutex);
    return list;
}

} // namespace UIMediator
