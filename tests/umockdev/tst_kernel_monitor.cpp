// The udev device monitor and the device watch over the real hidapi backend, against devices
// emulated in the kernel's interfaces: udev's events for the hidraw nodes reach the monitor, and
// the watch's list follows them with one enumeration per change.
#include "KernelHidTestbed.h"
#include "ReceiverDescriptors.h"

#include "io/DeviceMonitor.h"
#include "io/DeviceWatch.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"
#include "tests/support/TestTime.h"

#include <QtTest>

#include <atomic>
#include <memory>

namespace {

constexpr quint16 kReceiverProductId = knownInterface(DeviceKind::Receiver).id.productId();
const int kWaitMs = TestTime::scaled(5000);

QList<QByteArray> receiverDescriptors()
{
    return {ReceiverDescriptors::receiver(), ReceiverDescriptors::receiverAux()};
}

} // namespace

class TestKernelMonitor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(KernelHidTestbed::isPreloaded(), "run under umockdev-wrapper"); }

    void monitorTakesUdevEvents();
    void watchFollowsPlugAndUnplug();
};

void TestKernelMonitor::monitorTakesUdevEvents()
{
    KernelHidTestbed testbed;
    Io::DeviceMonitor monitor;
    QVERIFY(monitor.start());
    QVERIFY(monitor.isActive());
    const std::uint64_t empty = monitor.fingerprint();
    QVERIFY(empty != 0);
    QCOMPARE(monitor.wait(50), Io::DeviceMonitor::Wait::TimedOut);

    const int device = testbed.plug(kDeviceVendorId, kReceiverProductId, QStringLiteral("RX-1"),
                                    receiverDescriptors());
    QVERIFY(device >= 0);
    // The summary sees the new nodes even without an event...
    QVERIFY(monitor.fingerprint() != empty);
    testbed.announce(device, "add");
    // ...and the events of both nodes are taken in by one wait.
    QCOMPARE(monitor.wait(kWaitMs), Io::DeviceMonitor::Wait::Changed);
    QTest::qWait(50);
    const Io::DeviceMonitor::Wait after = monitor.wait(50);
    QVERIFY(after == Io::DeviceMonitor::Wait::TimedOut
            || after == Io::DeviceMonitor::Wait::Changed);
    QCOMPARE(monitor.wait(50), Io::DeviceMonitor::Wait::TimedOut);

    monitor.wake();
    QCOMPARE(monitor.wait(kWaitMs), Io::DeviceMonitor::Wait::Woken);

    testbed.announce(device, "remove");
    testbed.unplug(device);
    QCOMPARE(monitor.wait(kWaitMs), Io::DeviceMonitor::Wait::Changed);
    QCOMPARE(monitor.fingerprint(), empty);
}

void TestKernelMonitor::watchFollowsPlugAndUnplug()
{
    KernelHidTestbed testbed;
    auto context = std::make_shared<Io::IoContext>();
    auto scanner = std::make_shared<Io::IoDeviceScanner>(context);
    std::atomic<int> enumerations{0};
    scanner->addListener([&](const IoDeviceInfoList&) { ++enumerations; });
    // One plug makes several notifications: umockdev sends "add" for each node as the testbed
    // creates it, and announce() sends them again as udev would. The watch takes them as one change
    // when each comes within its quiet time of the one before. A far slower build spends longer
    // between them (creating the second node, then announcing), which would make each burst a
    // change of its own: there the quiet time, and its limit, grow with the build's slowness.
    Io::DeviceWatch::Timing timing;
    timing.quietMs = TestTime::scaled(timing.quietMs);
    timing.coalesceLimitMs = TestTime::scaled(timing.coalesceLimitMs);
    scanner->startWatching(timing);
    QCOMPARE(enumerations.load(), 1);
    const auto receivers = [&] {
        return scanner->devices().filteredByIds({idOfKind(DeviceKind::Receiver)}).size();
    };
    QCOMPARE(receivers(), 0);

    const int device = testbed.plug(kDeviceVendorId, kReceiverProductId, QStringLiteral("RX-1"),
                                    receiverDescriptors());
    QVERIFY(device >= 0);
    testbed.announce(device, "add");
    QTRY_COMPARE_WITH_TIMEOUT(receivers(), 1, kWaitMs);
    QTest::qWait(TestTime::scaled(200));
    QCOMPARE(enumerations.load(), 2);

    // umockdev can announce a removal only while the nodes are still there, so the enumeration
    // the notification starts may still find them (2 runs in 19 here); the safety look, whose
    // summary of the nodes has changed since, then finds them gone.
    testbed.announce(device, "remove");
    testbed.unplug(device);
    QTRY_COMPARE_WITH_TIMEOUT(receivers(), 0, timing.safetyMs + kWaitMs);
    scanner.reset();
}

QTEST_GUILESS_MAIN(TestKernelMonitor)
#include "tst_kernel_monitor.moc"
