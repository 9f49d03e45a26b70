// Idle cost of the production program over the real hidapi backend: the program is started on its
// welcome page while the emulated kernel shows 0, 30 and 300 HID interfaces of devices it does not
// know, and its processor time is sampled over a window. Prints the share of one core for each;
// fails only when the program does not run. Runs under umockdev-wrapper; the program started here
// inherits the emulated /sys and /dev.

#include "IdleProgram.h"
#include "KernelHidTestbed.h"
#include "ReceiverDescriptors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kInterfacesPerDevice = 3;
// Start-up and the first page are not idle time: the window begins once a second has passed with
// (almost) no processor time, or after this at most.
constexpr int kSettleLimitMs = 60000;

// The share of one core the program used while idle, in percent; -1 when it did not run.
double measure(const QString& program, int interfaces, int windowMs)
{
    KernelHidTestbed testbed;
    const int devices = interfaces / kInterfacesPerDevice;
    for (int i = 0; i < devices; ++i) {
        QList<QByteArray> descriptors;
        for (int n = 0; n < kInterfacesPerDevice; ++n)
            descriptors.append(ReceiverDescriptors::other());
        if (testbed.plug(0x04D9, quint16(0x1000 + i), QStringLiteral("K%1").arg(i), descriptors)
            < 0)
            return -1;
    }

    IdleProgram app(program);
    if (!app.isStarted())
        return -1;
    app.waitUntilQuiet(kSettleLimitMs);
    const double before = app.processorSeconds();
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(windowMs);
    const double after = app.processorSeconds();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    if (before < 0 || after < 0)
        return -1;
    return 100.0 * (after - before) / elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: bench_idlecpu <pellora>\n");
        return 2;
    }
    if (!KernelHidTestbed::isPreloaded()) {
        std::fprintf(stderr, "not running under umockdev-wrapper\n");
        return 1;
    }
    // The full window on a developer's machine, a shorter one in CI.
    const int windowMs = qEnvironmentVariableIsSet("CI") ? 10000 : 60000;
    const QString program = app.arguments().at(1);
    for (const int interfaces : {0, 30, 300}) {
        const double percent = measure(program, interfaces, windowMs);
        if (percent < 0) {
            std::printf("%3d unrelated HID interfaces: the program did not run\n", interfaces);
            return 1;
        }
        std::printf("%3d unrelated HID interfaces: idle processor use %.2f %% of a core over %d s "
                    "(goal: at most 0.2 %%)\n",
                    interfaces, percent, windowMs / 1000);
        std::fflush(stdout);
    }
    return 0;
}
