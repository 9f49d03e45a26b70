#include "SimulatedBus.h"

#include "io/KnownDevices.h"
#include "uimediator/DeviceListCache.h"

#include <QtTest>

#include <atomic>
#include <thread>

using UIMediator::DeviceListCache;

// The shared device list as the GUI thread and a worker use it at the same time: one side
// refreshes while the other reads and filters copies, and the receiver comes and goes meanwhile.
// ThreadSanitizer runs this one too.
class TestDeviceListCache : public QObject {
    Q_OBJECT

private slots:
    void refreshKeepsTheScan();
    void offeredListAheadOfTheScanner();
    void concurrentRefreshAndRead();
};

void TestDeviceListCache::refreshKeepsTheScan()
{
    SimulatedBus bus;
    QVERIFY(bus.plug({QStringLiteral("R1.40"), QStringLiteral("H1.40")}));
    DeviceListCache cache;
    const IoDeviceInfoList fresh = cache.refresh(*bus.scanner);
    QCOMPARE(fresh.size(), 2);
    QCOMPARE(cache.copy().size(), 2);
    // A copy is the caller's own: filtering it leaves the cache alone.
    IoDeviceInfoList copy = cache.copy();
    copy = copy.filteredByIds({idOfKind(DeviceKind::Headset)});
    QCOMPARE(copy.size(), 1);
    QCOMPARE(cache.copy().size(), 2);
}

// The watch's listener hands its list over before the scanner answers with it: the cache answers
// with the offered list until the scanner has a newer one, and an older offer changes nothing.
void TestDeviceListCache::offeredListAheadOfTheScanner()
{
    SimulatedBus bus;
    QVERIFY(bus.plug({QStringLiteral("R1.40")}));
    bus.scanner->startWatching();
    DeviceListCache cache;
    const quint64 generation = bus.scanner->generation();
    QCOMPARE(cache.refresh(*bus.scanner).size(), 1);

    // The next list, still on its way to the scanner.
    cache.offer(IoDeviceInfoList(), generation + 1);
    QCOMPARE(bus.scanner->generation(), generation);
    QCOMPARE(cache.refresh(*bus.scanner).size(), 0);
    cache.offer(bus.scanner->devices(), generation);
    QCOMPARE(cache.refresh(*bus.scanner).size(), 0);

    // Once the scanner is past it, its own list again.
    bus.scanner->refresh();
    QVERIFY(bus.scanner->waitForChange(generation, 10000) > generation);
    bus.scanner->refresh();
    QVERIFY(bus.scanner->waitForChange(generation + 1, 10000) > generation + 1);
    QCOMPARE(cache.refresh(*bus.scanner).size(), 1);
}

void TestDeviceListCache::concurrentRefreshAndRead()
{
    SimulatedBus bus;
    QVERIFY(bus.plug({QStringLiteral("R1.40")}));
    const HidSim::DeviceId receiver = SimulatedBus::sim().devices().first();
    const HidSim::DeviceSpec spec = SimulatedBus::sim().spec(receiver);
    DeviceListCache cache;

    std::atomic<bool> stop{false};
    std::atomic<int> inconsistent{0};
    // Joined as a std::thread, so that ThreadSanitizer sees its end before the program's: a
    // QThread's wait() is Qt's own, invisible to it, and the known-device table the worker reads
    // is freed at exit.
    std::thread worker([&] {
        while (!stop.load()) {
            const int size =
                cache.refresh(*bus.scanner).filteredByIds({idOfKind(DeviceKind::Receiver)}).size();
            if (size > 1) {
                inconsistent.fetch_add(1);
            }
        }
    });

    for (int round = 0; round < 200; ++round) {
        if (round % 20 == 0) {
            if (SimulatedBus::sim().isPlugged(receiver)) {
                SimulatedBus::sim().unplug(receiver);
            } else {
                SimulatedBus::sim().replug(receiver, spec);
            }
        }
        cache.refresh(*bus.scanner);
        const IoDeviceInfoList copy = cache.copy();
        if (copy.size() > 1
            || copy.filteredByIds({idOfKind(DeviceKind::ReceiverAux)}).size() != copy.size()) {
            inconsistent.fetch_add(1);
        }
    }
    stop.store(true);
    worker.join();
    QCOMPARE(inconsistent.load(), 0);
}

QTEST_GUILESS_MAIN(TestDeviceListCache)
#include "tst_devicelistcache.moc"
