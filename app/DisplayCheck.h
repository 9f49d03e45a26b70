#pragma once

#include <QStringList>

// Whether the window could reach a display at all. Without one, the platform plugin aborts the
// program while the application object is built; this asks first, from the environment, the
// arguments and a connection to the display server's socket that is closed at once, so that the
// program can say so in words instead.
namespace DisplayCheck {

// False only when every platform the window would try clearly has no display to connect to: none
// named, or nothing accepting where the name points.
// `arguments` as the program got them, the program's name first.
bool displayReachable(const QStringList& arguments);

} // namespace DisplayCheck
