/*
 * Adds the window's close button to the shared desktop integration.
 */
#include "app/WindowAppExtension.h"

#include "app/CloseButton.h"

#include <QWindow>

WindowAppExtension::WindowAppExtension(const QString& instanceKey)
    : Common::AppExtension(instanceKey)
{
}

void WindowAppExtension::setCloseButtonEnabled(QObject* window, bool enabled)
{
    // The check makes the static_cast below valid; null or a non-window object is ignored.
    if (!window || !window->isWindowType()) {
        return;
    }
    CloseButton::setEnabled(*static_cast<QWindow*>(window), enabled);
}
