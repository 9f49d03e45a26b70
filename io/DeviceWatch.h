#pragma once

#include "io/IoDeviceInfoList.h"

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Io {

class DeviceMonitor;

// How often the device watch looks (milliseconds).
struct DeviceWatchTiming {
    int quietMs = 20;          // notifications closer together than this make one change
    int coalesceLimitMs = 100; // but the enumeration follows the first one within this
    int safetyMs = 5000;       // enumeration without any notification
    int pollMs = 200;          // the interval where there are no notifications
};

// Keeps the current list of HID devices on a thread of its own, so that asking for it costs a
// copy: it enumerates once when started, again after the system tells of a change (the
// notifications of one plug or unplug, one per interface, are taken together), every few seconds
// in case a notification was lost, and at a short interval where the system gives none.
class DeviceWatch {
public:
    using Timing = DeviceWatchTiming;
    using Enumerate = std::function<IoDeviceInfoList()>;
    // Called on the watch's thread after every enumeration, with its result.
    using Listener = std::function<void(const IoDeviceInfoList&)>;

    explicit DeviceWatch(Enumerate enumerate, const Timing& timing = Timing());
    // Stops the thread and waits for it (at most one enumeration).
    ~DeviceWatch();

    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Returns a token for removeListener. Any time, any thread.
    int addListener(Listener listener);
    // Once it returns, the listener is not running and is not called again.
    void removeListener(int token);
    // Before start().
    void setTiming(const Timing& timing);
    // Starts the thread; returns once the first enumeration is published, so that the list is
    // right from the first question on.
    void start();

    IoDeviceInfoList current() const;
    // How many enumerations have been published.
    quint64 generation() const;
    // Waits until an enumeration later than `seen` is published, at most `timeoutMs`; returns the
    // generation then.
    quint64 waitForGeneration(quint64 seen, int timeoutMs) const;
    // Whether the system's notifications arrive (false: the watch polls).
    bool isNotified() const;
    // Asks for an enumeration soon, as a notification would.
    void refresh();

private:
    void run();
    void publish(IoDeviceInfoList list);

    const Enumerate m_enumerate;
    Timing m_timing;
    std::mutex m_listenerMutex; // held while the listeners run
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListener = 0;
    std::unique_ptr<DeviceMonitor> m_monitor;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_published;
    IoDeviceInfoList m_list;
    quint64 m_generation = 0;
    bool m_notified = false;
    bool m_stopping = false;
    bool m_refreshWanted = false;
    std::thread m_thread;
};

} // namespace Io
