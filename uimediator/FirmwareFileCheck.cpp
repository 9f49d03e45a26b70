/*
 * Decides whether a file may be installed on one target device and gathers what was learned on the
 * way. The size-limited read comes first, then the parse of the DFU suffix, then the comparison
 * with the target's identity; the first problem found is the one reported. The facts returned
 * early therefore hold less than those of a file that got as far as the comparison.
 */
#include "uimediator/FirmwareFileCheck.h"

#include "hiddfu/DfuImage.h"
#include "uimediator/RegularFileReader.h"

#include <cstdint>
#include <vector>

namespace UIMediator {

namespace {

using Problem = FirmwareFileFacts::Problem;

Problem problemOf(RegularFileReader::Outcome outcome)
{
    switch (outcome) {
    case RegularFileReader::Outcome::Read:
        return Problem::None;
    case RegularFileReader::Outcome::Missing:
        return Problem::Unreadable;
    case RegularFileReader::Outcome::NotAFile:
        return Problem::NotAFile;
    case RegularFileReader::Outcome::TooLarge:
        return Problem::TooLarge;
    }
    // Reached just for a value outside the enumeration; it counts as a failure, so such a file is
    // refused.
    return Problem::Unreadable;
}

} // namespace

FirmwareFileCheck::FirmwareFileCheck(const IoDeviceId& updateId)
    : m_target(updateId)
{
}

FirmwareFileFacts FirmwareFileCheck::check(const QString& path) const
{
    QByteArray contents;
    return check(path, &contents);
}

// `contents` must not be null: it is read again after the file was loaded. Handing the bytes out
// lets the caller use exactly what was checked, even if the file on disk changes.
FirmwareFileFacts FirmwareFileCheck::check(const QString& path, QByteArray* contents) const
{
    FirmwareFileFacts facts;
    facts.path = path;
    facts.target = m_target;
    facts.problem = problemOf(RegularFileReader::read(path, kMaxFileBytes, contents));
    if (facts.problem != Problem::None) {
        return facts;
    }
    facts.size = contents->size();

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents->constData());
    const HidDfu::DfuImage image =
        HidDfu::DfuImage::parse(std::vector<std::uint8_t>(bytes, bytes + contents->size()));
    switch (image.error()) {
    case HidDfu::DfuImage::Error::NoSuffix:
        facts.problem = Problem::NotFirmware;
        return facts;
    case HidDfu::DfuImage::Error::BadCrc:
        facts.problem = Problem::Damaged;
        return facts;
    // An empty image still has a readable suffix, so it goes on to the comparison: an empty file
    // for another device is reported as WrongDevice, not as Empty.
    case HidDfu::DfuImage::Error::Empty:
    case HidDfu::DfuImage::Error::None:
        break;
    }
    facts.hasSuffix = true;
    facts.vendorId = image.idVendor();
    facts.productId = image.idProduct();
    facts.bcdDevice = image.bcdDevice();
    // The vendor must match in every case; the product may also be the suffix's wildcard. An
    // invalid target accepts no file.
    if (!m_target.isValid() || facts.vendorId != m_target.vendorId()
        || (facts.productId != m_target.productId()
            && facts.productId != HidDfu::DfuImage::kAnyProduct)) {
        facts.problem = Problem::WrongDevice;
    } else if (image.error() == HidDfu::DfuImage::Error::Empty) {
        facts.problem = Problem::Empty;
    } else {
        facts.problem = Problem::None;
    }
    return facts;
}

} // namespace UIMediator
