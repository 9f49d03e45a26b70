#include "uimediator/FirmwareCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace UIMediator {

namespace {

const QString kFolderName = QStringLiteral("firmware");
const QString kResourceRoot = QStringLiteral(":/firmware");
const QString kSuffix = QStringLiteral(".dfu");
const QString kWildcard = QStringLiteral("*.dfu");
const QString kVersionMark = QStringLiteral("_T");
constexpr int kVersionFields = 3;

// An empty field, a non-number or one above 65535 reads as 0; only the low 8 bits are kept.
quint8 versionPart(const QString& field)
{
    bool ok = false;
    const ushort value = field.toUShort(&ok, 10);
    return ok ? static_cast<quint8>(value & 0xFF) : 0;
}

} // namespace

QStringList FirmwareCatalogue::searchRoots()
{
    return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + kFolderName, kResourceRoot};
}

QString FirmwareCatalogue::firmwarePath(const QString& folderName)
{
    const QStringList roots = searchRoots();
    for (const QString& root : roots) {
        // The wildcard ignores case; hidden and system files stay out of the listing.
        const QDir folder(root + QLatin1Char('/') + folderName, kWildcard,
                          QDir::Name | QDir::IgnoreCase, QDir::Files);
        const QFileInfoList images = folder.entryInfoList();
        if (!images.isEmpty()) {
            return images.first().absoluteFilePath();
        }
    }
    return QString();
}

Version FirmwareCatalogue::firmwareVersion(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        return Version();
    }
    // Only the lower-case suffix is removed: "X_T1.41.0.DFU" keeps four fields and does not parse.
    QString name = file.fileName();
    name.remove(kSuffix, Qt::CaseSensitive);
    if (!name.contains(kVersionMark, Qt::CaseSensitive)) {
        return Version();
    }
    const QString last = name.split(kVersionMark, Qt::KeepEmptyParts, Qt::CaseSensitive).last();
    const QStringList fields = last.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (fields.size() != kVersionFields) {
        return Version();
    }
    return Version(Version::makeNumber(versionPart(fields.at(0)), versionPart(fields.at(1)), 0), 0);
}

} // namespace UIMediator
