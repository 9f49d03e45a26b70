/*
 * Puts simulated devices on a bus, makes some of them fail, and checks what the mediator reports
 * about access, version and update offer. Each test repeats the order of a page's tick: count()
 * takes the list, getVersionString() reads the version, and the access question is then answered
 * from that read. access() runs the table of device states. The other two tests check when an
 * answer may be reused and that it changes with the device.
 */
#include "SimulatedBus.h"

#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QtTest>

using HidSim::Event;
using HidSim::Fault;
using UIMediator::UIFirmwareUpdateMediator;
using DeviceType = UIFirmwareUpdateMediator::DeviceType;
using DeviceAccess = UIFirmwareUpdateMediator::DeviceAccess;

Q_DECLARE_METATYPE(Fault::Kind)

namespace {
// No fault on the device.
constexpr int kNoFault = -1;
} // namespace

// Whether Pellora can talk to the one device of a type, and that the offer of an update agrees:
// a device that cannot be opened or does not answer is never offered one, nor said to be up to
// date. Against the simulated devices, with the built-in 1.41 images.
class TestDeviceAccess : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each data row, so faults, events and remembered
    // versions of one row do not reach the next.
    void init();
    void cleanup();

    void access_data();
    void access();
    void accessCostsNothingAfterTheVersionRead();
    void accessFollowsTheDevice();

private:
    std::unique_ptr<SimulatedBus> m_bus;
    // The mediator is built on the context and the scanner of m_bus, so it must be created after
    // the bus and destroyed before it.
    std::unique_ptr<UIFirmwareUpdateMediator> m_mediator;
};

void TestDeviceAccess::init()
{
    m_bus = std::make_unique<SimulatedBus>();
    m_mediator = std::make_unique<UIFirmwareUpdateMediator>(m_bus->context, m_bus->scanner);
}

void TestDeviceAccess::cleanup()
{
    // Reverse order of init(): the mediator goes while the bus it works on still exists.
    m_mediator.reset();
    m_bus.reset();
}

void TestDeviceAccess::access_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<int>("fault"); // on interface 0 of the first device, every call
    QTest::addColumn<DeviceAccess>("access");
    QTest::addColumn<bool>("canUpdate");
    QTest::addColumn<bool>("upToDate");

    const DeviceType R = DeviceType::TessolinReceiver;
    const DeviceType H = DeviceType::TessolinHeadset;
    const int none = kNoFault;
    const int open = int(Fault::OpenFails);
    const int write = int(Fault::WriteFails);
    const int shortRead = int(Fault::ReadLength);
    // These three rows lie around the built-in 1.41: 1.40 is older and gets the offer, 1.41 is
    // equal and 1.42 is newer, and both of those count as up to date.
    QTest::newRow("receiver 1.40")
        << QStringList{"R1.40"} << R << none << DeviceAccess::Ok << true << false;
    QTest::newRow("receiver 1.41")
        << QStringList{"R1.41"} << R << none << DeviceAccess::Ok << false << true;
    QTest::newRow("receiver 1.42")
        << QStringList{"R1.42"} << R << none << DeviceAccess::Ok << false << true;
    // From here on canUpdate and upToDate can both be false. They are not opposites: without a
    // version neither statement may be made, even for a 1.40 that would otherwise get the offer.
    QTest::newRow("receiver cannot be opened")
        << QStringList{"R1.40"} << R << open << DeviceAccess::NoAccess << false << false;
    QTest::newRow("receiver takes no request")
        << QStringList{"R1.40"} << R << write << DeviceAccess::NoAnswer << false << false;
    QTest::newRow("receiver answers short")
        << QStringList{"R1.40"} << R << shortRead << DeviceAccess::NoAnswer << false << false;
    // In update mode the update is expected to be offered with no version to compare, as long as
    // the device opens. The next row shows that a failed open withdraws the offer here too.
    QTest::newRow("receiver in update mode")
        << QStringList{"RU"} << R << none << DeviceAccess::Ok << true << false;
    QTest::newRow("update mode, cannot be opened")
        << QStringList{"RU"} << R << open << DeviceAccess::NoAccess << false << false;
    QTest::newRow("headset 1.40") << QStringList{"H1.40"} << H << none << DeviceAccess::Ok << true
                                  << false;
    QTest::newRow("headset cannot be opened")
        << QStringList{"H1.40"} << H << open << DeviceAccess::NoAccess << false << false;
    // The headset is at 1.41 here, so a version taken for granted would show as up to date;
    // without an answer that must stay false.
    QTest::newRow("headset takes no request")
        << QStringList{"H1.41"} << H << write << DeviceAccess::NoAnswer << false << false;
    QTest::newRow("headset in update mode, cannot be opened")
        << QStringList{"HU"} << H << open << DeviceAccess::NoAccess << false << false;
    QTest::newRow("no receiver") << QStringList{"H1.40"} << R << none << DeviceAccess::Absent
                                 << false << false;
    // Two devices of one type count as Absent, although both would answer: the access is that of a
    // single device, and here it is not clear which one is meant.
    QTest::newRow("two receivers")
        << QStringList{"R1.40", "R1.40"} << R << none << DeviceAccess::Absent << false << false;
    QTest::newRow("unknown type") << QStringList{"R1.40"} << DeviceType::Unknown << none
                                  << DeviceAccess::Absent << false << false;
}

