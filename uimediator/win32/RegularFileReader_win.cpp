#include "uimediator/RegularFileReader.h"

#include <QFile>
#include <QFileInfo>

namespace UIMediator {

// The file system holds no pipes or sockets here, and device paths are not files: the metadata
// check is enough to keep the read from blocking.
RegularFileReader::Outcome RegularFileReader::readLocal(const QString& path, qint64 maxBytes,
                                                        QByteArray* contents)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return Outcome::Missing;
    }
    if (!info.isFile()) {
        return Outcome::NotAFile;
    }
    if (info.size() > maxBytes) {
        return Outcome::TooLarge;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Outcome::Missing;
    }
    // One byte past the bound tells a file that grew meanwhile.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return Outcome::Missing;
    }
    if (bytes.size() > maxBytes) {
        return Outcome::TooLarge;
    }
    *contents = bytes;
    return Outcome::Read;
}

} // namespace UIMediator
