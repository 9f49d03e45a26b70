#pragma once

#include <QString>

// A short notice on the desktop, for a start from the desktop's menu, which has no terminal to
// print to. One implementation per platform, chosen by the build.
namespace Cli {
namespace DesktopNotice {

// False when the desktop offers no way to show one (no notification service, no session).
bool show(const QString& summary, const QString& body);

} // namespace DesktopNotice
} // namespace Cli
