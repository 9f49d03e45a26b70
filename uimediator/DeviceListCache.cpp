#include "uimediator/DeviceListCache.h"

#include "io/IoDeviceScanner.h"

namespace UIMediator {

IoDeviceInfoList DeviceListCache::refresh(Io::IoDeviceScanner& scanner)
{
    // The scan waits for the HID access lock; holding our own lock across it would make every
    // reader of the cache wait for the bus as well.
    const IoDeviceInfoList fresh = scanner.scan();
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_list = fresh;
    return fresh;
}

IoDeviceInfoList DeviceListCache::copy() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_list;
}

} // namespace UIMediator
