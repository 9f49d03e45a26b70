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

    // Takes the scanner's current list (a scan, unless it watches), keeps it and returns a copy.
    IoDeviceInfoList refresh(Io::IoDeviceScanner& scanner);
    IoDeviceInfoList copy() const;

private:
    mutable std::mutex mutex;
    IoDeviceInfoList list;
};

} // namespace UIMediator
