/*
 * Runs the mediator's queries against simulated devices and compares the answers with tables. Each
 * test and each row gets a new bus, a new mediator and a newly filled image folder from init, and
 * cleanup takes them down. A query without the cached flag reads the bus and fills the mediator's
 * cache, while the same query with true answers from that cache; the tests tell the two apart by
 * counting the simulation's events. In the device texts R is a receiver and H a headset, followed
 * by a version, or by U for update mode.
 */
#include "SimulatedBus.h"

#include "io/KnownDevices.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QtTest>

using HidSim::Event;
using UIMediator::UIFirmwareUpdateMediator;
using DeviceType = UIFirmwareUpdateMediator::DeviceType;
using Status = UIFirmwareUpdateMediator::Status;

// The mediator's queries against the simulated devices, with 1.41 images for both devices in the
// "firmware" folder beside this test's own executable.
class TestUIMediator : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void queries_data();
    void queries();
    void pollCostsOneEnumeration_data();
    void pollCostsOneEnumeration();
    void cacheStartsEmpty();
    void devicesOfAType_data();
    void devicesOfAType();
    void unknownDeviceType_data();
    void unknownDeviceType();
    void deviceTypeOf_data();
    void deviceTypeOf();
    void builtInImages_data();
    void builtInImages();
    void noWorker();
    void nativeOwnership();
    void isNewerVersion_data();
    void isNewerVersion();
    void updateOfferedAlike_data();
    void updateOfferedAlike();

private:
    static QString folderOf(DeviceType type);
    // Returns false when the folder or the file can't be made, so that callers can wrap it in
    // QVERIFY.
    static bool placeImage(DeviceType type, const QString& name);

    // Declared before the mediator, which is built on this bus's context and scanner, so that it
    // also outlives the mediator.
    std::unique_ptr<SimulatedBus> m_bus;
    std::unique_ptr<UIFirmwareUpdateMediator> m_mediator;
};

// The folder is named after the identity a device has in update mode, not the one of its normal
// mode. Any type other than the headset gets the receiver's folder.
QString TestUIMediator::folderOf(DeviceType type)
{
    const DeviceKind kind = type == DeviceType::TessolinHeadset ? DeviceKind::HeadsetDfu
                                                                : DeviceKind::ReceiverDfu;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/firmware/")
        + idOfKind(kind).toString();
}

bool TestUIMediator::placeImage(DeviceType type, const QString& name)
{
    // mkpath also succeeds when the folder exists, so a row can add a second image beside the one
    // from init.
    if (!QDir().mkpath(folderOf(type))) {
        return false;
    }
    QFile file(folderOf(type) + QLatin1Char('/') + name);
    // Each image holds the same five bytes, so the versions the tests expect can only come from
    // the file names.
    return file.open(QIODevice::WriteOnly) && file.write("image") == 5;
}

void TestUIMediator::init()
{
    // An aborted run may have left files behind, and an extra image can change which update is
    // offered.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/firmware")).removeRecursively();
    QVERIFY(
        placeImage(DeviceType::TessolinReceiver, QStringLiteral("Tessolin_Dongle_T1.41.0.dfu")));
    QVERIFY(
        placeImage(DeviceType::TessolinHeadset, QStringLiteral("Tessolin_Headset_T1.41.0.dfu")));
    m_bus = std::make_unique<SimulatedBus>();
    // Nothing here starts the scanner's watch, so the enumerations counted later are those the
    // queries cause.
    m_mediator = std::make_unique<UIFirmwareUpdateMediator>(m_bus->context, m_bus->scanner);
}

void TestUIMediator::cleanup()
{
    // The mediator goes first because it was given the bus's context and scanner.
    m_mediator.reset();
    m_bus.reset();
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/firmware")).removeRecursively();
}

