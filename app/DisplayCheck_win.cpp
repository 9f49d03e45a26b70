#include "app/DisplayCheck.h"

namespace DisplayCheck {

// A Windows session always has its desktop to draw on.
bool displayReachable(const QStringList&)
{
    return true;
}

} // namespace DisplayCheck
