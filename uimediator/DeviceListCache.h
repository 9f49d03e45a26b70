#pragma once

#include "io/IoDeviceInfoList.h"

#include <mutex>

namespace Io {
class IoDeviceScanner;
}

namespace UIMediator {

// The device list last obtained from the scanner, read and replaced from the GUI thread and from
// worker threads. Callers get copies; nobody filters the shared list itself.
class DeviceListCache {
public:
    DeviceListCache() = default;
    DeviceListCache(const DeviceListCache&) = delete;
    DeviceListCache& operator=(const DeviceListCache&) = delete;

    // Scans, keeps the result and returns a copy of it.
    IoDeviceInfoList refresh(Io::IoDeviceScanner& scanner);
    IoDeviceInfoList copy() const;

private:
    mutable std::mutex m_mutex;
    IoDeviceInfoList m_list;
};

} // namespace UIMediator
