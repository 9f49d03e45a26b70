/*
 * Switches a window's close command on or off through its native handle.
 */
#include "app/CloseButton.h"

#include "common/win32/Win32Desktop.h"

#include <QWindow>

void CloseButton::setEnabled(QWindow& window, bool enabled)
{
    // A window without the close button hint is left untouched.
    if (!window.flags().testFlag(Qt::WindowCloseButtonHint)) {
        return;
    }
    Win32Desktop::setCloseCommandEnabled(reinterpret_cast<void*>(window.winId()), enabled);
}