void TestUIMediator::queries_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<QString>("image"); // an extra file in the type's image folder
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dfu");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("canUpdate");

    // Short names keep the rows readable. Plain literals in the rows are stored as QString, which
    // is what the image and version columns hold.
    const DeviceType R = DeviceType::TessolinReceiver;
    const DeviceType H = DeviceType::TessolinHeadset;
    QTest::newRow("nothing, receiver") << QStringList{} << R << "" << 0 << false << "" << false;
    QTest::newRow("nothing, headset") << QStringList{} << H << "" << 0 << false << "" << false;
    // The image from init is 1.41, so 1.40 is offered an update, while the 1.41 and 1.42 devices
    // below are not.
    QTest::newRow("receiver 1.40")
        << QStringList{"R1.40"} << R << "" << 1 << false << "1.40" << true;
    QTest::newRow("receiver 1.41")
        << QStringList{"R1.41"} << R << "" << 1 << false << "1.41" << false;
    QTest::newRow("receiver 1.42")
        << QStringList{"R1.42"} << R << "" << 1 << false << "1.42" << false;
    // The added image is used although the 1.41 file is still in the folder: 1.39 is not above
    // 1.40, so there is no offer. The highest version does not win; the added name does sort ahead
    // of the other one.
    QTest::newRow("receiver 1.40, image 1.39")
        << QStringList{"R1.40"} << R << "A_T1.39.0.dfu" << 1 << false << "1.40" << false;
    // A device in update mode reports no version, so there is nothing to compare and a usable
    // image is enough for an offer.
    QTest::newRow("receiver in update mode")
        << QStringList{"RU"} << R << "" << 1 << true << "" << true;
    // The upper-case ending makes the name unreadable as a version. The file still takes the place
    // of the 1.41 image instead of being skipped, so even a device in update mode gets no offer.
    QTest::newRow("update mode, unparsable image")
        << QStringList{"RU"} << R << "A_T1.42.0.DFU" << 1 << true << "" << false;
    // One device in update mode among several is enough for isDFU and for an offer. The version
    // stays empty, as it does whenever there are two devices.
    QTest::newRow("two receivers, one in update mode")
        << QStringList{"R1.40", "RU"} << R << "" << 2 << true << "" << true;
    // Two devices in normal mode have no single version to show or compare, so the text is empty
    // and no update is offered, although both are below 1.41.
    QTest::newRow("two receivers")
        << QStringList{"R1.40", "R1.40"} << R << "" << 2 << false << "" << false;
    QTest::newRow("headset 1.40") << QStringList{"H1.40"} << H << "" << 1 << false << "1.40"
                                  << true;
    QTest::newRow("headset 1.41") << QStringList{"H1.41"} << H << "" << 1 << false << "1.41"
                                  << false;
    QTest::newRow("headset in update mode")
        << QStringList{"HU"} << H << "" << 1 << true << "" << true;
    QTest::newRow("two headsets") << QStringList{"H1.40", "H1.40"} << H << "" << 2 << false << ""
                                  << false;
    QTest::newRow("headset, receiver asked")
        << QStringList{"H1.40"} << R << "" << 0 << false << "" << false;
    QTest::newRow("receiver, headset asked")
        << QStringList{"R1.40"} << H << "" << 0 << false << "" << false;
    // The headset is neither counted nor does it hide the receiver's version: one receiver at 1.30
    // still gets its offer.
    QTest::newRow("one of each, receiver")
        << QStringList{"H1.40", "R1.30"} << R << "" << 1 << false << "1.30" << true;
}

void TestUIMediator::queries()
{
    QFETCH(QStringList, devices);
    QFETCH(DeviceType, type);
    QFETCH(QString, image);
    QFETCH(int, count);
    QFETCH(bool, dfu);
    QFETCH(QString, version);
    QFETCH(bool, canUpdate);

    // Devices are plugged in after the mediator was built, so the answers must come from a read
    // made by the queries.
    QVERIFY(m_bus->plug(devices));
    if (!image.isEmpty()) {
        QVERIFY(placeImage(type, image));
    }

    // These four leave out the cached flag, so each has to be right without a count before it.
    QCOMPARE(m_mediator->count(type), count);
    QCOMPARE(m_mediator->isDFU(type), dfu);
    QCOMPARE(m_mediator->getVersionString(type), version);
    QCOMPARE(m_mediator->canUpdate(type), canUpdate);

    // A poll of the interface: one fresh count, the rest from the cache, the same answers.
    QCOMPARE(m_mediator->count(type), count);
    QCOMPARE(m_mediator->isDFU(type, true), dfu);
    QCOMPARE(m_mediator->getVersionString(type, true), version);
    QCOMPARE(m_mediator->canUpdate(type, true), canUpdate);
    // Reading the cached count last shows that the cached queries before it did not change the
    // cache.
    QCOMPARE(m_mediator->count(type, true), count);

    // Each device opened to read its version must have been closed again, in the fresh and the
    // cached round alike.
    QCOMPARE(SimulatedBus::sim().count(Event::Open), SimulatedBus::sim().count(Event::Close));
}

