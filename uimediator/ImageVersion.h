#pragma once

#include "base/Version.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace UIMediator {

// The firmware version a firmware image carries, and the version a device runs once it has
// taken the image. A `.dfu` file names it twice: in its suffix's bcdDevice field (0x0141 is
// 1.41; 0xFFFF and 0 name none) and in its file name ("<anything>_T1.41.0.dfu"). A device
// reports major and minor only, so only those are compared.
class ImageVersion {
    Q_DECLARE_TR_FUNCTIONS(ImageVersion)

public:
    // From the last 16 bytes of a whole file, or of the suffix alone.
    static ImageVersion fromFileBytes(const QByteArray& bytes, const QString& fileName);
    // Reads no more than the suffix, and only from a regular file (after links): a FIFO or a
    // device node is never opened.
    static ImageVersion fromFile(const QString& path);
    // The suffix of the file at `path` (a copy), the name of `namedAs` (the original).
    static ImageVersion fromFile(const QString& path, const QString& namedAs);

    // The bcdDevice of the suffix as a version; invalid when the suffix names none or the file
    // has no suffix.
    Version suffixVersion() const { return m_suffix; }
    // The version in the file name; invalid when the name carries none.
    Version nameVersion() const { return m_name; }
    // The version a device must report after taking the image: the suffix's when it names one,
    // else the file name's; invalid when neither says.
    Version expected() const { return m_suffix.isValid() ? m_suffix : m_name; }
    // Both name a version and they differ: the image is not what its name says.
    bool isContradictory() const;

    // The line that tells the user why such an image is refused.
    static QString contradictionText();

    // Major and minor equal.
    static bool sameRelease(const Version& a, const Version& b);
    // 0x0141 -> 1.41; invalid for 0xFFFF and 0.
    static Version fromBcdDevice(quint16 bcdDevice);

private:
    Version m_suffix;
    Version m_name;
};

} // namespace UIMediator
