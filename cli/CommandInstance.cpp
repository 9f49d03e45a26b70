#include "cli/CommandInstance.h"

#include "cli/DesktopServices.h"

namespace Cli {

CommandInstance::CommandInstance(const QString& instanceKey, bool readsOnly)
    : m_deviceLock(instanceKey)
    , m_commandMarker(commandKey(instanceKey))
{
    switch (m_deviceLock.acquire(readsOnly ? Common::DeviceLock::Role::Reader
                                           : Common::DeviceLock::Role::Command)) {
    case Common::DeviceLock::Result::Acquired:
        break;
    case Common::DeviceLock::Result::Busy:
        m_state = State::DevicesBusy;
        return;
    case Common::DeviceLock::Result::Unusable:
        m_state = State::LockUnusable;
        return;
    }
    if (readsOnly) {
        m_state = State::Acquired;
        return;
    }
    // The command's own marker first: a window that finds the instance marker held then always
    // finds this one held as well.
    if (m_commandMarker.channelName().isEmpty()) {
        m_state = State::NoLockFolder;
        return;
    }
    // Holding the device lock, this process drives the devices whatever the markers say: a marker
    // held by another process of this user belongs to no Pellora that drives them (a window
    // would hold the device lock), so the command runs, only `pellora --close` may not reach it.
    m_commandMarker.acquire();
    m_extension = DesktopServices::appExtension(instanceKey, m_desktopProblem);
    m_state = m_extension ? State::Acquired : State::NoDesktop;
}

CommandInstance::~CommandInstance() = default;

QString CommandInstance::problem() const
{
    switch (m_state) {
    case State::LockUnusable:
        return m_deviceLock.problem();
    case State::NoDesktop:
        return m_desktopProblem;
    default:
        return m_commandMarker.problem();
    }
}

Common::IAppExtension* CommandInstance::extension() const
{
    return m_extension.get();
}

QString CommandInstance::commandKey(const QString& instanceKey)
{
    return instanceKey + QStringLiteral("-command");
}

bool CommandInstance::isCommandRunning(const QString& instanceKey)
{
    return Common::InstanceMarker(commandKey(instanceKey)).isHeldElsewhere();
}

} // namespace Cli
