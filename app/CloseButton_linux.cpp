#include "app/CloseButton.h"

#include <QVariant>
#include <QWindow>

namespace {
// Marks a window whose close-button hint we took away, so that only we give it back.
constexpr char kCloseHintTaken[] = "_pellora_closeHintTaken";
} // namespace

// X11 window managers take the close function from the window's Motif hints, which Qt derives
// from the close-button hint: dropping the hint removes the close button and the close command.
void CloseButton::setEnabled(QWindow& window, bool enabled)
{
    const bool taken = window.property(kCloseHintTaken).toBool();
    if (enabled) {
        if (taken) {
            window.setProperty(kCloseHintTaken, QVariant());
            window.setFlag(Qt::WindowCloseButtonHint, true);
        }
        return;
    }
    if (!taken && window.flags().testFlag(Qt::WindowCloseButtonHint)) {
        window.setProperty(kCloseHintTaken, true);
        window.setFlag(Qt::WindowCloseButtonHint, false);
    }
}
