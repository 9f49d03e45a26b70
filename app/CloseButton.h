#pragma once

class QWindow;

// The close function of a top-level window as the desktop offers it: one implementation per
// platform, chosen by the build.
class CloseButton {
public:
    // Greys (false) or restores (true) the close function of `window`. A window that never
    // offered a close button is left alone; repeating a call changes nothing more.
    static void setEnabled(QWindow& window, bool enabled);
};
