// Transfers the receiver's built-in image over the modelled full-speed link (one 64-byte report
// per millisecond each way) and prints the payload throughput as a share of 64000 bytes/s.

#include "DfuTestDevice.h"

#include "hiddfu/HidDfu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "PelloraSettings.h"

#include <cstdio>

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
    DfuTestDevice device;
    const QString path = device.writeFile(QStringLiteral("receiver.dfu"), image.readAll());
    const qint64 payload = image.size() - 16;
    if (device.connect() != 1) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    // From the call that starts it to the device's confirmation of the CRC.
    QElapsedTimer timer;
    timer.start();
    if (hidDfuUpgrade(QFile::encodeName(path).constData()) != HID_DFU_OK) {
        std::fprintf(stderr, "transfer did not start\n");
        return 1;
    }
    while (hidDfuGetProgress() < 100 && timer.elapsed() < 300000)
        QThread::msleep(1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int result = hidDfuGetResult();
    hidDfuDisconnect();
    if (result != HID_DFU_OK) {
        std::fprintf(stderr, "transfer failed: %d\n", result);
        return 1;
    }
    const double throughput = double(payload) / seconds;
    std::printf("payload %lld bytes in %.3f s: %.0f bytes/s, %.3f of the 64000 bytes/s link "
                "(goal 0.90)\n",
                static_cast<long long>(payload), seconds, throughput, throughput / 64000.0);
    return 0;
}
