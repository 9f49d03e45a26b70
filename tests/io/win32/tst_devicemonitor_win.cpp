// The Windows device monitor, built with the cross compiler and run under wine: notifications are
// sent to its window the way the system sends them, from another thread, while the monitor waits.
#include "io/DeviceMonitor.h"

#include <windows.h>

#include <dbt.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Io::DeviceMonitor;
using Clock = std::chrono::steady_clock;

constexpr GUID kHidClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
// The USB device class: not a HID collection.
constexpr GUID kUsbDeviceClass = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// One thing to deliver while the monitor waits. With wake set, the event and the interface class
// are not used. The delivering thread reads it through a pointer, so it must outlive that thread.
struct Notice {
    WPARAM event;
    const GUID* interfaceClass; // null: no broadcast structure
    DWORD delayMs;
    DeviceMonitor* wake; // set: wake() the monitor instead of sending
};

DWORD WINAPI deliver(void* argument)
{
    const Notice* notice = static_cast<const Notice*>(argument);
    // Gives the main thread time to enter wait() before anything arrives.
    Sleep(notice->delayMs);
    if (notice->wake) {
        notice->wake->wake();
        return 0;
    }
    // Searching under HWND_MESSAGE finds message-only windows, which a search of the top-level
    // windows would miss. The class name has to stay the same as the one the monitor registers.
    HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"PelloraDeviceMonitor", nullptr);
    if (!window)
        return 1;
    DEV_BROADCAST_DEVICEINTERFACE_W broadcast = {};
    broadcast.dbcc_size = sizeof broadcast;
    broadcast.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    if (notice->interfaceClass)
        broadcast.dbcc_classguid = *notice->interfaceClass;
    DWORD_PTR result = 0;
    // Sent rather than posted, so the structure on this stack is still there while the window
    // handles the message. The 5000 ms limit lets this thread end even if the window's thread
    // handles no messages, which matters because waitWith() joins it without a limit.
    SendMessageTimeoutW(window, WM_DEVICECHANGE, notice->event,
                        notice->interfaceClass ? reinterpret_cast<LPARAM>(&broadcast) : 0,
                        SMTO_NORMAL, 5000, &result);
    return 0;
}

// Waits on the monitor while another thread delivers the notice; returns what the wait said and
// how long it took.
DeviceMonitor::Wait waitWith(DeviceMonitor& monitor, const Notice& notice, int timeoutMs,
                             long& tookMs)
{
    // The const_cast is there only for the void pointer that CreateThread takes; deliver() reads
    // the notice as const.
    HANDLE thread = CreateThread(nullptr, 0, &deliver, const_cast<Notice*>(&notice), 0, nullptr);
    const auto began = Clock::now();
    const DeviceMonitor::Wait result = monitor.wait(timeoutMs);
    // Taken before the join, so the figure covers the wait alone and not what the other thread
    // still has to do.
    tookMs =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count());
    // The thread uses the caller's notice, so it must have ended before this function returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return result;
}

const char* name(DeviceMonitor::Wait wait)
{
    switch (wait) {
    case DeviceMonitor::Wait::Changed:
        return "Changed";
    case DeviceMonitor::Wait::TimedOut:
        return "TimedOut";
    case DeviceMonitor::Wait::Woken:
        return "Woken";
    }
    return "?";
}

// The upper bound catches a wait that gives the right answer too late: a change is sent after 50
// ms and must be reported within 2000 ms, well before the 5000 ms timeout. Cases that should time
// out wait just 400 ms and get up to 3000 ms for a slow machine.
struct Case {
    const char* name;
    Notice notice;
    int timeoutMs;
    DeviceMonitor::Wait expected;
    long atMostMs;
};

} // namespace

int main()
{
    // One monitor serves all cases in turn, so a notification left over from one case would end
    // the next wait early.
    DeviceMonitor monitor;
    int failed = 0;
    // Without a registration the later cases would say nothing, so the run ends here.
    if (!monitor.start() || !monitor.isActive()) {
        std::printf("FAIL: start: no device notification registered (error %lu)\n", GetLastError());
        return 1;
    }
    std::printf("PASS: start registers for HID interface notifications\n");

    const std::vector<Case> cases = {
        {"a HID interface arriving is a change",
         {DBT_DEVICEARRIVAL, &kHidClass, 50, nullptr},
         5000,
         DeviceMonitor::Wait::Changed,
         2000},
        {"a HID interface leaving is a change",
         {DBT_DEVICEREMOVECOMPLETE, &kHidClass, 50, nullptr},
         5000,
         DeviceMonitor::Wait::Changed,
         2000},
        {"another interface class is no change",
         {DBT_DEVICEARRIVAL, &kUsbDeviceClass, 50, nullptr},
         400,
         DeviceMonitor::Wait::TimedOut,
         3000},
        {"a node change without a broadcast is no change",
         {DBT_DEVNODES_CHANGED, nullptr, 50, nullptr},
         400,
         DeviceMonitor::Wait::TimedOut,
         3000},
        {"wake ends the wait", {0, nullptr, 50, &monitor}, 5000, DeviceMonitor::Wait::Woken, 2000},
    };
    for (const Case& c : cases) {
        long took = 0;
        const DeviceMonitor::Wait got = waitWith(monitor, c.notice, c.timeoutMs, took);
        if (got != c.expected || took > c.atMostMs) {
            std::printf("FAIL: %s: %s after %ld ms, expected %s within %ld ms\n", c.name, name(got),
                        took, name(c.expected), c.atMostMs);
            ++failed;
        } else {
            std::printf("PASS: %s (%ld ms)\n", c.name, took);
        }
    }

    // Nothing at all: the wait lasts its time and no longer than a little more.
    const auto began = Clock::now();
    const DeviceMonitor::Wait quiet = monitor.wait(150);
    const long took =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count());
    // The lower bound is 10 ms under the requested 150 ms to allow for coarse timers.
    if (quiet != DeviceMonitor::Wait::TimedOut || took < 140) {
        std::printf("FAIL: a quiet wait: %s after %ld ms\n", name(quiet), took);
        ++failed;
    } else {
        std::printf("PASS: a quiet wait times out (%ld ms)\n", took);
    }
    // The 2 stands for the start check and the quiet wait: five cases make 7 checks, so one
    // failure prints 6 passed, 1 failed.
    std::printf("%d passed, %d failed\n", int(cases.size()) + 2 - failed, failed);
    return failed == 0 ? 0 : 1;
}
