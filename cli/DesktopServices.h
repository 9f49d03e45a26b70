#pragma once

#include "common/IAppExtension.h"

#include <QString>

#include <memory>

namespace Cli {

// What the program asks of the desktop beyond the devices: the single-instance guard with its
// channel and sleep control (Common::AppExtension, on Qt Network and Qt D-Bus), and the desktop
// notice. The executable chooses how they come: linked in (the demonstration program, the tests,
// Windows), or, in the production program on Linux, from a module beside it that is opened the
// first time one of them is asked for, so that a command that needs none (`list`) maps neither
// library.
class DesktopServices {
public:
    // Makes the services' code available to what is opened after this call (the window's module,
    // which links it); false, with one line for the user in `problem`, when it cannot be loaded.
    static bool load(QString& problem);

    // The desktop integration of this process for the instance key; nullptr, with one line for
    // the user in `problem`, when the services cannot be loaded.
    static std::unique_ptr<Common::IAppExtension> appExtension(const QString& instanceKey,
                                                               QString& problem);

    // A notice on the desktop (DesktopNotice.h); false when it cannot be shown.
    static bool showNotice(const QString& summary, const QString& body);
};

} // namespace Cli