void TestUIMediator::pollCostsOneEnumeration_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<DeviceType>("type");

    QTest::newRow("nothing") << QStringList{} << DeviceType::TessolinReceiver;
    QTest::newRow("receiver") << QStringList{"R1.40", "H1.40"} << DeviceType::TessolinReceiver;
    QTest::newRow("receiver in update mode") << QStringList{"RU"} << DeviceType::TessolinReceiver;
    QTest::newRow("headset") << QStringList{"R1.40", "H1.40"} << DeviceType::TessolinHeadset;
}

void TestUIMediator::pollCostsOneEnumeration()
{
    QFETCH(QStringList, devices);
    QFETCH(DeviceType, type);

    QVERIFY(m_bus->plug(devices));
    // Events recorded while plugging in must not be counted as the poll's own.
    SimulatedBus::sim().clearEvents();

    // The only fresh query of the poll; it fills the cache for the calls that follow. The answers
    // are dropped here because queries() compares them.
    m_mediator->count(type);
    m_mediator->isDFU(type, true);
    m_mediator->getVersionString(type, true);
    // This one has no cached flag: it asks about the images, and the total below leaves no room
    // for an enumeration of its own.
    m_mediator->getAvailableVersionString(type);
    m_mediator->canUpdate(type, true);

    QCOMPARE(SimulatedBus::sim().count(Event::Enumerate), 1);
}

void TestUIMediator::cacheStartsEmpty()
{
    QVERIFY(m_bus->plug({QStringLiteral("R1.40")}));
    SimulatedBus::sim().clearEvents();

    // The receiver is plugged in, but a cached query before the first fresh one answers as if
    // there were no device instead of reading the bus.
    QCOMPARE(m_mediator->count(DeviceType::TessolinReceiver, true), 0);
    QCOMPARE(m_mediator->getVersionString(DeviceType::TessolinReceiver, true), QString());
    QCOMPARE(SimulatedBus::sim().count(Event::Enumerate), 0);

    QCOMPARE(m_mediator->count(DeviceType::TessolinReceiver), 1);
    // Gone from the bus, still in the cache until the next fresh query.
    const QVector<HidSim::DeviceId> plugged = SimulatedBus::sim().devices();
    QVERIFY(SimulatedBus::sim().unplug(plugged.first()));
    QCOMPARE(m_mediator->count(DeviceType::TessolinReceiver, true), 1);
    // The fresh count drops the unplugged device from the cache too, which the cached count after
    // it confirms.
    QCOMPARE(m_mediator->count(DeviceType::TessolinReceiver), 0);
    QCOMPARE(m_mediator->count(DeviceType::TessolinReceiver, true), 0);
}

// The several-devices page lists each device with its serial number and version, in bus order,
// and only the devices of the type asked for.
void TestUIMediator::devicesOfAType_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<QStringList>("expected"); // serial/version/dfu per device

    const DeviceType R = DeviceType::TessolinReceiver;
    const DeviceType H = DeviceType::TessolinHeadset;
    QTest::newRow("none") << QStringList{} << R << QStringList{};
    // The serial number follows the position in the plug list: the first device is SN0, the second
    // SN1.
    QTest::newRow("two receivers")
        << QStringList{"R1.40", "R1.38"} << R << QStringList{"SN0/1.40/0", "SN1/1.38/0"};
    // In update mode the version is empty, which leaves two slashes together: SN1, no version, dfu
    // 1.
    QTest::newRow("one in update mode")
        << QStringList{"R1.40", "RU"} << R << QStringList{"SN0/1.40/0", "SN1//1"};
    // The receiver takes SN0, so the headsets start at SN1; the numbers count all plugged devices,
    // not just those of the type asked for.
    QTest::newRow("headsets among receivers")
        << QStringList{"R1.40", "H1.20", "H1.21"} << H << QStringList{"SN1/1.20/0", "SN2/1.21/0"};
    QTest::newRow("unknown type") << QStringList{"R1.40"} << DeviceType::Unknown << QStringList{};
}

