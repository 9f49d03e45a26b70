#pragma once

#include "io/IoDeviceInfoList.h"

#include <mutex>

namespace Io {
class IoDeviceScanner;
} // namespace Io

namespace UIMediator {

// The device list last obtained from the scanner, read and replaced from the GUI thread and from
// worker threads. Callers get copies; nobody filters the shared list itself.
class DeviceListCache {
public:
    DeviceListCache() = default;
    DeviceListCache(const DeviceListCache&) = delete;
    DeviceListCache& operator=(const DeviceListCache&) = delete;

    // Takes the scanner's current list (a scan, unless it watches), keeps its devices of our
    // vendor and returns a copy of them.
    IoDeviceInfoList refresh(Io::IoDeviceScanner& scanner);
    // The watching scanner's list of `generation` (its devices of our vendor), handed over by its
    // listener before the scanner itself answers with it: from now on refresh() returns it until
    // the scanner has a newer one. An older list than the one kept is ignored. Any thread.
    void offer(const IoDeviceInfoList& ours, quint64 generation);
    IoDeviceInfoList copy() const;

private:
    mutable std::mutex m_mutex;
    IoDeviceInfoList m_list;
    quint64 m_generation = 0; // of the watching scanner's list that `m_list` was taken from
};

} // namespace UIMediator
