#pragma once

#include <memory>

class QWindow;

namespace Common {

// What the desktop integration asks of the operating system: one implementation per platform,
// chosen by the build.
class DesktopPlatform {
public:
    DesktopPlatform();
    ~DesktopPlatform();

    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // Greys (false) or restores (true) the close function of a top-level window. A window that
    // never offered a close button is left alone; repeating a call changes nothing more.
    void setCloseButtonEnabled(QWindow& window, bool enabled);

    // Holds off (false) or allows again (true) system sleep, as one state rather than a count.
    // Returns whether the system accepted it.
    bool setSystemSleepEnabled(bool enabled);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Common
