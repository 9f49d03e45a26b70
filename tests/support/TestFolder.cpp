/*
 * Writes test files into the temporary folder and hands back their paths. writeImage() wraps its
 * payload in a DFU image and goes through writeFile(), so both report failure by an empty path.
 * payload() supplies repeatable bytes to wrap.
 */
#include "TestFolder.h"

#include "hiddfu/DfuImage.h"

#include "PelloraSettings.h"

#include <QDir>
#include <QFile>

#include <vector>

TestFolder::TestFolder(const QString& pathTemplate)
    : m_dir(pathTemplate.isEmpty() ? QDir::tempPath() + QStringLiteral("/test-XXXXXX")
                                   : pathTemplate)
{
}

QString TestFolder::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString filePath = m_dir.filePath(name);
    QFile file(filePath);
    // A short write counts as a failure too: write() returns the number of bytes taken, or -1.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return QString();
    }
    return filePath;
}

QString TestFolder::writeImage(const QString& name, const QByteArray& payloadBytes,
                               quint16 bcdDevice, quint16 product, quint16 vendor)
{
    const std::vector<std::uint8_t> body(payloadBytes.begin(), payloadBytes.end());
    const std::vector<std::uint8_t> file =
        HidDfu::DfuImage::build(body, bcdDevice, product, vendor ? vendor : Settings::kVendorId);
    return writeFile(name,
                     QByteArray(reinterpret_cast<const char*>(file.data()), int(file.size())));
}

QByteArray TestFolder::payload(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        // A linear congruential step, wrapping at 32 bits. The top byte is used because the low
        // bits of such a generator repeat quickly. With seed 0 the state goes from 1 to
        // 1015568748, whose top byte is 60.
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}