void TestUIMediator::devicesOfAType()
{
    QFETCH(QStringList, devices);
    QFETCH(DeviceType, type);
    QFETCH(QStringList, expected);

    QVERIFY(m_bus->plug(devices));
    QStringList found;
    const QVariantList list = m_mediator->getDevices(type);
    for (const QVariant& entry : list) {
        const QVariantMap device = entry.toMap();
        // The first arg call fills serial and version together, the second the mode as 1 or 0. A
        // receiver SN0 at 1.40 in normal mode becomes SN0/1.40/0.
        found << QStringLiteral("%1/%2/%3")
                     .arg(device.value(QStringLiteral("serial")).toString(),
                          device.value(QStringLiteral("version")).toString())
                     .arg(device.value(QStringLiteral("dfu")).toBool() ? 1 : 0);
    }
    QCOMPARE(found, expected);
    // From the cache: the same list without a second enumeration.
    SimulatedBus::sim().clearEvents();
    QCOMPARE(m_mediator->getDevices(type, true).size(), expected.size());
    QCOMPARE(SimulatedBus::sim().count(Event::Enumerate), 0);
    QCOMPARE(SimulatedBus::sim().count(Event::Open), SimulatedBus::sim().count(Event::Close));
}

void TestUIMediator::unknownDeviceType_data()
{
    // An int column lets the rows hold values that are no member of the enum, such as 7 and -1.
    QTest::addColumn<int>("type");

    QTest::newRow("Unknown") << int(DeviceType::Unknown);
    QTest::newRow("out of range") << 7;
    QTest::newRow("negative") << -1;
}

void TestUIMediator::unknownDeviceType()
{
    QFETCH(int, type);
    const auto unknown = static_cast<DeviceType>(type);

    // One device of each type, the headset in update mode, so that taking an unknown type for
    // either of them would show in the count, the mode or the version.
    QVERIFY(m_bus->plug({QStringLiteral("R1.40"), QStringLiteral("HU")}));
    SimulatedBus::sim().clearEvents();

    QCOMPARE(m_mediator->count(unknown), 0);
    QCOMPARE(m_mediator->isDFU(unknown), false);
    QCOMPARE(m_mediator->getVersionString(unknown), QString());
    QCOMPARE(m_mediator->canUpdate(unknown), false);
    // Update mode without a version is the case that gets an offer for a known type; the unknown
    // type must be turned down even then.
    QCOMPARE(m_mediator->offersUpdateTo(unknown, true, Version()), false);
    QCOMPARE(m_mediator->getAvailableVersionString(unknown), QString());
    QVERIFY(!m_mediator->deviceVersion(unknown, false).isValid());
    // An unknown type matches no device, so none may be opened to ask for its version.
    // Enumerations are not checked here.
    QCOMPARE(SimulatedBus::sim().count(Event::Open), 0);
}

void TestUIMediator::deviceTypeOf_data()
{
    QTest::addColumn<IoDeviceId>("id");
    QTest::addColumn<DeviceType>("type");

    QTest::newRow("headset") << idOfKind(DeviceKind::Headset) << DeviceType::TessolinHeadset;
    QTest::newRow("headset update mode")
        << idOfKind(DeviceKind::HeadsetDfu) << DeviceType::TessolinHeadset;
    // The receiver has three identities, normal, aux and update mode, and all of them must lead to
    // the one type.
    QTest::newRow("receiver") << idOfKind(DeviceKind::Receiver) << DeviceType::TessolinReceiver;
    QTest::newRow("receiver aux") << idOfKind(DeviceKind::ReceiverAux)
                                  << DeviceType::TessolinReceiver;
    QTest::newRow("receiver update mode")
        << idOfKind(DeviceKind::ReceiverDfu) << DeviceType::TessolinReceiver;
    QTest::newRow("zero identity") << IoDeviceId() << DeviceType::Unknown;
    QTest::newRow("wrong usage page")
        << IoDeviceId(kDeviceVendorId, 0x0A91, 0xFF00, 1) << DeviceType::Unknown;
    // The vendor alone is not enough: with 2 as the last value the identity belongs to no type.
    QTest::newRow("wrong usage") << IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA0, 2)
                                 << DeviceType::Unknown;
    // Adding 1 gives an int, so the cast brings the sum back to the 16 bits of a vendor id.
    QTest::newRow("other vendor") << IoDeviceId(quint16(kDeviceVendorId + 1), 0x0A90, 0xFFA0, 1)
                                  << DeviceType::Unknown;
}

void TestUIMediator::deviceTypeOf()
{
    QFETCH(IoDeviceId, id);
    QFETCH(DeviceType, type);
    // A static function, so the answer depends on the identity alone and not on what is plugged
    // in.
    QCOMPARE(UIFirmwareUpdateMediator::deviceTypeOf(id), type);
}

