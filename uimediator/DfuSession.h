#pragma once

#include "io/IoDeviceId.h"

#include <QString>

namespace UIMediator {

// The program's own number for a result code of the firmware transfer library: 0 is success,
// every other number a failure. Codes the library does not define are failures too.
int dfuErrorCode(int libraryResult);

// One connection of the firmware transfer library, for the length of one update run. Created on
// the worker's stack before the first library call; its destructor disconnects, whatever the
// outcome, so the library is never left connected.
class DfuSession {
public:
    DfuSession() = default;
    ~DfuSession();

    DfuSession(const DfuSession&) = delete;
    DfuSession& operator=(const DfuSession&) = delete;

    // The value the library stored for the connection: 1 when connected.
    quint16 connectDevice(const IoDeviceId& id);
    // The same, on the one interface `id` of the device with `serialNumber` only: never on
    // another device in update mode, and on none when two carry that serial number.
    quint16 connectDevice(const IoDeviceId& id, const QString& serialNumber);
    // True when the transfer of the image at `filePath` has begun.
    bool startUpgrade(const QString& filePath);
    // The percentage in the low 8 bits.
    int progress();
    bool hasFailed();
    bool resetDevice();
};

} // namespace UIMediator
