#include "uimediator/RegularFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <io.h>
#include <windows.h>

namespace UIMediator {

namespace {

// True for a name that leads to a device or a pipe whatever the folder: the device namespace
// (\\.\pipe\..., \\.\NUL, \\.\COM1; \\?\ the same, but for a drive or a share, which are files),
// and the names Windows keeps for its devices in every folder (NUL, CON, COM1, also as nul.dfu).
// Opening one connects to a pipe's server or waits on a console, so they are refused unopened.
bool namesADevice(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\.\\"))) {
        return true;
    }
    if (native.startsWith(QLatin1String("\\\\?\\"))) {
        const QString rest = native.mid(4);
        const bool drive = rest.size() >= 3 && rest.at(0).isLetter()
            && rest.at(1) == QLatin1Char(':') && rest.at(2) == QLatin1Char('\\');
        if (!drive && !rest.startsWith(QLatin1String("UNC\\"), Qt::CaseInsensitive)) {
            return true;
        }
    }
    // The device names count with any extension and with spaces or a colon after them.
    QString base = native.section(QLatin1Char('\\'), -1);
    base = base.section(QLatin1Char('.'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed().toUpper();
    static const QStringList reserved{
        QStringLiteral("CON"),    QStringLiteral("PRN"),    QStringLiteral("AUX"),
        QStringLiteral("NUL"),    QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"),
        QStringLiteral("CLOCK$"), QStringLiteral("COM1"),   QStringLiteral("COM2"),
        QStringLiteral("COM3"),   QStringLiteral("COM4"),   QStringLiteral("COM5"),
        QStringLiteral("COM6"),   QStringLiteral("COM7"),   QStringLiteral("COM8"),
        QStringLiteral("COM9"),   QStringLiteral("LPT1"),   QStringLiteral("LPT2"),
        QStringLiteral("LPT3"),   QStringLiteral("LPT4"),   QStringLiteral("LPT5"),
        QStringLiteral("LPT6"),   QStringLiteral("LPT7"),   QStringLiteral("LPT8"),
        QStringLiteral("LPT9")};
    return reserved.contains(base);
}

} // namespace

// Judged by name and metadata before anything is opened, and by the kind of handle once open: only
// a file on a disk is read.
RegularFileReader::Outcome RegularFileReader::readLocal(const QString& path, qint64 maxBytes,
                                                        QByteArray* contents)
{
    if (namesADevice(path)) {
        return Outcome::NotAFile;
    }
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
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
        return Outcome::NotAFile;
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
