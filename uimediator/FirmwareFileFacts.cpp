/*
 * Answers questions about a checked firmware file from the fields FirmwareFileCheck filled in:
 * which device it is for, which version it carries, how that compares with the running one, and
 * how to word a problem. The suffix is the preferred source; the file name serves for the version
 * when the suffix gives none.
 */
#include "uimediator/FirmwareFileFacts.h"

#include "base/NativeNames.h"
#include "uimediator/DeviceReports.h"
#include "uimediator/FirmwareCatalogue.h"

#include <QFileInfo>

namespace UIMediator {

namespace {

// bcdDevice values that name no version: unset, and "any" in the DFU file suffix.
constexpr quint16 kNoRelease = 0x0000;
constexpr quint16 kAnyRelease = 0xFFFF;

} // namespace

DeviceKind FirmwareFileFacts::deviceKind() const
{
    if (!hasSuffix) {
        return DeviceKind::Unknown;
    }
    // Both numbers must match exactly, so the product wildcard that FirmwareFileCheck accepts is
    // not resolved to a family here.
    for (const DeviceFamily& family : kDeviceFamilies) {
        const IoDeviceId id = updateModeId(family);
        if (vendorId == id.vendorId() && productId == id.productId()) {
            return family.updateMode;
        }
    }
    return DeviceKind::Unknown;
}

Version FirmwareFileFacts::version() const
{
    // The high byte is the major, the low byte the minor: 0x0141 gives 1 and 41. Even 0xFF decodes
    // to 165, so the casts to quint8 lose nothing. Otherwise the name decides, which needs the
    // file still to exist at `path`.
    if (hasSuffix && bcdDevice != kNoRelease && bcdDevice != kAnyRelease) {
        const auto major = quint8(Reports::decodeBcd(quint8(bcdDevice >> 8)));
        const auto minor = quint8(Reports::decodeBcd(quint8(bcdDevice & 0xFF)));
        return Version(Version::makeNumber(major, minor, 0), 0);
    }
    return FirmwareCatalogue::firmwareVersion(path);
}

FirmwareFileFacts::Change FirmwareFileFacts::changeFrom(const Version& running) const
{
    const Version carried = version();
    if (!carried.isValid() || !running.isValid()) {
        return Change::Unknown;
    }
    // Versions compare by major and minor, as the devices report them.
    const Version file(Version::makeNumber(carried.major(), carried.minor(), 0), 0);
    // Rebuilding both with a zero last part keeps it out of the comparison: a device on 1.41.2 and
    // a file with 1.41 give Reinstall, not Downgrade.
    const Version device(Version::makeNumber(running.major(), running.minor(), 0), 0);
    if (file > device) {
        return Change::Update;
    }
    return device > file ? Change::Downgrade : Change::Reinstall;
}

QString FirmwareFileFacts::fileName() const
{
    // For display; opening the file needs `path`, which stays unchanged.
    return NativeNames::readable(QFileInfo(path).fileName());
}

QString FirmwareFileFacts::problemText() const
{
    // Taken from the target, not from the identity in the file, which may belong to another
    // device. Any target that is not a headset in update mode gets the receiver wording.
    const bool headset = kindOf(target) == DeviceKind::HeadsetDfu;
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Unreadable:
        return tr("This file can’t be read.");
    case Problem::NotAFile:
    case Problem::NotFirmware:
        return tr("This is not a firmware file.");
    case Problem::TooLarge:
        return headset ? tr("This file is too large to be firmware for your headset.")
                       : tr("This file is too large to be firmware for your receiver.");
    case Problem::Damaged:
        return tr("This file is damaged.");
    case Problem::WrongDevice:
        return headset ? tr("This file is not firmware for your headset.")
                       : tr("This file is not firmware for your receiver.");
    case Problem::Empty:
        return tr("This file holds no firmware.");
    }
    return QString();
}

} // namespace UIMediator
