/*
 * Takes one version from the file name and one from the last 16 bytes, and keeps both so that a
 * disagreement can be seen. Both fromFile overloads end in fromFileBytes, which sets the name's
 * version before it looks at the suffix. A file that is too short, unreadable or without the
 * suffix marks therefore still yields the version in its name.
 */
#include "uimediator/ImageVersion.h"

#include "uimediator/DeviceReports.h"
#include "uimediator/FirmwareCatalogue.h"

#include <QFile>
#include <QFileInfo>

namespace UIMediator {

namespace {

constexpr int kSuffixSize = 16;
constexpr quint16 kNoVersion = 0xFFFF;
constexpr quint16 kBcdDfu = 0x0100;

// Little-endian: the bytes 41 01 give 0x0141. The caller makes sure that at + 1 lies inside the
// array.
quint16 u16At(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

} // namespace

ImageVersion ImageVersion::fromFileBytes(const QByteArray& bytes, const QString& fileName)
{
    ImageVersion version;
    version.m_name = FirmwareCatalogue::firmwareVersion(fileName);
    if (bytes.size() < kSuffixSize) {
        return version;
    }
    const QByteArray suffix = bytes.right(kSuffixSize);
    // The suffix's own marks; its CRC is the transfer library's to check.
    if (suffix.mid(8, 3) != QByteArrayLiteral("UFD") || quint8(suffix.at(11)) != kSuffixSize
        || u16At(suffix, 6) != kBcdDfu) {
        return version;
    }
    version.m_suffix = fromBcdDevice(u16At(suffix, 0));
    return version;
}

ImageVersion ImageVersion::fromFile(const QString& path)
{
    return fromFile(path, path);
}

ImageVersion ImageVersion::fromFile(const QString& path, const QString& namedAs)
{
    const QFileInfo info(path);
    QFile file(path);
    // Resources are regular files to QFileInfo as well.
    if (!info.isFile() || info.size() < kSuffixSize || !file.open(QIODevice::ReadOnly)
        || !file.seek(info.size() - kSuffixSize)) {
        return fromFileBytes(QByteArray(), namedAs);
    }
    return fromFileBytes(file.read(kSuffixSize), namedAs);
}

bool ImageVersion::isContradictory() const
{
    return m_suffix.isValid() && m_name.isValid() && !sameRelease(m_suffix, m_name);
}

QString ImageVersion::contradictionText()
{
    return tr("This file’s firmware version doesn’t match the version in its name.");
}

bool ImageVersion::sameRelease(const Version& a, const Version& b)
{
    return a.major() == b.major() && a.minor() == b.minor();
}

Version ImageVersion::fromBcdDevice(quint16 bcdDevice)
{
    if (bcdDevice == kNoVersion || bcdDevice == 0) {
        return Version();
    }
    // The high byte is the major, the low byte the minor: 0x0141 splits into 0x01 and 0x41, read
    // as 1 and 41. The field has no patch, so it becomes 0.
    const int major = Reports::decodeBcd(quint8(bcdDevice >> 8));
    const int minor = Reports::decodeBcd(quint8(bcdDevice));
    return Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
}

} // namespace UIMediator
