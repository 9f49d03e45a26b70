#pragma once

#include "base/Version.h"
#include "hidsim/SimDevice.h"

#include <QString>
#include <QVector>

// A scenario file that the demonstration program also writes back when it ends, so that the next
// run finds the devices as this one left them: the firmware they run, their mode, plugged in or
// not. Everything else in the file (names, faults, pairing) stays as it was. This is how a
// series of commands, or a configuration tool's runs, see one simulated machine.
class DemoStateFile {
public:
    struct DeviceState {
        Version firmware;
        HidSim::Mode mode = HidSim::Mode::Normal;
        bool plugged = true;
    };

    // `states` in the order of the file's devices. False, with `error` set, when the file cannot
    // be read back or written; the file is then left as it was.
    static bool save(const QString& path, const QVector<DeviceState>& states, QString* error);
};
