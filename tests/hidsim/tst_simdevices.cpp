/*
 * Takes a simulated receiver and a simulated headset through plugging, a switch to update mode,
 * replugging and destruction, and compares what bus scans find along the way. makeModel turns the
 * row's model name into a device, and kindsOf reduces a scan result to a sorted list of kinds that
 * can be held against the row. The stages build on one another: the write in each mode leaves an
 * entry in one shared list, which is checked after both writes, and the replug starts from the
 * update mode reached before it.
 */
#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"
#include "io/HIDDevice.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"
#include "tests/support/SimulatorTest.h"

#include <QtTest>

#include <memory>
#include <mutex>

using namespace HidSim;

// Test columns need the enum known to the meta-type system; a column of QList<DeviceKind> then
// works too, as Qt handles lists of declared types itself.
Q_DECLARE_METATYPE(DeviceKind)

namespace {

std::unique_ptr<SimDevice> makeModel(const QString& which, const QString& serial)
{
    const Version firmware(Version::makeNumber(1, 40, 0), 0);
    if (which == QLatin1String("receiver")) {
        return std::make_unique<SimReceiver>(serial, firmware);
    }
    return std::make_unique<SimHeadset>(serial, firmware);
}

QList<DeviceKind> kindsOf(const Io::IoDeviceInfo& info)
{
    QList<DeviceKind> kinds;
    for (auto it = info.paths().constBegin(); it != info.paths().constEnd(); ++it) {
        kinds << kindOf(it.key());
    }
    // QCOMPARE on lists minds the order, so the kinds expected in the rows must stand in ascending
    // enum order.
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

} // namespace

class TestSimDevices : public SimulatorTest {
    Q_OBJECT

private slots:
    void identities_data();
    void identities();
};

void TestSimDevices::identities_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<DeviceKind>>("normalKinds");
    QTest::addColumn<DeviceKind>("updateKind");

    QTest::newRow("receiver") << "receiver"
                              << QList<DeviceKind>{DeviceKind::Receiver, DeviceKind::ReceiverAux}
                              << DeviceKind::ReceiverDfu;
    QTest::newRow("headset") << "headset" << QList<DeviceKind>{DeviceKind::Headset}
                             << DeviceKind::HeadsetDfu;
}

void TestSimDevices::identities()
{
    QFETCH(QString, model);
    QFETCH(QList<DeviceKind>, normalKinds);
    QFETCH(DeviceKind, updateKind);

    const auto context = std::make_shared<Io::IoContext>();
    Io::IoDeviceScanner scanner(context);
    auto device = makeModel(model, QStringLiteral("SN-7"));
    // The release number keeps decimal digits in hex places: version 1.40 gives 0x0140, not
    // 0x0128.
    QCOMPARE(device->spec(Mode::Normal).releaseNumber, quint16(0x0140));

    std::mutex seenMutex;
    QStringList seen;
    const auto recorder = [&](const QString& tag) {
        return [&seenMutex, &seen, tag](Port&, const QByteArray& report) {
            std::lock_guard<std::mutex> guard(seenMutex);
            seen << tag + QString::number(report.size());
        };
    };
    device->setWriteHandler(Mode::Normal, 0, recorder(QStringLiteral("normal:")));
    device->setWriteHandler(Mode::Update, 0, recorder(QStringLiteral("update:")));

    device->plug();
    const DeviceId id = device->id();
    IoDeviceInfoList list = scanner.scan();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].serialNumber(), QStringLiteral("SN-7"));
    QCOMPARE(kindsOf(list[0]), normalKinds);

    // This has to be the kind at interface 0, where the recorder is installed, or the write below
    // would leave no entry.
    const IoDeviceId first = idOfKind(normalKinds.first());
    {
        Io::HIDDevice hid(context, first, list[0].path(first));
        QVERIFY(hid.open());
        const unsigned char report[] = {0x01, 0x02};
        QCOMPARE(hid.write(report, sizeof report), int(outputReportSize(first)));
    }

    device->switchMode(Mode::Update, 100);
    QCOMPARE(device->mode(), Mode::Update);
    // The scan must come straight after the switch, while the device is still away; the next line
    // then waits for its return.
    QVERIFY(scanner.scan().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!scanner.scan().isEmpty(), 10000);
    list = scanner.scan();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].serialNumber(), QStringLiteral("SN-7"));
    QCOMPARE(kindsOf(list[0]), QList<DeviceKind>{updateKind});
    QCOMPARE(device->id(), id);
    {
        const IoDeviceId dfu = idOfKind(updateKind);
        Io::HIDDevice hid(context, dfu, list[0].path(dfu));
        QVERIFY(hid.open());
        const unsigned char report[] = {0x00, 0x01, 0x02, 0x03};
        QCOMPARE(hid.write(report, sizeof report), 4);
    }
    {
        std::lock_guard<std::mutex> guard(seenMutex);
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("normal:%1").arg(outputReportSize(first)),
                              QStringLiteral("update:4")}));
    }

    device->unplug();
    QVERIFY(!device->isPlugged());
    device->plug();
    // Neither the mode switch nor a replug changes the id, and the device comes back in update
    // mode, not in normal mode.
    QCOMPARE(device->id(), id);
    QCOMPARE(kindsOf(scanner.scan().value(0)), QList<DeviceKind>{updateKind});
    device.reset();
    QVERIFY(scanner.scan().isEmpty());
}

QTEST_GUILESS_MAIN(TestSimDevices)
#include "tst_simdevices.moc"
