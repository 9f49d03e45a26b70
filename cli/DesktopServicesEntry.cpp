/*
 * Exposes the desktop integration and the notice under unmangled C names, so that a look-up by
 * plain string finds them.
 */
#include "cli/DesktopServicesEntry.h"

#include "cli/DesktopNotice.h"
#include "common/AppExtension.h"

extern "C" Common::IAppExtension* pelloraDesktopAppExtension(const QString* instanceKey)
{
    return new Common::AppExtension(*instanceKey);
}

extern "C" bool pelloraDesktopNotice(const QString* summary, const QString* body)
{
    return Cli::DesktopNotice::show(*summary, *body);
}
