#include "cli/CommandInstance.h"

#include "common/AppExtension.h"

namespace Cli {

CommandInstance::CommandInstance(const QString& instanceKey)
    : m_commandMarker(commandKey(instanceKey))
{
    // The command's own marker first: a window that finds the instance marker held then always
    // finds this one held as well.
    if (m_commandMarker.channelName().isEmpty()) {
        m_state = State::NoLockFolder;
        return;
    }
    if (!m_commandMarker.acquire()) {
        m_state = State::CommandRunning;
        return;
    }
    auto extension = std::make_unique<Common::AppExtension>(instanceKey);
    if (extension->hasRunningInstance()) {
        m_state = State::WindowRunning;
        return;
    }
    m_extension = std::move(extension);
    m_state = State::Acquired;
}

CommandInstance::~CommandInstance() = default;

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
