#pragma once

#include <memory>

namespace Common {

// What the desktop integration asks of the operating system: one implementation per platform,
// chosen by the build.
class DesktopPlatform {
public:
    DesktopPlatform();
    ~DesktopPlatform();

    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // Holds off (false) or allows again (true) system sleep, as one state rather than a count.
    // Returns whether the system accepted it.
    bool setSystemSleepEnabled(bool enabled);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Common
