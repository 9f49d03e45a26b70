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

        bool operator==(const DeviceState& other) const
        {
            return firmware.number() == other.firmware.number() && mode == other.mode
                && plugged == other.plugged;
        }
        bool operator!=(const DeviceState& other) const { return !(*this == other); }
    };

    // Whether `path` can be a state file: a regular file (a pipe would be waited on, a device read
    // without end) that can be written back. False, with `error` set, otherwise.
    static bool usable(const QString& path, QString* error);

    // Writes back the devices whose state this run changed (`before` as the run found them, `after`
    // as it leaves them, in the order of the file's devices); the others keep what the file holds
    // now, which another run may have written meanwhile. The file is locked while it is read and
    // written. False, with `error` set, when the file cannot be read back, locked or written; the
    // file is then left as it was.
    static bool save(const QString& path, const QVector<DeviceState>& before,
                     const QVector<DeviceState>& after, QString* error);
};
