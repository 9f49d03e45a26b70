/*
 * Maps the sleep switch onto one logind inhibitor: false takes it under the application's name and
 * reports the outcome, true releases it and always reports success.
 */
#include "common/DesktopPlatform.h"

#include "common/LogindInhibitor.h"

#include <QCoreApplication>

namespace Common {

struct DesktopPlatform::State {
    LogindInhibitor inhibitor;
};

DesktopPlatform::DesktopPlatform()
    : m_state(std::make_unique<State>())
{
}

// Defined here because unique_ptr needs the complete State to delete it.
DesktopPlatform::~DesktopPlatform() = default;

bool DesktopPlatform::setSystemSleepEnabled(bool enabled)
{
    if (enabled) {
        m_state->inhibitor.release();
        return true;
    }
    return m_state->inhibitor.hold(QCoreApplication::applicationName());
}

} // namespace Common
