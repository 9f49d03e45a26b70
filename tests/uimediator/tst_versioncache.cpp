// The background version reader: each appearance of a device is asked once, a device that goes is
// forgotten, a reread asks again, and nobody waits for a reading under way.
#include "io/KnownDevices.h"
#include "uimediator/VersionCache.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

using UIMediator::VersionCache;
using Access = VersionCache::Access;

Q_DECLARE_METATYPE(VersionCache::Access)

namespace {

Version version(int major, int minor)
{
    return Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
}

// Functions, not constants: the known-device table is built during static initialisation too.
IoDeviceId receiverId()
{
    return idOfKind(DeviceKind::Receiver);
}
IoDeviceId headsetId()
{
    return idOfKind(DeviceKind::Headset);
}

IoDeviceInfoList receiverAt(const QByteArray& path, const QString& serial = QStringLiteral("RX-1"))
{
    Io::IoDeviceInfo info(receiverId().vendorId(), receiverId().productId(), serial);
    info.addInterface(receiverId(), path);
    info.addInterface(idOfKind(DeviceKind::ReceiverAux), path + "-aux");
    return IoDeviceInfoList{info};
}

// Answers with a version that counts the readings, and can be held until released.
struct FakeDevice {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    int readings = 0;
    Access access = Access::Ok;

    VersionCache::Reading read(const IoDeviceId&, const QByteArray&)
    {
        std::unique_lock<std::mutex> guard(mutex);
        released.wait(guard, [this] { return !held; });
        ++readings;
        VersionCache::Reading r;
        r.access = access;
        if (access == Access::Ok)
            r.version = version(1, 39 + readings);
        return r;
    }
    void hold(bool on)
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            held = on;
        }
        released.notify_all();
    }
};

} // namespace

class TestVersionCache : public QObject {
    Q_OBJECT

private slots:
    void readOncePerAppearance();
    void goneDevicesAreForgotten();
    void rereadAllAsksAgain();
    void accessOutcomes_data();
    void accessOutcomes();
    void aReadingUnderWayBlocksNobody();

private:
    static VersionCache::Reader readerOf(FakeDevice& device)
    {
        return [&device](const IoDeviceId& id, const QByteArray& path) {
            return device.read(id, path);
        };
    }
};

void TestVersionCache::readOncePerAppearance()
{
    FakeDevice device;
    VersionCache cache({receiverId(), headsetId()}, readerOf(device));
    for (int i = 0; i < 5; ++i)
        cache.track(receiverAt("p1"));
    QVERIFY(cache.waitIdle(5000));
    QCOMPARE(cache.readingsMade(), 1);
    const VersionCache::Reading r = cache.reading(receiverId(), QStringLiteral("RX-1"), "p1");
    QCOMPARE(r.access, Access::Ok);
    QCOMPARE(r.version.number(), version(1, 40).number());
    // Only the interface asked for is read; another path is another appearance.
    QCOMPARE(
        cache.reading(idOfKind(DeviceKind::ReceiverAux), QStringLiteral("RX-1"), "p1-aux").access,
        Access::Pending);
    cache.track(receiverAt("p2"));
    QVERIFY(cache.waitIdle(5000));
    QCOMPARE(cache.readingsMade(), 2);
    QCOMPARE(cache.reading(receiverId(), QStringLiteral("RX-1"), "p2").version.number(),
             version(1, 41).number());
    QCOMPARE(cache.reading(receiverId(), QStringLiteral("RX-1"), "p1").access, Access::Pending);
}

void TestVersionCache::goneDevicesAreForgotten()
{
    FakeDevice device;
    VersionCache cache({receiverId()}, readerOf(device));
    cache.track(receiverAt("p1"));
    QVERIFY(cache.waitIdle(5000));
    cache.track(IoDeviceInfoList());
    QCOMPARE(cache.reading(receiverId(), QStringLiteral("RX-1"), "p1").access, Access::Pending);
    // Back under the same path: a new appearance, asked again.
    cache.track(receiverAt("p1"));
    QVERIFY(cache.waitIdle(5000));
    QCOMPARE(cache.readingsMade(), 2);
    QCOMPARE(cache.reading(receiverId(), QStringLiteral("RX-1"), "p1").version.number(),
             version(1, 41).number());
}

void TestVersionCache::rereadAllAsksAgain()
{
    FakeDevice device;
    VersionCache cache({receiverId()}, readerOf(device));
    cache.track(receiverAt("p1"));
    QVERIFY(cache.waitIdle(5000));
    cache.rereadAll();
    // Until the new answer is in, the old one is not given out.
    QVERIFY(cache.waitIdle(5000));
    QCOMPARE(cache.readingsMade(), 2);
    QCOMPARE(cache.reading(receiverId(), QStringLiteral("RX-1"), "p1").version.number(),
             version(1, 41).number());
}

void TestVersionCache::accessOutcomes_data()
{
    QTest::addColumn<Access>("access");
    QTest::newRow("cannot be opened") << Access::NoAccess;
    QTest::newRow("does not answer") << Access::NoAnswer;
}

void TestVersionCache::accessOutcomes()
{
    QFETCH(Access, access);
    FakeDevice device;
    device.access = access;
    VersionCache cache({receiverId()}, readerOf(device));
    cache.track(receiverAt("p1"));
    QVERIFY(cache.waitIdle(5000));
    const VersionCache::Reading r = cache.reading(receiverId(), QStringLiteral("RX-1"), "p1");
    QCOMPARE(r.access, access);
    QVERIFY(!r.version.isValid());
    // A failed reading is not retried by itself.
    cache.track(receiverAt("p1"));
    QVERIFY(cache.waitIdle(5000));
    QCOMPARE(cache.readingsMade(), 1);
}

void TestVersionCache::aReadingUnderWayBlocksNobody()
{
    FakeDevice device;
    device.hold(true);
    auto cache = std::make_unique<VersionCache>(QList<IoDeviceId>{receiverId()}, readerOf(device));
    cache->track(receiverAt("p1"));
    cache->track(receiverAt("p1", QStringLiteral("RX-2")));
    QVERIFY(!cache->waitIdle(50));
    QCOMPARE(cache->reading(receiverId(), QStringLiteral("RX-1"), "p1").access, Access::Pending);
    cache->track(IoDeviceInfoList());
    device.hold(false);
    QVERIFY(cache->waitIdle(5000));
    // The answer for a device that went meanwhile is dropped, and the other one is not asked.
    QCOMPARE(cache->readingsMade(), 1);
    QCOMPARE(cache->reading(receiverId(), QStringLiteral("RX-1"), "p1").access, Access::Pending);
    cache.reset();
}

QTEST_GUILESS_MAIN(TestVersionCache)
#include "tst_versioncache.moc"
