// The device watch over the simulated bus: the list it keeps follows plugging and unplugging with
// one enumeration per change, catches a change whose notification was lost at the next safety
// look, and polls where the system gives no notifications; a look finds a change by the bus's
// summary and enumerates only then.
#include "hidsim/HidSim.h"
#include "hidsim/SimReceiver.h"
#include "io/DeviceWatch.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"
#include "tests/support/LogCapture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace HidSim;

namespace {

// Fast enough for a test, slow enough that a missed notification shows.
Io::DeviceWatch::Timing timing(int safetyMs, int pollMs = 200)
{
    Io::DeviceWatch::Timing t;
    t.safetyMs = safetyMs;
    t.pollMs = pollMs;
    return t;
}

int enumerations()
{
    return Simulator::instance().count(Event::Enumerate);
}

// Waits until the watch's list has `expected` receivers; the time it took, or -1.
qint64 waitForReceivers(const Io::DeviceWatch& watch, int expected, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    quint64 seen = watch.generation();
    while (clock.elapsed() < limitMs) {
        if (watch.current().filteredByIds({idOfKind(DeviceKind::Receiver)}).size() == expected)
            return clock.elapsed();
        seen = watch.waitForGeneration(seen, 20);
    }
    return -1;
}

} // namespace

class TestDeviceWatch : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Simulator::instance().reset();
        m_context = std::make_shared<Io::IoContext>();
        m_scanner = std::make_shared<Io::IoDeviceScanner>(m_context);
    }
    void cleanup()
    {
        m_scanner.reset();
        m_context.reset();
        Simulator::instance().reset();
    }

    void oneEnumerationPerChange();
    void lostNotificationCaughtBySafetyEnumeration();
    void pollsWithoutNotifications();
    void listenersSeeEveryEnumeration();

private:
    std::unique_ptr<Io::DeviceWatch> watch(const Io::DeviceWatch::Timing& t)
    {
        auto scanner = m_scanner;
        return std::make_unique<Io::DeviceWatch>([scanner] { return scanner->scan(); }, t);
    }

    std::shared_ptr<Io::IoContext> m_context;
    std::shared_ptr<Io::IoDeviceScanner> m_scanner;
};

void TestDeviceWatch::oneEnumerationPerChange()
{
    auto w = watch(timing(60000));
    w->start();
    QVERIFY(w->isNotified());
    QCOMPARE(enumerations(), 1);
    QVERIFY(w->current().isEmpty());

    // Quiet bus: asking costs nothing.
    for (int i = 0; i < 100; ++i)
        QVERIFY(w->current().isEmpty());
    QTest::qWait(150);
    QCOMPARE(enumerations(), 1);

    // A receiver comes with two interfaces, two notifications: one enumeration.
    SimReceiver receiver(QStringLiteral("RX-1"), Version(Version::makeNumber(1, 40, 0), 0));
    receiver.plug();
    QVERIFY(waitForReceivers(*w, 1, 2000) >= 0);
    QTest::qWait(150);
    QCOMPARE(enumerations(), 2);

    receiver.unplug();
    QVERIFY(waitForReceivers(*w, 0, 2000) >= 0);
    QTest::qWait(150);
    QCOMPARE(enumerations(), 3);
}

void TestDeviceWatch::lostNotificationCaughtBySafetyEnumeration()
{
    // Every enumeration after the first, which start() makes, is held as it begins until the case
    // has read the list: nothing but the safety look asks for one here.
    std::atomic<int> begun{0};
    std::atomic<bool> go{false};
    auto scanner = m_scanner;
    auto w = std::make_unique<Io::DeviceWatch>(
        [scanner, &begun, &go] {
            if (begun.fetch_add(1) > 0) {
                // Waits for the case, not for a time: the limit only ends a case that broke.
                const QDeadlineTimer limit(10000);
                while (!go.load() && !limit.hasExpired())
                    QThread::msleep(1);
            }
            return scanner->scan();
        },
        timing(400));
    w->start();
    Simulator::instance().setNotificationsLost(true);
    SimReceiver receiver(QStringLiteral("RX-1"), Version(Version::makeNumber(1, 40, 0), 0));
    QElapsedTimer clock;
    clock.start();
    receiver.plug();
    // No notification: the list is wrong until the safety enumeration, and right after it.
    while (begun.load() < 2 && clock.elapsed() < 3000)
        QThread::msleep(1);
    const qint64 took = begun.load() < 2 ? -1 : clock.elapsed();
    QVERIFY(w->current().isEmpty());
    go = true;
    QVERIFY2(took >= 0, "the safety enumeration never came");
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    QVERIFY(waitForReceivers(*w, 1, 3000) >= 0);
}

void TestDeviceWatch::pollsWithoutNotifications()
{
    Simulator::instance().setNotificationsAvailable(false);
    const LogCapture log;
    auto w = watch(timing(60000, 50));
    w->start();
    QVERIFY(!w->isNotified());
    SimReceiver receiver(QStringLiteral("RX-1"), Version(Version::makeNumber(1, 40, 0), 0));
    receiver.plug();
    QVERIFY(waitForReceivers(*w, 1, 2000) >= 0);
    // Quiet polls look at the bus's summary only.
    const int before = enumerations();
    QTest::qWait(300);
    QCOMPARE(enumerations(), before);
    SimReceiver second(QStringLiteral("RX-2"), Version(Version::makeNumber(1, 40, 0), 0));
    second.plug();
    QVERIFY(waitForReceivers(*w, 2, 2000) >= 0);
    QCOMPARE(enumerations(), before + 1);
    // Said once, not at every poll.
    QCOMPARE(log.linesOf(QStringLiteral("pellora.io"))
                 .filter(QStringLiteral("looking for changes every 50 ms"))
                 .size(),
             1);
}

void TestDeviceWatch::listenersSeeEveryEnumeration()
{
    auto w = watch(timing(60000));
    QAtomicInt calls;
    QAtomicInt lastSize(-1);
    w->addListener([&](const IoDeviceInfoList& list) {
        calls.fetchAndAddOrdered(1);
        lastSize.storeRelease(list.size());
    });
    w->start();
    QCOMPARE(calls.loadAcquire(), 1);
    SimReceiver receiver(QStringLiteral("RX-1"), Version(Version::makeNumber(1, 40, 0), 0));
    receiver.plug();
    QTRY_COMPARE(lastSize.loadAcquire(), 1);
    QCOMPARE(calls.loadAcquire(), int(w->generation()));
}

QTEST_GUILESS_MAIN(TestDeviceWatch)
#include "tst_devicewatch.moc"
