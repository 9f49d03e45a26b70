#include "SimulatedBus.h"

#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QSignalSpy>
#include <QtTest>

using UIMediator::UIFirmwareUpdateMediator;
using DeviceType = UIFirmwareUpdateMediator::DeviceType;

namespace {
constexpr int kTimeoutMs = 10000;
} // namespace

// The mediator tells the window of changes instead of being asked at intervals: a device of ours
// that comes, goes or switches mode is one devicesChanged, a version read in the background is a
// versionsChanged, and the watch's lists that differ only in other makers' devices, or not at all,
// tell nothing. Over the simulated bus with its notifications, the scanner watching.
class TestMediatorSignals : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void devicesComeAndGo_data();
    void devicesComeAndGo();
    void otherListsTellNothing();
    void versionReadTells();

private:
    // Waits for a list of the watch newer than the last one seen, then delivers what it posted.
    void nextList();

    std::unique_ptr<SimulatedBus> m_bus;
    std::unique_ptr<UIFirmwareUpdateMediator> m_mediator;
    quint64 m_seen = 0;
};

void TestMediatorSignals::init()
{
    m_bus = std::make_unique<SimulatedBus>();
    // As the application does it: the mediator first, then the watch.
    m_mediator = std::make_unique<UIFirmwareUpdateMediator>(m_bus->context, m_bus->scanner);
    m_bus->scanner->startWatching();
    m_seen = m_bus->scanner->generation();
    QCoreApplication::sendPostedEvents();
}

void TestMediatorSignals::cleanup()
{
    m_mediator.reset();
    m_bus.reset();
}

void TestMediatorSignals::nextList()
{
    m_bus->scanner->refresh();
    const quint64 now = m_bus->scanner->waitForChange(m_seen, kTimeoutMs);
    QVERIFY(now > m_seen);
    m_seen = now;
    // The listener ran before the list was published: its signal is posted by now.
    QCoreApplication::sendPostedEvents();
}

void TestMediatorSignals::devicesComeAndGo_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<DeviceType>("type");
    QTest::newRow("receiver") << QStringLiteral("R1.40") << DeviceType::TessolinReceiver;
    QTest::newRow("headset") << QStringLiteral("H1.40") << DeviceType::TessolinHeadset;
    QTest::newRow("receiver in update mode")
        << QStringLiteral("RU") << DeviceType::TessolinReceiver;
}

void TestMediatorSignals::devicesComeAndGo()
{
    QFETCH(QString, device);
    QFETCH(DeviceType, type);
    QSignalSpy changes(m_mediator.get(), &UIFirmwareUpdateMediator::devicesChanged);
    const HidSim::DeviceId id = m_bus->plugDevice(device, QStringLiteral("SN1"));
    QVERIFY(id >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, kTimeoutMs);
    // What the signal announces is what the queries then read.
    QCOMPARE(m_mediator->count(type), 1);

    m_seen = m_bus->scanner->generation();
    nextList();
    QCOMPARE(changes.count(), 1);

    QVERIFY(SimulatedBus::sim().unplug(id));
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, kTimeoutMs);
    QCOMPARE(m_mediator->count(type), 0);
}

void TestMediatorSignals::otherListsTellNothing()
{
    QVERIFY(m_bus->plug({QStringLiteral("R1.40")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(DeviceType::TessolinReceiver), 1, kTimeoutMs);
    m_seen = m_bus->scanner->generation();
    nextList();
    QSignalSpy changes(m_mediator.get(), &UIFirmwareUpdateMediator::devicesChanged);
    SimulatedBus::plugUnrelated(3);
    nextList();
    nextList();
    QCOMPARE(changes.count(), 0);
    // A second device of ours in the same list is a change again.
    QVERIFY(m_bus->plugDevice(QStringLiteral("H1.40"), QStringLiteral("SN9")) >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, kTimeoutMs);
}

void TestMediatorSignals::versionReadTells()
{
    // A slow link: the device is listed well before its version is in.
    m_bus->setLinkTiming(HidSim::LinkTiming{400000, 400000});
    const DeviceType type = DeviceType::TessolinReceiver;
    // What a page reads when told: the reading is kept before the signal goes out.
    QStringList told;
    connect(m_mediator.get(), &UIFirmwareUpdateMediator::versionsChanged, this,
            [&] { told.append(m_mediator->getVersionString(type)); });
    QVERIFY(m_bus->plug({QStringLiteral("R1.40")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(type), 1, kTimeoutMs);
    QCOMPARE(m_mediator->getVersionString(type, true), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kTimeoutMs);
    QCOMPARE(told, QStringList{QStringLiteral("1.40")});
}

QTEST_GUILESS_MAIN(TestMediatorSignals)
#include "tst_mediatorsignals.moc"