// There is no column for the available version because the test expects 1.41 in each row, even
// with nothing plugged in.
void TestUIMediator::builtInImages_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<bool>("canUpdate");

    QTest::newRow("nothing plugged in, receiver")
        << QStringList{} << DeviceType::TessolinReceiver << false;
    QTest::newRow("nothing plugged in, headset")
        << QStringList{} << DeviceType::TessolinHeadset << false;
    QTest::newRow("receiver 1.40") << QStringList{"R1.40"} << DeviceType::TessolinReceiver << true;
    QTest::newRow("receiver 1.41") << QStringList{"R1.41"} << DeviceType::TessolinReceiver << false;
    QTest::newRow("headset 1.40") << QStringList{"H1.40"} << DeviceType::TessolinHeadset << true;
    QTest::newRow("headset in update mode")
        << QStringList{"HU"} << DeviceType::TessolinHeadset << true;
}

// init has already filled the folder beside the executable, so it is removed again before the
// first query. What is then offered has to come from the Qt resources.
void TestUIMediator::builtInImages()
{
    QFETCH(QStringList, devices);
    QFETCH(DeviceType, type);
    QFETCH(bool, canUpdate);

    // Only the images compiled into the program.
    QVERIFY(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/firmware"))
                .removeRecursively());
    QVERIFY(m_bus->plug(devices));
    QCOMPARE(m_mediator->getAvailableVersionString(type), QStringLiteral("1.41"));
    // firmwarePath is asked with the update mode identity of the type. A path that starts with a
    // colon lies in the Qt resources, which proves that no file on disk was chosen.
    QVERIFY(m_mediator
                ->firmwarePath(type == DeviceType::TessolinHeadset
                                   ? idOfKind(DeviceKind::HeadsetDfu)
                                   : idOfKind(DeviceKind::ReceiverDfu))
                .startsWith(QLatin1String(":/firmware/")));
    QCOMPARE(m_mediator->canUpdate(type), canUpdate);
}

// The mediator is used as init built it, with no update started. cancel then has nothing to stop:
// it returns false and leaves the last status at None.
void TestUIMediator::noWorker()
{
    QVERIFY(m_bus->plug({QStringLiteral("R1.40")}));
    QCOMPARE(m_mediator->getLastStatus(), Status::None);
    QVERIFY(!m_mediator->isRunning());
    QVERIFY(!m_mediator->cancel());
    QCOMPARE(m_mediator->getLastStatus(), Status::None);
    // Without a worker an update stays on offer.
    QVERIFY(m_mediator->canUpdate(DeviceType::TessolinReceiver));
}

// The unique_ptr deletes the mediator in cleanup; if the QML engine owned it as well, it could be
// deleted twice.
void TestUIMediator::nativeOwnership()
{
    QCOMPARE(QQmlEngine::objectOwnership(m_mediator.get()), QQmlEngine::CppOwnership);
}

