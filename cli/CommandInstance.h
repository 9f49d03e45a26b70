#pragma once

#include "common/InstanceMarker.h"

#include <QString>

#include <memory>

namespace Common {
class IAppExtension;
} // namespace Common

namespace Cli {

// A command's claim on the devices: only one Pellora drives them, the window or one command.
// A command holds the instance marker the window uses, so that neither starts while the other
// runs, and before it a marker of its own, so that a window started meanwhile can tell the user
// that a command runs instead of looking for a window to bring to the front.
class CommandInstance {
public:
    enum class State {
        Acquired,       // this process drives the devices
        CommandRunning, // another command does
        WindowRunning,  // the window does
        NoLockFolder,   // there is no private folder for the markers, so no way to tell
    };

    explicit CommandInstance(const QString& instanceKey);
    ~CommandInstance();

    CommandInstance(const CommandInstance&) = delete;
    CommandInstance& operator=(const CommandInstance&) = delete;

    State state() const { return m_state; }
    // The desktop integration of this process (sleep, the --close request); only when Acquired.
    Common::IAppExtension* extension() const;
    // For NoLockFolder: why there is no folder for the markers (one line for the user).
    QString problem() const { return m_commandMarker.problem(); }

    // Asked by a starting window that found the instance marker held.
    static bool isCommandRunning(const QString& instanceKey);

private:
    static QString commandKey(const QString& instanceKey);

    Common::InstanceMarker m_commandMarker;
    std::unique_ptr<Common::IAppExtension> m_extension;
    State m_state = State::CommandRunning;
};

} // namespace Cli
