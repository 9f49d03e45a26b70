#pragma once

// The Windows user-interface and power-management calls of the desktop integration, free of Qt so
// that they can be built and tested with the cross compiler. `window` is a native window handle.
namespace Win32Desktop {

// Greys (false) or restores (true) the close command of the window's system menu, which also
// greys the close button of its title bar. Returns false when the window has no system menu.
bool setCloseCommandEnabled(void* window, bool enabled);

// Keeps the system awake (false) or lets it sleep again (true), for the calling thread; the
// requirement is a state, not a count. Returns whether the system accepted it.
bool setSystemSleepEnabled(bool enabled);

} // namespace Win32Desktop
