// Transfers the receiver's built-in image over the modelled full-speed link (one 1 ms frame per 64
// bytes each way, synchronous writes, answers at frame boundaries after the device's own delay) to
// a device with each memory of the parts table (hidsim/FlashParts.h), and prints the throughput
// as a share of that part's own limit: the best any host could do with it, computed here from the
// link and the memory alone. Goal: at least 0.95 of the limit on every part, so that the host is
// never what is slow. Three rounds, the parts in turn; the median of each part is held against
// the goal, and a miss counts only when it is larger than the spread of that part's runs
// (BenchmarkGoal). In CI the rounds take the first quarter of the image.

#include "BenchmarkGoal.h"
#include "DfuTestDevice.h"

#include "hiddfu/HidDfu.h"
#include "hidsim/FlashParts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "PelloraSettings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kSuffixSize = 16;
constexpr double kGoal = 0.95;
constexpr double kLinkBytesPerSecond = 64000.0; // one 64-byte packet per 1 ms frame
constexpr int kPacket = 64;

// Seconds for one transfer of `payload` from the call that starts it to the device's confirmation
// of the CRC; negative when it failed.
double transfer(const QByteArray& payload, const HidSim::FlashTiming& flash)
{
    DfuTestDevice device;
    device.target().setFlashTiming(flash);
    const QString path = device.writeImage(payload);
    if (device.connect() != 1)
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (hidDfuUpgrade(QFile::encodeName(path).constData()) != HID_DFU_OK)
        return -1;
    while (hidDfuGetProgress() < 100 && timer.elapsed() < 300000)
        QThread::msleep(1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int result = hidDfuGetResult();
    hidDfuDisconnect();
    return result == HID_DFU_OK ? seconds : -1;
}

// What the memory alone needs for `size` bytes: every sector erased, every byte programmed.
double flashSeconds(const HidSim::FlashTiming& flash, qint64 size)
{
    const qint64 sectors = (size + flash.sectorBytes - 1) / flash.sectorBytes;
    return double(sectors) * flash.eraseMsPerSector / 1e3
        + double(size) * flash.writeUsPerKiB / 1024.0 / 1e6;
}

// The part's limit: the time of an ideal transfer of `size` bytes, with no protocol (64 payload
// bytes in every frame of the link) and a host that knows at once when the device has room. The
// device takes a packet into its buffer while there is room for it, and its memory programs
// what it holds in order, erasing each sector as soon as the memory is free before the first
// byte that falls in it.
double limitSeconds(const HidSim::FlashTiming& flash, qint64 size)
{
    const qint64 packets = (size + kPacket - 1) / kPacket;
    const qint64 buffered = std::max<qint64>(1, flash.bufferBytes / kPacket);
    std::vector<double> programmed(std::size_t(packets), 0.0); // when each packet is written
    double arrived = 0;   // when the last packet reached the device
    double flashFree = 0; // when the memory finished its last operation
    qint64 erased = 0;    // sectors
    for (qint64 i = 0; i < packets; ++i) {
        const double room = i >= buffered ? programmed[std::size_t(i - buffered)] : 0.0;
        arrived = std::max(arrived, room) + 1e-3;
        const qint64 length = std::min<qint64>(kPacket, size - i * kPacket);
        const qint64 lastSector = (i * kPacket + length - 1) / flash.sectorBytes;
        while (erased <= lastSector) {
            flashFree += flash.eraseMsPerSector / 1e3;
            ++erased;
        }
        flashFree = std::max(flashFree, arrived)
            + double(length) * flash.writeUsPerKiB / 1024.0 / 1e6;
        programmed[std::size_t(i)] = flashFree;
    }
    return flashFree;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString resource = QStringLiteral(":/firmware/%1.a92.ff00.1/Tessolin_Dongle_T1.41.0.dfu")
                                 .arg(Settings::kVendorId, 0, 16);
    QFile image(resource);
    if (!image.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "built-in receiver image missing\n");
        return 1;
    }
    QByteArray payload = image.readAll();
    payload.chop(kSuffixSize);
    if (qEnvironmentVariableIsSet("CI"))
        payload.truncate(payload.size() / 4);
    const qint64 size = payload.size();

    const std::size_t parts = std::size(HidSim::kFlashParts);
    std::vector<double> limits;
    for (const HidSim::FlashPart& part : HidSim::kFlashParts) {
        const double link = double(size) / kLinkBytesPerSecond;
        const double flash = flashSeconds(part.timing, size);
        limits.push_back(limitSeconds(part.timing, size));
        std::printf("%s: %s\n  link %.0f B/s, memory %.0f B/s, limit %.0f B/s (%s)\n", part.name,
                    part.description, double(size) / link, double(size) / flash,
                    double(size) / limits.back(), flash > link ? "the memory" : "the link");
    }
    std::fflush(stdout);

    std::vector<std::vector<double>> shares(parts);
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t p = 0; p < parts; ++p) {
            const double seconds = transfer(payload, HidSim::kFlashParts[p].timing);
            if (seconds < 0) {
                std::fprintf(stderr, "%s: transfer %d failed\n", HidSim::kFlashParts[p].name,
                             round + 1);
                return 1;
            }
            shares[p].push_back(limits[p] / seconds);
            std::printf("round %d, %s: %lld bytes in %.3f s, %.0f B/s, %.3f of its limit\n",
                        round + 1, HidSim::kFlashParts[p].name, size, seconds,
                        double(size) / seconds, shares[p].back());
            std::fflush(stdout);
        }
    }

    BenchmarkGoal goal;
    for (std::size_t p = 0; p < parts; ++p) {
        const double middle = BenchmarkGoal::median(shares[p]);
        std::printf("%s: %.3f of its limit, %.0f B/s (median of %d)\n", HidSim::kFlashParts[p].name,
                    middle, double(size) / limits[p] * middle, kRounds);
        goal.check(QStringLiteral("%1, share of its limit")
                       .arg(QLatin1String(HidSim::kFlashParts[p].name)),
                   middle, BenchmarkGoal::Bound::AtLeast, kGoal, BenchmarkGoal::spread(shares[p]));
    }
    return goal.exitCode();
}