void TestDeviceAccess::access()
{
    QFETCH(QStringList, devices);
    QFETCH(DeviceType, type);
    QFETCH(int, fault);
    QFETCH(DeviceAccess, access);
    QFETCH(bool, canUpdate);
    QFETCH(bool, upToDate);

    QVERIFY(m_bus->plug(devices));
    if (fault != kNoFault) {
        // The fault goes to the first device, which in each row with a fault is the only one
        // plugged.
        const HidSim::DeviceId first = SimulatedBus::sim().devices().constFirst();
        // The 3 is the answer length for the ReadLength row, too short for a version answer. The
        // -1 keeps the fault on for all calls, so the fresh questions further down meet it as
        // well.
        SimulatedBus::sim().addFault(first, 0, {Fault::Kind(fault), 3, -1});
    }

    // A tick of a device page: one enumeration, then the version, then whether it answered.
    m_mediator->count(type);
    // The `true` asks for an answer from the list count() has just taken. The version is kept to
    // compare it once the access is known.
    const QString version = m_mediator->getVersionString(type, true);
    // The same answer is checked through both entries, the one that takes and returns int and the
    // typed one.
    QCOMPARE(m_mediator->getDeviceAccess(int(type)), int(access));
    QCOMPARE(m_mediator->deviceAccess(type, true), access);
    if (access != DeviceAccess::Ok) {
        // A device that is absent or does not answer must give an empty text, not a version left
        // from elsewhere.
        QCOMPARE(version, QString());
    }
    QCOMPARE(m_mediator->canUpdate(type, true), canUpdate);
    QCOMPARE(m_mediator->isUpToDate(type, true), upToDate);
    // Fresh, the same.
    QCOMPARE(m_mediator->deviceAccess(type, false), access);
    // Without the second argument the mediator works from a fresh look at the bus, which must lead
    // to the same offer.
    QCOMPARE(m_mediator->canUpdate(type), canUpdate);
    QCOMPARE(m_mediator->isUpToDate(type), upToDate);
    // Holds for the failing rows too: each successful open must be matched by a close, also when
    // the write or the read after it failed.
    QCOMPARE(SimulatedBus::sim().count(Event::Open), SimulatedBus::sim().count(Event::Close));
}

void TestDeviceAccess::accessCostsNothingAfterTheVersionRead()
{
    QVERIFY(m_bus->plug({QStringLiteral("R1.40")}));
    const DeviceType type = DeviceType::TessolinReceiver;
    m_mediator->count(type);
    m_mediator->getVersionString(type, true);
    // Forgets the events of the enumeration and the version read, so that what is counted next
    // comes from the access question alone.
    SimulatedBus::sim().clearEvents();
    // The version read of this enumeration already told.
    QCOMPARE(m_mediator->getDeviceAccess(int(type)), int(DeviceAccess::Ok));
    // No event of any kind is allowed, neither an open nor an enumeration.
    QCOMPARE(SimulatedBus::sim().events().size(), 0);

    // Without a version read since the last enumeration, the device is asked.
    m_mediator->count(type);
    // count() made the earlier version read stale; its own enumeration is cleared here so that it
    // does not count below.
    SimulatedBus::sim().clearEvents();
    QCOMPARE(m_mediator->getDeviceAccess(int(type)), int(DeviceAccess::Ok));
    // One open asks the device again, but the list count() took is still used, hence no second
    // enumeration.
    QCOMPARE(SimulatedBus::sim().count(Event::Open), 1);
    QCOMPARE(SimulatedBus::sim().count(Event::Enumerate), 0);
}

void TestDeviceAccess::accessFollowsTheDevice()
{
    // Access granted while the page is shown (the rule applied, the device replugged) shows at
    // the next tick, and so does access lost.
    QVERIFY(m_bus->plug({QStringLiteral("R1.40")}));
    const DeviceType type = DeviceType::TessolinReceiver;
    const HidSim::DeviceId receiver = SimulatedBus::sim().devices().constFirst();
    // The fault lasts for two opens, and a tick may open the device once. Ticks one and two use
    // them up and tick three gets through. If a tick opened the device twice, the second tick
    // would already report Ok and the loop would fail.
    SimulatedBus::sim().addFault(receiver, 0, {Fault::OpenFails, 0, 2});
    for (const DeviceAccess expected :
         {DeviceAccess::NoAccess, DeviceAccess::NoAccess, DeviceAccess::Ok}) {
        m_mediator->count(type);
        m_mediator->getVersionString(type, true);
        QCOMPARE(m_mediator->deviceAccess(type, true), expected);
    }
    // The earlier failures must leave no trace: the 1.40 receiver gets its offer again.
    QVERIFY(m_mediator->canUpdate(type));
    // This time the fault stays for good. The version read in the last good tick must not hide it
    // after the next count().
    SimulatedBus::sim().addFault(receiver, 0, {Fault::OpenFails, 0, -1});
    m_mediator->count(type);
    m_mediator->getVersionString(type, true);
    QCOMPARE(m_mediator->deviceAccess(type, true), DeviceAccess::NoAccess);
}

QTEST_GUILESS_MAIN(TestDeviceAccess)
#include "tst_deviceaccess.moc"
