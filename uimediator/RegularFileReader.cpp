#include "uimediator/RegularFileReader.h"

#include <QFile>

namespace UIMediator {

RegularFileReader::Outcome RegularFileReader::read(const QString& path, qint64 maxBytes,
                                                   QByteArray* contents)
{
    contents->clear();
    // A NUL character would end the name the system is handed, and another file would be read.
    if (path.isEmpty() || maxBytes < 0 || path.contains(QChar(0))) {
        return Outcome::Missing;
    }
    if (!path.startsWith(QLatin1Char(':'))) {
        return readLocal(path, maxBytes, contents);
    }
    // A compiled-in resource is always a plain block of bytes.
    QFile file(path);
    if (!file.exists()) {
        return Outcome::Missing;
    }
    if (file.size() > maxBytes) {
        return Outcome::TooLarge;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Outcome::Missing;
    }
    *contents = file.read(maxBytes);
    return Outcome::Read;
}

} // namespace UIMediator
