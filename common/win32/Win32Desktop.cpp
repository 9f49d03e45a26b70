/*
 * Applies two Windows settings: the state of a window's close command and the calling thread's
 * sleep requirement.
 */
#include "Win32Desktop.h"

#include <windows.h>

namespace Win32Desktop {

namespace {
constexpr UINT kCloseEnabled = MF_BYCOMMAND | MF_ENABLED;
constexpr UINT kCloseGreyed = MF_BYCOMMAND | MF_GRAYED | MF_DISABLED;
// ES_CONTINUOUS makes a state last until the next call that uses it.
constexpr EXECUTION_STATE kSleepAllowed = ES_CONTINUOUS;
constexpr EXECUTION_STATE kSleepHeldOff = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED;
} // namespace

bool setCloseCommandEnabled(void* window, bool enabled)
{
    HMENU menu = GetSystemMenu(static_cast<HWND>(window), FALSE);
    if (!menu) {
        return false;
    }
    EnableMenuItem(menu, SC_CLOSE, enabled ? kCloseEnabled : kCloseGreyed);
    return true;
}

bool setSystemSleepEnabled(bool enabled)
{
    // The call returns the thread's previous state; 0 means failure.
    return SetThreadExecutionState(enabled ? kSleepAllowed : kSleepHeldOff) != 0;
}

} // namespace Win32Desktop
