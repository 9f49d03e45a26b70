/*
 * Passes the Windows sleep setting on to Win32Desktop, which applies it per thread; no state is
 * kept here.
 */
#include "common/DesktopPlatform.h"

#include "common/win32/Win32Desktop.h"

namespace Common {

struct DesktopPlatform::State {};

DesktopPlatform::DesktopPlatform() = default;

DesktopPlatform::~DesktopPlatform() = default;

bool DesktopPlatform::setSystemSleepEnabled(bool enabled)
{
    return Win32Desktop::setSystemSleepEnabled(enabled);
}

} // namespace Common