// One table for the window and the command line: canUpdate, which `pellora list` and `update`
// read for the one device of a type, the rule they read for a device that --serial chooses among
// several, and the page's own question on the texts it shows, answer alike on every system.
void TestUIMediator::updateOfferedAlike_data()
{
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("offered");

    // The third field of the kernel text is the Windows build, and a receiver needs at least 9200:
    // this row is just on the limit, the next one, 9199, just below it.
    QTest::newRow("windows 9200, receiver 1.40") << "windows"
                                                 << "6.2.9200"
                                                 << "windows"
                                                 << "R1.40" << true;
    QTest::newRow("windows 9199, receiver 1.40") << "windows"
                                                 << "6.1.9199"
                                                 << "windows"
                                                 << "R1.40" << false;
    // Update mode does not lift the limit on the build: 7601 is below 9200, so the receiver gets
    // no offer, while 19045 in the next row is enough.
    QTest::newRow("windows 7601, receiver in update mode") << "windows"
                                                           << "6.1.7601"
                                                           << "windows"
                                                           << "RU" << false;
    QTest::newRow("windows 9200, receiver in update mode") << "windows"
                                                           << "10.0.19045"
                                                           << "windows"
                                                           << "RU" << true;
    // With only two fields there is no build to compare. For a receiver that counts as too old,
    // while the headset in the next row is still offered its update.
    QTest::newRow("windows, no build, receiver") << "windows"
                                                 << "6.2"
                                                 << "windows"
                                                 << "R1.40" << false;
    QTest::newRow("windows, no build, headset") << "windows"
                                                << "6.2"
                                                << "windows"
                                                << "H1.40" << true;
    // The limit applies to receivers only, so a headset at 1.40 is offered 1.41 on build 7601 as
    // well.
    QTest::newRow("windows 7601, headset") << "windows"
                                           << "6.1.7601"
                                           << "windows"
                                           << "H1.40" << true;
    QTest::newRow("linux, receiver 1.40") << "debian"
                                          << "6.1.0"
                                          << "linux"
                                          << "R1.40" << true;
    // Off Windows the kernel's 6.1.0 is not held against the build limit, so only the versions
    // decide: 1.41 is not above 1.41, nor above the 1.42 of the next row.
    QTest::newRow("linux, receiver 1.41") << "debian"
                                          << "6.1.0"
                                          << "linux"
                                          << "R1.41" << false;
    QTest::newRow("linux, headset 1.42") << "debian"
                                         << "6.1.0"
                                         << "linux"
                                         << "H1.42" << false;
    QTest::newRow("linux, headset in update mode") << "debian"
                                                   << "6.1.0"
                                                   << "linux"
                                                   << "HU" << true;
    // On macOS neither type gets an offer, although 1.40 is below the 1.41 image.
    QTest::newRow("macos, receiver") << "macos"
                                     << "22.1.0"
                                     << "osx"
                                     << "R1.40" << false;
    QTest::newRow("macos, headset") << "macos"
                                    << "22.1.0"
                                    << "osx"
                                    << "H1.40" << false;
}

void TestUIMediator::updateOfferedAlike()
{
    QFETCH(QString, os);
    QFETCH(QString, kernel);
    QFETCH(QString, platform);
    QFETCH(QString, device);
    QFETCH(bool, offered);

    QVERIFY(m_bus->plug({device}));
    // Replaces the system the test really runs on, and must come before the first query so that
    // each row gives the same result on any machine.
    m_mediator->setSystem({os, kernel, platform});
    // The first letter of the device text decides the type: R1.40 and RU are receivers, anything
    // else here is a headset.
    const auto type = device.startsWith(QLatin1Char('R')) ? DeviceType::TessolinReceiver
                                                          : DeviceType::TessolinHeadset;
    // This fresh query also fills the cache from which the mode and version below are read, so all
    // three answers rest on the same reading.
    QCOMPARE(m_mediator->canUpdate(type), offered);
    const bool dfu = m_mediator->isDFU(type, true);
    const QString version = m_mediator->getVersionString(type, true);
    // The rule for one chosen device takes the parsed version, whereas the page's question below
    // takes the texts it shows.
    QCOMPARE(m_mediator->offersUpdateTo(type, dfu, m_mediator->deviceVersion(type, true)), offered);
    // The page also passes the device access for the type, which is asked for with a plain int.
    const bool page = m_mediator->offersUpdate(type, dfu, version,
                                               m_mediator->getAvailableVersionString(type),
                                               m_mediator->getDeviceAccess(int(type)));
    QCOMPARE(page, offered);
}

void TestUIMediator::isNewerVersion_data()
{
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    QTest::newRow("1.41 over 1.40") << "1.41"
                                    << "1.40" << true;
    QTest::newRow("same") << "1.41"
                          << "1.41" << false;
    QTest::newRow("older") << "1.40"
                           << "1.41" << false;
    // Fields are compared as numbers: 10 is above 9, although as text 1.10 would sort before 1.9.
    QTest::newRow("minor field numeric") << "1.10"
                                         << "1.9" << true;
    // An empty current version ranks below any real one; in the next row an empty available
    // version is never newer.
    QTest::newRow("over nothing") << "1.41"
                                  << "" << true;
    QTest::newRow("nothing available") << ""
                                       << "1.40" << false;
    // A text with three fields is not read as 1.41 but ranks like no version at all, so 1.41
    // counts as newer than 1.41.0.
    QTest::newRow("three fields count 0") << "1.41"
                                          << "1.41.0" << true;
}

void TestUIMediator::isNewerVersion()
{
    QFETCH(QString, available);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(m_mediator->isNewerVersion(available, current), newer);
}

// The guiless main still creates a QCoreApplication, which applicationDirPath needs to find the
// image folder, but requires no display.
QTEST_GUILESS_MAIN(TestUIMediator)
#include "tst_uimediator.moc"
