#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Common {

// Block locks of systemd-logind, taken over the system bus, that keep the machine awake while an
// operation runs: sleep and idle, and the lid switch and the suspend key, which logind's defaults
// (LidSwitchIgnoreInhibited=yes, SuspendKeyIgnoreInhibited=yes) let past a sleep lock. When logind
// refuses the lid and key locks (they are its own policy's), the sleep lock is taken alone, and
// the log says which locks are held. The locks last while their file descriptors are open;
// logind drops them when this process ends.
//
// Nothing here waits for the bus: the request runs on a thread of its own, and hold() and
// release() return at once, on any thread. A bus that is slow or never answers leaves the caller
// without the locks but free to go on; should the answer come later while they are still wanted,
// they are taken then, otherwise let go at once.
class LogindInhibitor {
public:
    LogindInhibitor();
    ~LogindInhibitor();

    LogindInhibitor(const LogindInhibitor&) = delete;
    LogindInhibitor& operator=(const LogindInhibitor&) = delete;

    // Asks for the locks in the name of `who` unless they are held or asked for already. False
    // when there is no system bus to ask at all; true otherwise (isHeld() tells when they are in).
    bool hold(const QString& who);
    void release();
    bool isHeld() const;
    // What the locks held now hold off, in logind's words ("sleep", "idle", "handle-lid-switch",
    // "handle-suspend-key"); empty while none is held.
    QStringList heldLocks() const;
    // Waits until no request is under way, at most `timeoutMs`; false on time-out. For the end of
    // the program and for tests, never for a window.
    bool settle(int timeoutMs) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace Common
