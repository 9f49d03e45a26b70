#include "io/DeviceMonitor.h"

#include <windows.h>

#include <dbt.h>

#include <chrono>

namespace Io {

namespace {

// The device interface class of HID collections.
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr const wchar_t* kWindowClass = L"PelloraDeviceMonitor";

bool isHidInterface(LPARAM lParam)
{
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return false;
    const auto* iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
    return IsEqualGUID(iface->dbcc_classguid, kHidInterfaceClass) != 0;
}

} // namespace

// A message-only window on the waiting thread receives WM_DEVICECHANGE for the HID interface
// class; an event carries wake(). Both are waited for with MsgWaitForMultipleObjectsEx, which also
// delivers the notifications the system sends to the window.
struct DeviceMonitor::State {
    HANDLE wakeEvent = nullptr;
    HWND window = nullptr;
    HDEVNOTIFY notification = nullptr;
    bool changed = false;

    ~State()
    {
        if (notification)
            UnregisterDeviceNotification(notification);
        if (window)
            DestroyWindow(window);
        if (wakeEvent)
            CloseHandle(wakeEvent);
    }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_DEVICECHANGE) {
            auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (state && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)
                && isHidInterface(lParam))
                state->changed = true;
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Delivers what is queued for the window; true when a HID interface came or went.
    bool pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const bool any = changed;
        changed = false;
        return any;
    }
};

DeviceMonitor::DeviceMonitor()
    : m_state(std::make_unique<State>())
{
    m_state->wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

DeviceMonitor::~DeviceMonitor() = default;

bool DeviceMonitor::start()
{
    if (m_state->notification)
        return true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &State::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // A second monitor in the process finds the class already there.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    m_state->window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      instance, nullptr);
    if (!m_state->window)
        return false;
    SetWindowLongPtrW(m_state->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_state.get()));

    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    m_state->notification = RegisterDeviceNotificationW(m_state->window, &filter,
                                                        DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!m_state->notification) {
        DestroyWindow(m_state->window);
        m_state->window = nullptr;
        return false;
    }
    return true;
}

bool DeviceMonitor::isActive() const
{
    return m_state->notification != nullptr;
}

DeviceMonitor::Wait DeviceMonitor::wait(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (bool waited = false;; waited = true) {
        if (m_state->window && m_state->pump())
            return Wait::Changed;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 && waited)
            return Wait::TimedOut;
        const DWORD slice = left > 0 ? DWORD(left) : 0;
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &m_state->wakeEvent, slice, QS_ALLINPUT,
                                                       MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0)
            return Wait::Woken;
        // A message (delivered at the top of the loop), or the time is up.
    }
}

std::uint64_t DeviceMonitor::fingerprint() const
{
    // No cheap summary here: the watch enumerates at every safety interval.
    return 0;
}

void DeviceMonitor::wake()
{
    SetEvent(m_state->wakeEvent);
}

} // namespace Io
