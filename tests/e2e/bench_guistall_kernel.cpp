// The GUI-thread stall benchmark (GuiStallRun) over the production program's HID access: the real
// hidapi hidraw backend against a receiver emulated in the kernel's interfaces, whose hidraw nodes
// take every write and never answer, so that every read waits out its time-out. Runs under
// umockdev-wrapper; bench_guistall starts it after its own setting.

#include "BenchmarkGoal.h"
#include "GuiStallRun.h"
#include "KernelHidTestbed.h"
#include "ReceiverDescriptors.h"
#include "WindowApp.h"

#include "io/KnownDevices.h"
#include "tests/support/WindowPages.h"

#include <cstdio>

namespace {

constexpr quint16 kReceiverProductId = knownInterface(DeviceKind::Receiver).id.productId();

} // namespace

int main(int argc, char** argv)
{
    if (!KernelHidTestbed::isPreloaded()) {
        std::fprintf(stderr, "not running under umockdev-wrapper\n");
        return 1;
    }
    WindowApp run(argc, argv);
    if (!run.isValid())
        return 1;

    KernelHidTestbed testbed;
    const QString serial = QStringLiteral("RX-SILENT");
    const QList<QByteArray> interfaces{ReceiverDescriptors::receiver(),
                                       ReceiverDescriptors::receiverAux()};
    int receiver = testbed.plug(kDeviceVendorId, kReceiverProductId, serial, interfaces);
    BenchmarkGoal goal;
    if (receiver < 0) {
        goal.notMeasured(QStringLiteral("the emulated receiver"));
        return goal.exitCode();
    }

    WindowPages window(run.app());
    // The receiver goes and comes back at once under new hidraw nodes, as udev tells of it.
    GuiStallRun(window, QStringLiteral("kernel devices"), [&] {
        testbed.announce(receiver, "remove");
        testbed.unplug(receiver);
        receiver = testbed.plug(kDeviceVendorId, kReceiverProductId, serial, interfaces);
        testbed.announce(receiver, "add");
    }).measure(goal);
    return goal.exitCode();
}
