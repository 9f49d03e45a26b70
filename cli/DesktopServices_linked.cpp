/*
 * Serves the desktop integration and the notice from code linked into the executable, so load()
 * has nothing to open and succeeds.
 */
#include "cli/DesktopServices.h"

#include "cli/DesktopNotice.h"
#include "common/AppExtension.h"

namespace Cli {

bool DesktopServices::load(QString& problem)
{
    // Emptied even so, lest text the caller left there look like a failure.
    problem.clear();
    return true;
}

std::unique_ptr<Common::IAppExtension> DesktopServices::appExtension(const QString& instanceKey,
                                                                     QString& problem)
{
    problem.clear();
    return std::make_unique<Common::AppExtension>(instanceKey);
}

bool DesktopServices::showNotice(const QString& summary, const QString& body)
{
    return DesktopNotice::show(summary, body);
}

} // namespace Cli
