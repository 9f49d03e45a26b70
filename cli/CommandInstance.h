#pragma once

#include "common/DeviceLock.h"
#include "common/InstanceMarker.h"

#include <QString>

#include <memory>

namespace Common {
class IAppExtension;
} // namespace Common

namespace Cli {

// A command's claim on the devices: only one Pellora of the machine drives them, a window or one
// command of any user. A command takes the machine-wide device lock first (a reader's share of it
// for `list`); then, to be reached by `pellora --close`, the instance marker the window uses, and
// before it a marker of its own, so that a window of the same user started meanwhile can tell the
// user that a command runs instead of looking for a window to bring to the front.
class CommandInstance {
public:
    enum class State {
        Acquired,     // this process drives the devices
        NoLockFolder, // there is no private folder for the markers, so no way to tell
        DevicesBusy,  // another Pellora of the machine drives the devices: holder() says who
        LockUnusable, // the device lock cannot be taken at all: problem() says why
        NoDesktop,    // the desktop services cannot be loaded: problem() says why
    };

    // `readsOnly`: a command that only reads the devices (`list`), which shares the device lock
    // with other readers and takes no marker; DevicesBusy then means it must read nothing.
    explicit CommandInstance(const QString& instanceKey, bool readsOnly = false);
    ~CommandInstance();

    CommandInstance(const CommandInstance&) = delete;
    CommandInstance& operator=(const CommandInstance&) = delete;

    State state() const { return m_state; }
    // The desktop integration of this process (sleep, the --close request); only when Acquired.
    Common::IAppExtension* extension() const;
    // For NoLockFolder: why there is no folder for the markers; for LockUnusable and NoDesktop,
    // what failed (one line for the user).
    QString problem() const;
    // For DevicesBusy: who drives the devices ("the window of user alice (process 4242)"), and
    // whether that is this user's window, which `pellora --close` closes.
    QString holder() const { return m_deviceLock.holder(); }
    bool heldByOwnWindow() const { return m_deviceLock.heldByOwnWindow(); }

    // Asked by a starting window that found the instance marker held.
    static bool isCommandRunning(const QString& instanceKey);

private:
    static QString commandKey(const QString& instanceKey);

    // Declared first: the devices are claimed before the markers and let go after them.
    Common::DeviceLock m_deviceLock;
    Common::InstanceMarker m_commandMarker;
    std::unique_ptr<Common::IAppExtension> m_extension;
    QString m_desktopProblem;
    State m_state = State::DevicesBusy;
};

} // namespace Cli
