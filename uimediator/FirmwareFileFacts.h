#pragma once

#include "base/Version.h"
#include "io/IoDeviceId.h"
#include "io/KnownDevices.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

namespace UIMediator {

// What a check of a firmware file found (FirmwareFileCheck): whether the file can go to the
// device it was checked for, and if not why, and what its DFU suffix says about it.
class FirmwareFileFacts {
    Q_DECLARE_TR_FUNCTIONS(FirmwareFileFacts)

public:
    // In the order the check meets them; the first one found is the one reported.
    enum class Problem {
        None,
        Unreadable,  // missing, or it cannot be opened or read
        NotAFile,    // a folder, a device, a pipe or a socket
        TooLarge,    // more than any of the devices can hold
        NotFirmware, // no DFU suffix
        Damaged,     // the suffix's CRC does not match the contents
        WrongDevice, // the suffix names another vendor or product
        Empty,       // a valid suffix with nothing in front of it
    };

    // What installing the file does to a device that runs a given version.
    enum class Change {
        Unknown,   // the file or the device has no version to compare
        Update,    // the file's version is newer
        Reinstall, // the same version
        Downgrade, // an older one
    };

    Problem problem = Problem::Unreadable;
    QString path;
    IoDeviceId target; // the update-mode identity the file was checked for
    qint64 size = 0;   // bytes read; 0 when the file was refused unread
    bool hasSuffix = false;
    // The suffix's fields, when it has a valid one (also for a file for another device).
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 bcdDevice = 0;

    bool isUsable() const { return problem == Problem::None; }
    // The device the suffix names: HeadsetDfu or ReceiverDfu; Unknown for another device, for
    // "any product", and without a suffix.
    DeviceKind deviceKind() const;
    // The version the file carries: the suffix's bcdDevice (major and minor in binary-coded
    // decimal) when it gives one, else the "_T<major>.<minor>.<patch>" of the file name.
    Version version() const;
    // One translated line that names the problem for the user; empty when there is none.
    QString problemText() const;
    Change changeFrom(const Version& running) const;
    // The file's name without its folder, readable: a byte that is not UTF-8 shows as U+FFFD.
    QString fileName() const;
};

} // namespace UIMediator
