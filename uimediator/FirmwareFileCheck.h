#pragma once

#include "io/IoDeviceId.h"
#include "uimediator/FirmwareFileFacts.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace UIMediator {

// Checks a firmware file for one device before anything is sent to it, so that a file that cannot
// be installed is refused while the device still runs normally: a regular file (after links), no
// larger than the devices' firmware memory, with a DFU suffix whose CRC matches and which names
// the vendor and the update-mode product of the target (or any product). Whatever the path leads
// to, the check reads at most kMaxFileBytes of it, and refuses a pipe, a device, a folder or a
// larger file from its metadata alone, without reading or waiting. The transfer library checks
// the file once more, against the capacity the device itself reports, as the last guard.
class FirmwareFileCheck {
public:
    // The devices' 2 MiB of firmware memory and the 16-byte suffix.
    static constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024 + 16;

    // `updateId` is the target's update-mode identity (HeadsetDfu or ReceiverDfu).
    explicit FirmwareFileCheck(const IoDeviceId& updateId);

    FirmwareFileFacts check(const QString& path) const;
    // The same; `contents` receives the file as it was checked, emptied when it was not read.
    FirmwareFileFacts check(const QString& path, QByteArray* contents) const;

private:
    IoDeviceId m_target;
};

} // namespace UIMediator
