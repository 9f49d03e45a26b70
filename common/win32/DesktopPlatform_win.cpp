#include "common/DesktopPlatform.h"

#include "common/win32/Win32Desktop.h"

#include <QWindow>

namespace Common {

struct DesktopPlatform::State {};

DesktopPlatform::DesktopPlatform() = default;

DesktopPlatform::~DesktopPlatform() = default;

void DesktopPlatform::setCloseButtonEnabled(QWindow& window, bool enabled)
{
    if (!window.flags().testFlag(Qt::WindowCloseButtonHint)) {
        return;
    }
    Win32Desktop::setCloseCommandEnabled(reinterpret_cast<void*>(window.winId()), enabled);
}

bool DesktopPlatform::setSystemSleepEnabled(bool enabled)
{
    return Win32Desktop::setSystemSleepEnabled(enabled);
}

} // namespace Common
