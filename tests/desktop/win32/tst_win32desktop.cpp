// The Win32 layer of the desktop integration, built with the cross compiler and run under wine.
// Each check reads the system's state back: the close item of the system menu, and the thread's
// execution state as the next call reports it.
#include "common/win32/Win32Desktop.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The two bits the close checks look at. GetMenuState() may report others, which closeItemState()
// masks away.
constexpr UINT kGreyedAndDisabled = MF_GRAYED | MF_DISABLED;
constexpr EXECUTION_STATE kHeldOff = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED;

struct Check {
    const char* name;
    std::function<std::string()> run; // empty string: passed; otherwise what went wrong
};

// The overlapped style includes the system menu whose close item is tested. The window is never
// shown, as the menu can be read without that.
HWND createWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Win32DesktopTest";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"Win32DesktopTest", L"test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                           nullptr, nullptr, windowClass.hInstance, nullptr);
}

// The greyed/disabled bits of the close item, or -1 when the menu or item cannot be read.
long closeItemState(HWND window)
{
    // FALSE asks for the window's own menu. TRUE would reset it to the default and wipe out the
    // state to be checked.
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) {
        return -1;
    }
    const UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
    // The error value is tested before masking. All its bits are set, so masked it would give 3,
    // exactly what a greyed and disabled item gives.
    return state == static_cast<UINT>(-1) ? -1 : static_cast<long>(state & kGreyedAndDisabled);
}

std::string expectCloseState(HWND window, long expected)
{
    const long state = closeItemState(window);
    if (state == expected) {
        return {};
    }
    return "close item state " + std::to_string(state) + ", expected " + std::to_string(expected);
}

// Sets the thread's execution state back to "may sleep" and returns what it was.
EXECUTION_STATE takeExecutionState()
{
    // Windows returns the previous state only when a new one is set, so reading it also clears it.
    // A check can therefore read the state just once and has to set up its own beforehand.
    return SetThreadExecutionState(ES_CONTINUOUS);
}

std::string expectExecutionState(EXECUTION_STATE expected)
{
    const EXECUTION_STATE state = takeExecutionState();
    if (state == expected) {
        return {};
    }
    char text[80];
    // The buffer is ample: two 32-bit values in hexadecimal make a text of at most 47 characters.
    std::snprintf(text, sizeof text, "execution state 0x%lx, expected 0x%lx",
                  static_cast<unsigned long>(state), static_cast<unsigned long>(expected));
    return text;
}

// The checks share one window and one thread and run in this order. The first needs the window as
// it was created; the later ones bring about the state they start from.
std::vector<Check> checks(HWND window)
{
    using namespace Win32Desktop;
    return {
        {"close item starts enabled", [=] { return expectCloseState(window, 0); }},
        {"disable greys the close item",
         [=] {
             if (!setCloseCommandEnabled(window, false))
                 return std::string("call failed");
             return expectCloseState(window, kGreyedAndDisabled);
         }},
        {"disable twice is the same as once",
         [=] {
             setCloseCommandEnabled(window, false);
             setCloseCommandEnabled(window, false);
             return expectCloseState(window, kGreyedAndDisabled);
         }},
        {"enable restores the close item",
         [=] {
             // Disabled first, so that enabling has something to undo whatever the earlier checks
             // left behind.
             setCloseCommandEnabled(window, false);
             if (!setCloseCommandEnabled(window, true))
                 return std::string("call failed");
             return expectCloseState(window, 0);
         }},
        {"enable twice is the same as once",
         [=] {
             setCloseCommandEnabled(window, true);
             setCloseCommandEnabled(window, true);
             return expectCloseState(window, 0);
         }},
        {"no window: nothing to grey",
         [] {
             // The expectation is turned round: without a window the call has to report failure.
             return setCloseCommandEnabled(nullptr, false) ? std::string("reported success")
                                                           : std::string();
         }},
        {"sleep held off with the away-mode state",
         [] {
             // Clears what an earlier check may have left, so that the state read below comes from
             // this call alone.
             takeExecutionState();
             if (!setSystemSleepEnabled(false))
                 return std::string("call failed");
             return expectExecutionState(kHeldOff);
         }},
        {"sleep allowed again",
         [] {
             setSystemSleepEnabled(false);
             if (!setSystemSleepEnabled(true))
                 return std::string("call failed");
             return expectExecutionState(ES_CONTINUOUS);
         }},
        {"not counted: two holds, one release",
         [] {
             // A counter would go 1, 2, 1 here and still hold sleep off. One release has to be
             // enough, leaving plain ES_CONTINUOUS.
             setSystemSleepEnabled(false);
             setSystemSleepEnabled(false);
             setSystemSleepEnabled(true);
             return expectExecutionState(ES_CONTINUOUS);
         }},
    };
}

} // namespace

int main()
{
    HWND window = createWindow();
    if (!window) {
        std::printf("FAIL: CreateWindowExW failed (%lu)\n", GetLastError());
        return 1;
    }
    int passed = 0;
    int failed = 0;
    // The checks run on the main thread, because the execution state belongs to the calling
    // thread. A failed check is counted and the rest still run.
    for (const Check& check : checks(window)) {
        const std::string problem = check.run();
        if (problem.empty()) {
            std::printf("PASS   : %s\n", check.name);
            ++passed;
        } else {
            std::printf("FAIL!  : %s: %s\n", check.name, problem.c_str());
            ++failed;
        }
    }
    DestroyWindow(window);
    std::printf("Totals: %d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // The exit code tells the caller whether anything failed, without reading the output.
    return failed == 0 ? 0 : 1;
}
