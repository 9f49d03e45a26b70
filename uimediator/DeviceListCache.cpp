#include "uimediator/DeviceListCache.h"

#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"

namespace UIMediator {

IoDeviceInfoList DeviceListCache::refresh(Io::IoDeviceScanner& scanner)
{
    // The scan waits for the HID access lock; holding our own lock across it would make every
    // reader of the cache wait for the bus as well.
    // A watching scanner's list changes only with its generation: until then the kept one is it.
    if (scanner.isWatching()) {
        const quint64 current = scanner.generation();
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Also a list offered ahead of the scanner's own answer.
        if (current <= m_generation && current != 0) {
            return m_list;
        }
    }
    const quint64 taken = scanner.generation();
    // Only devices of this vendor can be any of ours; every question filters by our identities.
    const IoDeviceInfoList fresh = scanner.devices().filtered(
        [](const Io::IoDeviceInfo& info) { return info.vendorId() == kDeviceVendorId; });
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (scanner.isWatching() && taken < m_generation) {
        return m_list; // a newer list was offered meanwhile
    }
    m_list = fresh;
    m_generation = taken;
    return fresh;
}

void DeviceListCache::offer(const IoDeviceInfoList& ours, quint64 generation)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (generation > m_generation) {
        m_list = ours;
        m_generation = generation;
    }
}

IoDeviceInfoList DeviceListCache::copy() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_list;
}

} // namespace UIMediator
