/*
 * Builds the scenario's firmware images and writes them to a temporary folder that is removed with
 * the object. The constructor makes each image with contents() and publishes the folder's path
 * only after the last one is written. A failure stops it at once and leaves just the error text
 * set.
 */
#include "demo/DemoFiles.h"

#include "hiddfu/DfuImage.h"
#include "io/KnownDevices.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kPayloadBytes = 64 * 1024;

quint8 bcd(int value)
{
    return quint8(((value / 10) << 4) | (value % 10));
}

} // namespace

DemoFiles::DemoFiles(const QVector<DemoScenario::File>& files)
    : m_dir(QDir::temp().filePath(QStringLiteral("pellora-demo-files-XXXXXX")))
{
    if (files.isEmpty()) {
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a folder for the scenario's files: %1")
                      .arg(m_dir.errorString());
        return;
    }
    for (const DemoScenario::File& file : files) {
        QFile out(m_dir.filePath(file.name));
        const QByteArray bytes = contents(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            m_error = QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString());
            return;
        }
    }
    m_folder = m_dir.path();
}

QByteArray DemoFiles::contents(const DemoScenario::File& file)
{
    std::vector<std::uint8_t> payload(kPayloadBytes);
    // The fixed seed gives the same payload on every run; the top byte is taken because the low
    // bits of such a generator repeat quickly.
    std::uint32_t state = 11;
    for (auto& byte : payload) {
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    const DeviceFamily* family = familyNamed(file.forDevice);
    const quint16 product = family ? updateModeId(*family).productId()
                                   : HidDfu::DfuImage::kAnyProduct;
    // Packs the version as BCD: 1.42 gives 0x0142. The patch is left out, and % 100 keeps each
    // part to two digits.
    const auto release = quint16((bcd(file.firmware.major() % 100) << 8)
                                 | bcd(file.firmware.minor() % 100));
    std::vector<std::uint8_t> bytes = HidDfu::DfuImage::build(payload, release, product,
                                                              kDeviceVendorId);
    if (file.damaged) {
        bytes[bytes.size() / 2] ^= 0x5a; // the suffix's CRC no longer matches
    }
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}
