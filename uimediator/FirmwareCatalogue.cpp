#include "uimediator/FirmwareCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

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

// The first image in `folder`, the way the catalogue picks it, or an empty string.
QString firstImage(const QString& folder)
{
    // The wildcard ignores case; hidden and system files stay out of the listing.
    const QDir dir(folder, kWildcard, QDir::Name | QDir::IgnoreCase, QDir::Files);
    const QFileInfoList images = dir.entryInfoList();
    return images.isEmpty() ? QString() : images.first().absoluteFilePath();
}

// The compiled-in images never change while the program runs: their folders are listed once,
// into a table never destroyed (a worker still ending when the program ends may read it).
QString builtInImage(const QString& folderName)
{
    static const QHash<QString, QString>& images = *[] {
        auto* found = new QHash<QString, QString>;
        const QDir root(kResourceRoot);
        for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString image = firstImage(kResourceRoot + QLatin1Char('/') + folder);
            if (!image.isEmpty())
                found->insert(folder, image);
        }
        return found;
    }();
    return images.value(folderName);
}

} // namespace

QStringList FirmwareCatalogue::searchRoots()
{
    return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + kFolderName, kResourceRoot};
}

QString FirmwareCatalogue::firmwarePath(const QString& folderName)
{
    // The folder beside the executable is looked at on every call, so that an image dropped there
    // is offered at once; where there is none, that is one failed look-up.
    const QString beside = searchRoots().constFirst() + QLatin1Char('/') + folderName;
    if (QFileInfo::exists(beside)) {
        const QString image = firstImage(beside);
        if (!image.isEmpty())
            return image;
    }
    return builtInImage(folderName);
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
