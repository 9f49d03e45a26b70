/*
 * Runs Io::IoContext against the HID simulator: one data-driven test counts library start and
 * shutdown, the others probe its lock. init() resets the simulator before each test and each data
 * row, so one run's event counts cannot leak into the next. The lock tests rely on
 * freeForOtherThread(), because the lock nests on the thread that holds it and a probe from that
 * same thread would succeed.
 */
#include "hidsim/HidSim.h"
#include "io/IoContext.h"

#include <QtTest>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using HidSim::Event;
using HidSim::Simulator;

namespace {

// Whether another thread could take the lock at this moment.
bool freeForOtherThread(Io::IIoContext& context)
{
    // The async launch policy forces a new thread. The lock taken by the probe is a temporary that
    // is released as the lambda returns, so a successful probe leaves the context free again.
    return std::async(std::launch::async, [&context] { return bool(context.tryLock()); }).get();
}

} // namespace

class TestIoContext : public QObject {
    Q_OBJECT

private slots:
    void init() { Simulator::instance().reset(); }

    void initialisation_data();
    void initialisation();
    void lockSerialisesThreads();
    void lockNests();
    void tryLock();
};

void TestIoContext::initialisation_data()
{
    QTest::addColumn<bool>("initFails");
    QTest::newRow("hid_init works") << false;
    QTest::newRow("hid_init fails") << true;
}

void TestIoContext::initialisation()
{
    QFETCH(bool, initFails);
    Simulator::instance().setInitFails(initFails);
    {
        const auto context = std::make_shared<Io::IoContext>();
        QCOMPARE(context->isInitialized(), !initFails);
        QCOMPARE(Simulator::instance().count(Event::Init), 1);
        QCOMPARE(Simulator::instance().count(Event::Exit), 0);
    }
    // The inner scope has destroyed the context by now. A start that failed has nothing to shut
    // down, so it must record no Exit.
    QCOMPARE(Simulator::instance().count(Event::Exit), initFails ? 0 : 1);
}

void TestIoContext::lockSerialisesThreads()
{
    Io::IoContext context;
    std::mutex logMutex;
    QStringList log;
    const auto note = [&](const QString& what) {
        std::lock_guard<std::mutex> guard(logMutex);
        log << what;
    };

    IoLock held = context.lock();
    std::atomic<bool> started{false};
    std::thread other([&] {
        started = true;
        const IoLock mine = context.lock();
        note(QStringLiteral("other inside"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 10000);
    // Gives a lock that does not block the chance to let the other thread in first.
    QTest::qWait(50);
    // Logged while the lock is still held: after the reset the other thread could write its line
    // first and the order would prove nothing.
    note(QStringLiteral("first leaves"));
    held.reset();
    other.join();
    QCOMPARE(log, (QStringList{"first leaves", "other inside"}));
    QVERIFY(freeForOtherThread(context));
}

void TestIoContext::lockNests()
{
    Io::IoContext context;
    IoLock outer = context.lock();
    IoLock inner = context.lock();
    QVERIFY(outer && inner);
    inner.reset();
    QVERIFY(!freeForOtherThread(context));
    outer.reset();
    QVERIFY(freeForOtherThread(context));
}

void TestIoContext::tryLock()
{
    Io::IoContext context;

    IoLock free = context.tryLock();
    QVERIFY(free);
    QVERIFY(!freeForOtherThread(context));
    free.reset();
    QVERIFY(freeForOtherThread(context));

    IoLock held = context.lock();
    {
        // The holder's own tryLock succeeds by nesting, and the closing brace gives back just that
        // one level.
        const IoLock again = context.tryLock();
        QVERIFY(again);
    }
    // Only the nested acquisition went with the holder.
    QVERIFY(!freeForOtherThread(context));
    held.reset();
    QVERIFY(freeForOtherThread(context));
}

QTEST_GUILESS_MAIN(TestIoContext)
#include "tst_iocontext.moc"
