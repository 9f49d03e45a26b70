#pragma once

#include "base/Version.h"
#include "io/KnownDevices.h"

#include <QString>

namespace UIMediator {

// Whether an update is offered to the one device of a family: the rule the window's pages, the
// mediator's canUpdate and the command line's list and update all read.
class UpdateOffer {
public:
    // The system the program runs on, as the rule needs it.
    struct System {
        QString osType;        // QSysInfo::productType(): "windows", "debian", ...
        QString kernelVersion; // QSysInfo::kernelVersion(): "10.0.19045" on Windows
        QString platform;      // "linux", "windows", ... (Qt.platform.os in the pages)

        // The system this program runs on.
        static System current();
    };

    // What is known of the device and of the image the catalogue offers for it.
    struct Facts {
        Version available;       // the catalogue's image; invalid without one
        Version current;         // what the device runs; invalid in update mode and while unknown
        bool updateMode = false; // a device of the family is in update mode
        bool reachable = false;  // the one device of the family answers (or is in update mode)
    };

    // Whether the system lets the family's devices be updated at all: on Windows from the
    // family's minimum build on, and on Linux, whose hidraw interface serves every family alike.
    static bool systemAllows(const DeviceFamily& family, const System& system);
    // Whether the update is offered: the system allows it, the device can be talked to, an image
    // is there, and the device is in update mode or the image is newer than what it runs.
    static bool isOffered(const DeviceFamily& family, const Facts& facts, const System& system);
};

} // namespace UIMediator
