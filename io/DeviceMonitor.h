#pragma once

#include <cstdint>
#include <memory>

namespace Io {

// Tells the device watch when HID devices may have come or gone: udev on Linux, device-change
// notifications on Windows, and the simulated bus where the simulated devices are linked in. One
// implementation per platform, chosen by the build.
//
// start() and wait() are called by the one thread that waits; wake() from any thread.
class DeviceMonitor {
public:
    enum class Wait {
        Changed,  // a device came or went (every notification already there is taken in)
        TimedOut, // nothing within the time given
        Woken,    // wake() was called
    };

    DeviceMonitor();
    ~DeviceMonitor();

    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // Subscribes to the system's notifications. False when there are none to be had: wait() then
    // only sleeps and wakes, and the caller has to look for changes itself.
    bool start();
    // Whether notifications arrive: false before start(), when start() failed, and after the
    // system's channel broke.
    bool isActive() const;
    // Blocks for up to `timeoutMs` milliseconds.
    Wait wait(int timeoutMs);
    // Ends a wait() that is under way, or makes the next one return at once.
    void wake();
    // A cheap summary of the HID devices present, which changes whenever one comes or goes; the
    // device watch enumerates without a notification only when it changed. 0: none to be had.
    std::uint64_t fingerprint() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Io
