// Transfers the receiver's built-in image over the modelled full-speed link (one 1 ms frame per 64
// bytes each way, answers at frame boundaries) to a device whose memory takes the time of a small
// microcontroller's flash, and prints the payload throughput as a share of 64000 bytes/s: the
// median of five transfers. In CI the five transfers take the first quarter of the image.

#include "DfuTestDevice.h"

#include "hiddfu/HidDfu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "PelloraSettings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kSuffixSize = 16;

// Seconds for one transfer of `payload` from the call that starts it to the device's confirmation
// of the CRC; negative when it failed.
double transfer(const QByteArray& payload)
{
    DfuTestDevice device;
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

    const HidSim::SimDfuTarget::FlashTiming flash;
    std::printf("memory: %d us per KiB written, %d ms per %d KiB sector erased\n",
                flash.writeUsPerKiB, flash.eraseMsPerSector, flash.sectorBytes / 1024);
    std::vector<double> shares;
    for (int run = 0; run < kRuns; ++run) {
        const double seconds = transfer(payload);
        if (seconds < 0) {
            std::fprintf(stderr, "transfer %d failed\n", run + 1);
            return 1;
        }
        shares.push_back(double(payload.size()) / seconds / 64000.0);
        std::printf("run %d: %d bytes in %.3f s, %.3f of the link\n", run + 1, int(payload.size()),
                    seconds, shares.back());
        std::fflush(stdout);
    }
    std::sort(shares.begin(), shares.end());
    std::printf("payload throughput %.0f bytes/s, %.3f of the 64000 bytes/s link (median of %d; "
                "goal 0.90)\n",
                shares[kRuns / 2] * 64000.0, shares[kRuns / 2], kRuns);
    return 0;
}
