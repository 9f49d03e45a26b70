/*
 * Shows the notice as a modal message box, so the call blocks until the user dismisses it; false
 * means the box could not be shown.
 */
#include "cli/DesktopNotice.h"

#include <string>

#include <windows.h>

namespace Cli {
namespace DesktopNotice {

bool show(const QString& summary, const QString& body)
{
    const std::wstring title = summary.toStdWString();
    const std::wstring text = body.toStdWString();
    return MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION) != 0;
}

} // namespace DesktopNotice
} // namespace Cli
