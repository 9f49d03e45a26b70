#pragma once

#include <QString>

namespace Common {

// A "sleep:idle" block lock of systemd-logind, taken over the system bus. The lock lasts while
// its file descriptor is open; logind drops it when this process ends.
class LogindInhibitor {
public:
    LogindInhibitor() = default;
    ~LogindInhibitor();

    LogindInhibitor(const LogindInhibitor&) = delete;
    LogindInhibitor& operator=(const LogindInhibitor&) = delete;

    // Takes the lock in the name of `who` unless it is already held. False when logind is not
    // there or refused; nothing else changes then.
    bool hold(const QString& who);
    void release();
    bool isHeld() const;

private:
    int m_fd = -1;
};

} // namespace Common
