#pragma once

// What the simulator's control side (Simulator.cpp) and the hidapi functions it implements
// (HidApiSim.cpp) share: the simulator's state, guarded by its one lock, and the handles that
// hidapi hands out. Private to this library.

#include "hidsim/HidSim.h"

#include <hidapi/hidapi.h>

#include <QByteArray>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace HidSim {

// hidraw's per-file queue of input reports.
constexpr int kHostQueueLength = 64;

using Clock = std::chrono::steady_clock;

struct QueuedReport {
    qint64 atUs = 0; // when it reaches the host
    QByteArray data;
};

// Frees a list of device entries as hidapi hands them out (HidApiSim.cpp).
void freeInfo(hid_device_info* info);

// The first frame boundary at or after `us` on a link of frames `interval` long.
inline qint64 frameAtOrAfter(qint64 us, int interval)
{
    return interval > 0 ? (us + interval - 1) / interval * interval : us;
}

// Link time of a report of `bytes` on the wire: one frame per packet.
inline qint64 linkTimeUs(int bytes, int interval)
{
    const int packets = std::max(1,
                                 (bytes + LinkTiming::kPacketSize - 1) / LinkTiming::kPacketSize);
    return qint64(packets) * interval;
}

// Notes a hid_* call for Simulator::watchThread (Simulator.cpp).
void noteCall(const char* function);

} // namespace HidSim

// An open handle: hidapi's header names the type, its implementation defines it.
struct hid_device_ {
    HidSim::DeviceId device = -1;
    int interfaceIndex = -1;
    QByteArray path;
    bool gone = false;
    bool nonBlocking = false;
    std::deque<HidSim::QueuedReport> queue;
    std::wstring error = L"Success";
    hid_device_info* info = nullptr;
};

namespace HidSim {

struct Simulator::Private {
    struct Interface {
        QByteArray path;
        qint64 nextOutUs = 0;
        qint64 nextInUs = 0;
    };
    struct Device {
        DeviceSpec spec;
        bool plugged = false;
        quint64 token = 0; // invalidates a pending comeback of an earlier re-enumeration
        QVector<Interface> interfaces;
    };
    struct FaultSlot {
        Fault fault;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;   // input queued, device gone, handle closed
    std::condition_variable scheduled; // scheduler work added or stopping
    Clock::time_point start = Clock::now();

    std::map<DeviceId, Device> devices;
    QVector<DeviceId> order;
    DeviceId nextId = 1;
    quint64 nextPath = 0;
    std::set<hid_device*> handles;
    std::map<std::pair<DeviceId, int>, std::vector<Fault>> faults;
    std::deque<Event> events; // the last recordLimit ones
    int recordLimit = kDefaultRecordLimit;
    bool initFails = false;

    std::map<int, std::function<void()>> listeners;
    int nextListener = 0;
    bool notificationsAvailable = true;
    bool notificationsLost = false;

    std::multimap<qint64, std::pair<quint64, std::function<void()>>> work;
    quint64 epoch = 0;
    bool stopping = false;
    std::thread scheduler;

    qint64 nowUs() const;
    void record(Event::Type type, DeviceId device, int interfaceIndex, const QByteArray& path,
                const QByteArray& data, int result);
    // Takes one use of the first pending fault of `kind`; false when there is none.
    bool takeFault(DeviceId device, int interfaceIndex, Fault::Kind kind, int* value = nullptr);
    // Tells the listeners of `interfaces` interfaces that came or went.
    void announce(int interfaces);
    void plugLocked(DeviceId id, const DeviceSpec& spec, int position);
    bool unplugLocked(DeviceId id);
    // The plugged device and interface that a live handle refers to, or null.
    const InterfaceSpec* interfaceOf(const hid_device* h) const;
    void runScheduler();
};

// How the hidapi functions reach the one simulator's state.
struct Access {
    using Private = Simulator::Private;
    static Private* d() { return Simulator::instance().d; }
};

} // namespace HidSim
