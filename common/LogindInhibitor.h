#pragma once

#include <QString>

#include <memory>

namespace Common {

// A "sleep:idle" block lock of systemd-logind, taken over the system bus. The lock lasts while
// its file descriptor is open; logind drops it when this process ends.
//
// The bus is asked on a thread of its own, never on the caller's: hold() waits for the answer
// for a short, fixed time only. A bus that is slow or does not answer at all leaves the caller
// without the lock but free to go on; should the answer come later while the lock is still
// wanted, the lock is taken then.
class LogindInhibitor {
public:
    // How long hold() waits for logind's answer before it lets the caller go on without it.
    static constexpr int kAnswerWaitMs = 1000;

    LogindInhibitor();
    ~LogindInhibitor();

    LogindInhibitor(const LogindInhibitor&) = delete;
    LogindInhibitor& operator=(const LogindInhibitor&) = delete;

    // Takes the lock in the name of `who` unless it is already held. True when the lock is
    // held on return; false when logind is not there, refused, or has not answered within
    // kAnswerWaitMs (the request then goes on in the background).
    bool hold(const QString& who);
    void release();
    bool isHeld() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace Common
