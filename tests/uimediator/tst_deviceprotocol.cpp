/*
 * Drives the report exchanges of DeviceProtocol on a simulated bus and checks both its return
 * values and the bytes, opens and enumerations the simulator recorded. Most tests plug devices,
 * look up an interface path with pathOf(), place a fault with interfaceIndex(), clear the recorded
 * events and then make the one call under test. The clearing has to come last, because the lookup
 * itself enumerates the bus. The device list cache is shared with the protocol, which lets the
 * command tests see that the list was refreshed.
 */
#include "SimulatedBus.h"

#include "io/KnownDevices.h"
#include "tests/support/LogCapture.h"
#include "uimediator/DeviceListCache.h"
#include "uimediator/DeviceProtocol.h"

#include <QLoggingCategory>
#include <QtTest>

using HidSim::Event;
using HidSim::Fault;
using UIMediator::DeviceListCache;
using UIMediator::DeviceProtocol;

// QtTest keeps table cells as QVariant, so addColumn() and QFETCH need the type registered.
Q_DECLARE_METATYPE(DeviceKind)

namespace {

// Takes int so that values above 127, such as 0xCE, can be written without a cast at each place;
// the cast to char keeps their bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// A report as it reaches an interface: padded with zeros to the output report length.
QByteArray padded(const QByteArray& report, int length)
{
    // For a report that is already long enough the added part is empty and the report comes back
    // unchanged.
    return report + QByteArray(length - report.size(), '\0');
}

} // namespace

// The report exchanges with the devices, against the simulated headset and receiver.
class TestDeviceProtocol : public QObject {
    Q_OBJECT

private slots:
    // Called before each data row, so each row has its own devices, faults and event record.
    void init();
    void cleanup();

    void versionAnswer_data();
    void versionAnswer();
    void versionFailures_data();
    void versionFailures();
    void versionOfOtherIdentities_data();
    void versionOfOtherIdentities();
    void enterUpdateMode_data();
    void enterUpdateMode();
    void switchComesBackInUpdateMode_data();
    void switchComesBackInUpdateMode();
    void commands_data();
    void commands();
    void waitForDevice_data();
    void waitForDevice();
    void waitForArrival();

private:
    // The path of the first device's interface `kind`, as the scanner reports it.
    QByteArray pathOf(DeviceKind kind) const;
    // Position of the interface `kind` in the device's spec, the number that faults and events
    // use; -1 when the device has no such interface.
    int interfaceIndex(HidSim::DeviceId device, DeviceKind kind) const;
    // A failed open is recorded as another event, OpenFailed, and so needs no close.
    bool allOpensClosed() const;

    std::unique_ptr<SimulatedBus> m_bus;
    std::unique_ptr<DeviceListCache> m_cache;
    // Built from the bus and the cache and declared after them, so that it is also destroyed
    // before them.
    std::unique_ptr<DeviceProtocol> m_protocol;
};

void TestDeviceProtocol::init()
{
    m_bus = std::make_unique<SimulatedBus>();
    m_cache = std::make_unique<DeviceListCache>();
    m_protocol = std::make_unique<DeviceProtocol>(m_bus->context, m_bus->scanner, *m_cache);
}

void TestDeviceProtocol::cleanup()
{
    // The protocol goes first, then the cache and the bus it was given.
    m_protocol.reset();
    m_cache.reset();
    m_bus.reset();
}

QByteArray TestDeviceProtocol::pathOf(DeviceKind kind) const
{
    // This scan adds an enumeration to the event record; tests that count events clear the record
    // after calling this.
    const IoDeviceInfoList found = m_bus->scanner->scan().filteredByIds({idOfKind(kind)});
    // An empty path means that no plugged device has the interface. With several devices, the
    // first one in the scan is taken.
    return found.isEmpty() ? QByteArray() : found.first().path(idOfKind(kind));
}

int TestDeviceProtocol::interfaceIndex(HidSim::DeviceId device, DeviceKind kind) const
{
    const HidSim::DeviceSpec spec = SimulatedBus::sim().spec(device);
    for (int i = 0; i < spec.interfaces.size(); ++i) {
        // The spec holds vendor and product once per device and the usages per interface; together
        // they give the identity that kindOf() knows.
        const IoDeviceId id(spec.vendorId, spec.productId, spec.interfaces[i].usagePage,
                            spec.interfaces[i].usage);
        if (kindOf(id) == kind) {
            return i;
        }
    }
    return -1;
}

bool TestDeviceProtocol::allOpensClosed() const
{
    return SimulatedBus::sim().count(Event::Open) == SimulatedBus::sim().count(Event::Close);
}

void TestDeviceProtocol::versionAnswer_data()
{
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<int>("major"); // the bytes the device sends
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("version");

    // Each byte is read as two decimal digits, high half times ten plus low half: 0x41 gives 41.
    // Halves above 9 are not refused but carried over: 0x1A gives 1*10+10 = 20 and 0xFF gives
    // 15*10+15 = 165.
    QTest::newRow("receiver 1.41") << DeviceKind::Receiver << 0x01 << 0x41 << "1.41";
    QTest::newRow("receiver 0x1A is 20") << DeviceKind::Receiver << 0x1A << 0x00 << "20.0";
    QTest::newRow("receiver 0xFF is 165") << DeviceKind::Receiver << 0x00 << 0xFF << "0.165";
    // An answer of two zero bytes is expected to print as no version at all, not as "0.0".
    QTest::newRow("receiver 0.0") << DeviceKind::Receiver << 0x00 << 0x00 << "";
    QTest::newRow("headset 1.41") << DeviceKind::Headset << 0x01 << 0x41 << "1.41";
    QTest::newRow("headset 0x1A is 20") << DeviceKind::Headset << 0x02 << 0x1A << "2.20";
}

void TestDeviceProtocol::versionAnswer()
{
    QFETCH(DeviceKind, kind);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, version);

    QVERIFY(m_bus->plugAnswering(kind, QStringLiteral("SN0"), quint8(major), quint8(minor)) >= 0);
    const Version read = m_protocol->readFirmwareVersion(idOfKind(kind), pathOf(kind));
    QCOMPARE(read.toString(QStringLiteral("M.m"), 10), version);
    // The answer carries major and minor only, so the other two parts must stay zero.
    QCOMPARE(read.patch(), quint8(0));
    QCOMPARE(read.build(), 0u);
    QVERIFY(allOpensClosed());

    // What the device was asked, byte for byte.
    const QVector<Event> writes = SimulatedBus::sim().events(Event::Write);
    // The receiver is asked in two short writes, a lead-in and the rest, and the headset in a
    // single report filled up to 64 bytes. Order and padding are both part of the check.
    const QVector<QByteArray> expected = kind == DeviceKind::Receiver
        ? QVector<QByteArray>{bytes({0x02, 0x01, 0x00}), bytes({0x02, 0x00, 0x80})}
        : QVector<QByteArray>{padded(bytes({0x00, 0x01, 0x00}), 64)};
    // QCOMPARE leaves the function on a mismatch, so the loop below cannot index past the end of
    // `expected`.
    QCOMPARE(writes.size(), expected.size());
    for (int i = 0; i < writes.size(); ++i) {
        // Compared as hex so that a failure prints readable bytes.
        QCOMPARE(writes[i].data.toHex(), expected[i].toHex());
    }
}

void TestDeviceProtocol::versionFailures_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<int>("fault"); // Fault::Kind
    QTest::addColumn<int>("value");
    // How many calls the fault hits. The value -2 is no count but a mark of this table:
    // versionFailures() then calls failAfterLeadIn() instead of adding the fault itself.
    QTest::addColumn<int>("count");
    // What the report protocol's log line ends with (hidapi's text where a call failed), and the
    // call the device layer's line names (none where every call went through).
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("call");

    QTest::newRow("receiver does not open")
        << "R1.40" << DeviceKind::Receiver << int(Fault::OpenFails) << 0 << 1
        << "Failed to open a device with path: permission denied"
        << "open";
    QTest::newRow("receiver first write fails")
        << "R1.40" << DeviceKind::Receiver << int(Fault::WriteFails) << 0 << 1 << "Broken pipe"
        << "write";
    // The lead-in goes through and the write after it fails. The log must look just as it does for
    // the first write.
    QTest::newRow("receiver second write fails")
        << "R1.40" << DeviceKind::Receiver << int(Fault::WriteFails) << 0 << -2 << "Broken pipe"
        << "write";
    // A short answer is a read that succeeded, so only the protocol complains and the device layer
    // has no line. The receiver's answer must have 7 bytes; 6 are refused.
    QTest::newRow("receiver short answer")
        << "R1.40" << DeviceKind::Receiver << int(Fault::ReadLength) << 6 << 1
        << "an answer of 6 bytes, not 7"
        << "";
    // Here the device layer does name the read, although the device sent nothing wrong: waiting
    // the full 1000 ms counts as a failed call.
    QTest::newRow("receiver does not answer")
        << "R1.40" << DeviceKind::Receiver << int(Fault::ReadTimeout) << 0 << 1
        << "no answer within 1000 ms"
        << "read";
    // 63 of the 64 bytes are taken. The write call itself succeeds, so the protocol has to notice
    // the missing byte by comparing lengths.
    QTest::newRow("headset short write") << "H1.40" << DeviceKind::Headset << int(Fault::ShortWrite)
                                         << 63 << 1 << "the request was not taken"
                                         << "";
    QTest::newRow("headset write fails")
        << "H1.40" << DeviceKind::Headset << int(Fault::WriteFails) << 0 << 1 << "Broken pipe"
        << "write";
    // The headset's answer must have 63 bytes, one less than the report written to it.
    QTest::newRow("headset answer of 62")
        << "H1.40" << DeviceKind::Headset << int(Fault::ReadLength) << 62 << 1
        << "an answer of 62 bytes, not 63"
        << "";
}

void TestDeviceProtocol::versionFailures()
{
    QFETCH(QString, device);
    QFETCH(DeviceKind, kind);
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(int, count);
    QFETCH(QString, why);
    QFETCH(QString, call);

    const HidSim::DeviceId id = m_bus->plugDevice(device, QStringLiteral("SN0"));
    QVERIFY(id >= 0);
    const QByteArray path = pathOf(kind);
    // With an empty path the read would fail for a reason other than the fault of the row.
    QVERIFY(!path.isEmpty());
    const int index = interfaceIndex(id, kind);
    if (count == -2) {
        m_bus->failAfterLeadIn(id);
    } else {
        // The fault is put on the one interface the version is read from; on another interface it
        // would never be met.
        SimulatedBus::sim().addFault(id, index, Fault{Fault::Kind(fault), value, count});
    }
    SimulatedBus::sim().clearEvents();

    // Both categories are switched on at debug level, as the lines checked below may otherwise not
    // be produced.
    QLoggingCategory::setFilterRules(
        QStringLiteral("pellora.protocol.debug=true\npellora.io.debug=true"));
    const LogCapture log;
    const Version read = m_protocol->readFirmwareVersion(idOfKind(kind), path);
    // The filter rules hold for the whole process. They are set back before the first check, since
    // a failing check leaves the function at once.
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!read.isValid());
    QCOMPARE(read.build(), 0u);
    // A failure in the middle of the exchange must still close the device.
    QVERIFY(allOpensClosed());

    // One line says which step failed on which device, and why.
    const QString name = kind == DeviceKind::Receiver ? QStringLiteral("receiver")
                                                      : QStringLiteral("headset");
    const QStringList protocolLines = log.linesOf(QStringLiteral("pellora.protocol"));
    // One line for the whole read, also where the exchange has two writes. The check also protects
    // first() below from an empty list.
    QCOMPARE(protocolLines.size(), 1);
    const QString line = protocolLines.first();
    // Kind, path and identity all appear in the line, so it can be matched to one interface when
    // several devices are plugged.
    QVERIFY2(line.startsWith(QStringLiteral("reading the version of the %1 at %2 (%3): ")
                                 .arg(name, QString::fromLatin1(path), idOfKind(kind).toString())),
             qPrintable(line));
    QVERIFY2(line.endsWith(why), qPrintable(line));
    // The device layer names the call that failed, on which interface.
    const QStringList ioLines = log.linesOf(QStringLiteral("pellora.io"));
    // An empty `call` means that all calls succeeded and the protocol refused the result, so the
    // device layer has nothing to report.
    QCOMPARE(ioLines.size(), call.isEmpty() ? 0 : 1);
    if (!call.isEmpty()) {
        QVERIFY2(ioLines.first().startsWith(call + QLatin1Char(' ')), qPrintable(ioLines.first()));
        QVERIFY2(ioLines.first().contains(idOfKind(kind).toString()), qPrintable(ioLines.first()));
    }
}

void TestDeviceProtocol::versionOfOtherIdentities_data()
{
    QTest::addColumn<DeviceKind>("kind");

    // None of these identities takes the version request, even though the first three belong to
    // devices that are plugged.
    QTest::newRow("headset in update mode") << DeviceKind::HeadsetDfu;
    QTest::newRow("receiver in update mode") << DeviceKind::ReceiverDfu;
    QTest::newRow("receiver aux") << DeviceKind::ReceiverAux;
    QTest::newRow("unknown") << DeviceKind::Unknown;
}

void TestDeviceProtocol::versionOfOtherIdentities()
{
    QFETCH(DeviceKind, kind);

    // The three devices cover the rows between them: "R1.40" has the receiver and its aux
    // interface, "RU" and "HU" the two update modes.
    QVERIFY(m_bus->plug({QStringLiteral("R1.40"), QStringLiteral("RU"), QStringLiteral("HU")}));
    // A real path, so that only the identity can keep the device closed.
    const QByteArray path = pathOf(kind == DeviceKind::Unknown ? DeviceKind::Receiver : kind);
    QVERIFY(!path.isEmpty());
    SimulatedBus::sim().clearEvents();

    // For the unknown row the identity is one that is in no row of known kinds but carries the
    // real vendor id, so the vendor alone must not be enough.
    const IoDeviceId id = kind == DeviceKind::Unknown
        ? IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA2, 1)
        : idOfKind(kind);
    QVERIFY(!m_protocol->readFirmwareVersion(id, path).isValid());
    // The switch to update mode has to refuse the same identities, including devices that are
    // already in update mode.
    QVERIFY(!m_protocol->enterUpdateMode(id, path));
    // Failed opens are added in, so that not even an attempt to open goes unnoticed.
    QCOMPARE(SimulatedBus::sim().count(Event::Open) + SimulatedBus::sim().count(Event::OpenFailed),
             0);
    QCOMPARE(SimulatedBus::sim().count(Event::Write), 0);
}

void TestDeviceProtocol::enterUpdateMode_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<int>("fault"); // Fault::Kind, -1 for none
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("written"); // empty: nothing written

    // The receiver gets its 3 bytes as they are, the headset a report filled up to 64 bytes.
    const QByteArray receiver = bytes({0x02, 0x02, 0x00});
    const QByteArray headset = padded(bytes({0x00, 0xCE, 0x02, 0x02, 0x00}), 64);
    QTest::newRow("receiver") << "R1.40" << DeviceKind::Receiver << -1 << 0 << true << receiver;
    // For the receiver the switch counts as done once the device was opened and the command sent
    // off, whatever the write returns. This row and the next expect true with a failed and a cut
    // write; waitForDevice() is what tells whether the device really came back.
    QTest::newRow("receiver, write fails")
        << "R1.40" << DeviceKind::Receiver << int(Fault::WriteFails) << 0 << true << receiver;
    QTest::newRow("receiver, short write")
        << "R1.40" << DeviceKind::Receiver << int(Fault::ShortWrite) << 2 << true
        << receiver.left(2);
    QTest::newRow("receiver does not open")
        << "R1.40" << DeviceKind::Receiver << int(Fault::OpenFails) << 0 << false << QByteArray();
    QTest::newRow("headset") << "H1.40" << DeviceKind::Headset << -1 << 0 << true << headset;
    // The headset is judged more strictly: 63 of 64 bytes taken is a failure. The bytes that did
    // arrive are still recorded, hence left(63).
    QTest::newRow("headset, short write")
        << "H1.40" << DeviceKind::Headset << int(Fault::ShortWrite) << 63 << false
        << headset.left(63);
    QTest::newRow("headset does not open")
        << "H1.40" << DeviceKind::Headset << int(Fault::OpenFails) << 0 << false << QByteArray();
}

void TestDeviceProtocol::enterUpdateMode()
{
    QFETCH(QString, device);
    QFETCH(DeviceKind, kind);
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(bool, result);
    QFETCH(QByteArray, written);

    const HidSim::DeviceId id = m_bus->plugDevice(device, QStringLiteral("SN0"));
    QVERIFY(id >= 0);
    const QByteArray path = pathOf(kind);
    // The fault is for a single call, so a second try of the same call would succeed and show up
    // as an extra write or a different result.
    if (fault >= 0) {
        SimulatedBus::sim().addFault(id, interfaceIndex(id, kind),
                                     Fault{Fault::Kind(fault), value, 1});
    }
    SimulatedBus::sim().clearEvents();

    QCOMPARE(m_protocol->enterUpdateMode(idOfKind(kind), path), result);
    QVERIFY(allOpensClosed());
    const QVector<Event> writes = SimulatedBus::sim().events(Event::Write);
    if (written.isEmpty()) {
        QCOMPARE(writes.size(), 0);
    } else {
        // Exactly one write: the command is not repeated after a failure.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().data.toHex(), written.toHex());
    }
}

void TestDeviceProtocol::switchComesBackInUpdateMode_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<DeviceKind>("normal");
    QTest::addColumn<DeviceKind>("update");

    QTest::newRow("receiver") << "R1.40" << DeviceKind::Receiver << DeviceKind::ReceiverDfu;
    QTest::newRow("headset") << "H1.40" << DeviceKind::Headset << DeviceKind::HeadsetDfu;
}

void TestDeviceProtocol::switchComesBackInUpdateMode()
{
    QFETCH(QString, device);
    QFETCH(DeviceKind, normal);
    QFETCH(DeviceKind, update);

    // Another device of the same type with another serial number stays as it is.
    QVERIFY(m_bus->plugDevice(device, QStringLiteral("SN0")) >= 0);
    // SN1 is plugged second and is the one switched, so code that simply took the first device of
    // the type would switch SN0 and fail below.
    QVERIFY(m_bus->plugDevice(device, QStringLiteral("SN1")) >= 0);
    const IoDeviceInfoList before =
        m_bus->scanner->scan().filteredBySerialNumber(QStringLiteral("SN1"));
    QCOMPARE(before.size(), 1);
    // The path comes from the list filtered by serial number; the identity alone would fit both
    // devices.
    QVERIFY(m_protocol->enterUpdateMode(idOfKind(normal), before.first().path(idOfKind(normal))));

    // The device leaves the bus and returns under its update identity with the same serial number,
    // which is what the wait goes by. The 30000 ms are a limit, not a delay.
    QVERIFY(m_protocol->waitForDevice(idOfKind(update), QStringLiteral("SN1"), 30000));
    const IoDeviceInfoList after = m_bus->scanner->scan();
    // SN1 must be there in update mode, must be gone in normal mode, and SN0 must still be in
    // normal mode. The three checks together rule out a switch of the wrong device or of both.
    QCOMPARE(after.filteredByIds({idOfKind(update)})
                 .filteredBySerialNumber(QStringLiteral("SN1"))
                 .size(),
             1);
    QCOMPARE(after.filteredByIds({idOfKind(normal)})
                 .filteredBySerialNumber(QStringLiteral("SN1"))
                 .size(),
             0);
    QCOMPARE(after.filteredByIds({idOfKind(normal)})
                 .filteredBySerialNumber(QStringLiteral("SN0"))
                 .size(),
             1);
}

void TestDeviceProtocol::commands_data()
{
    QTest::addColumn<bool>("pairingEnd"); // false: the post-update command
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<DeviceKind>("kind"); // identity handed to the command
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("fault"); // Fault::Kind on the target, -1 for none
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("device"); // index of the device written to, -1 for none
    QTest::addColumn<DeviceKind>("target");

    // Both lists hold two devices of the wanted type and then one of the other type. The serial
    // numbers follow the position, SN0 to SN2, so SN2 exists but belongs to the wrong type.
    const QStringList receivers{"R1.40", "R1.40", "H1.40"};
    const QStringList headsets{"H1.40", "H1.40", "R1.40"};
    QTest::newRow("pairing end") << true << receivers << DeviceKind::Receiver << "SN1" << -1 << true
                                 << 1 << DeviceKind::ReceiverAux;
    // The update mode identity is accepted as a way to name the type, since the caller may still
    // hold it after an update. The command itself goes to the interface of the normal mode.
    QTest::newRow("pairing end, dfu identity")
        << true << receivers << DeviceKind::ReceiverDfu << "SN0" << -1 << true << 0
        << DeviceKind::ReceiverAux;
    QTest::newRow("pairing end, other serial") << true << receivers << DeviceKind::Receiver << "SN9"
                                               << -1 << false << -1 << DeviceKind::ReceiverAux;
    // The headset SN2 is plugged, so only the type of the identity can make this fail.
    QTest::newRow("pairing end, headset id") << true << receivers << DeviceKind::Headset << "SN2"
                                             << -1 << false << -1 << DeviceKind::ReceiverAux;
    // The serial number fits, but a receiver in update mode does not offer the interface the
    // command goes to.
    QTest::newRow("pairing end, in update mode")
        << true << QStringList{"RU"} << DeviceKind::Receiver << "SN0" << -1 << false << -1
        << DeviceKind::ReceiverAux;
    QTest::newRow("pairing end, does not open")
        << true << receivers << DeviceKind::Receiver << "SN1" << int(Fault::OpenFails) << false
        << -1 << DeviceKind::ReceiverAux;
    QTest::newRow("pairing end, short write")
        << true << receivers << DeviceKind::Receiver << "SN1" << int(Fault::ShortWrite) << false
        << 1 << DeviceKind::ReceiverAux;
    QTest::newRow("post-update") << false << headsets << DeviceKind::Headset << "SN1" << -1 << true
                                 << 1 << DeviceKind::Headset;
    QTest::newRow("post-update, dfu identity") << false << headsets << DeviceKind::HeadsetDfu
                                               << "SN0" << -1 << true << 0 << DeviceKind::Headset;
    QTest::newRow("post-update, receiver id") << false << headsets << DeviceKind::Receiver << "SN2"
                                              << -1 << false << -1 << DeviceKind::Headset;
    // The other way round from the row before: right type, but the serial number is that of the
    // receiver.
    QTest::newRow("post-update, other serial") << false << headsets << DeviceKind::Headset << "SN2"
                                               << -1 << false << -1 << DeviceKind::Headset;
    QTest::newRow("post-update, write fails")
        << false << headsets << DeviceKind::Headset << "SN0" << int(Fault::WriteFails) << false << 0
        << DeviceKind::Headset;
}

void TestDeviceProtocol::commands()
{
    QFETCH(bool, pairingEnd);
    QFETCH(QStringList, devices);
    QFETCH(DeviceKind, kind);
    QFETCH(QString, serial);
    QFETCH(int, fault);
    QFETCH(bool, result);
    QFETCH(int, device);
    QFETCH(DeviceKind, target);

    QVERIFY(m_bus->plug(devices));
    const QVector<HidSim::DeviceId> plugged = SimulatedBus::sim().devices();
    if (fault >= 0) {
        // Drops the "SN" and uses the number as the position in the plugged list. Rows with a
        // fault must therefore name a serial number that is plugged.
        const int faulty = plugged.at(serial.midRef(2).toInt());
        // The 10 is the number of bytes taken in the short write row.
        SimulatedBus::sim().addFault(faulty, interfaceIndex(faulty, target),
                                     Fault{Fault::Kind(fault), 10, 1});
    }
    SimulatedBus::sim().clearEvents();

    const IoDeviceId id = idOfKind(kind);
    QCOMPARE(pairingEnd ? m_protocol->sendPairingEndCommand(id, serial)
                        : m_protocol->sendPostUpdateCommand(id, serial),
             result);
    QVERIFY(allOpensClosed());
    // One enumeration per command, also in the rows where it finds no target or cannot open it.
    QCOMPARE(SimulatedBus::sim().count(Event::Enumerate), 1);
    // The command refreshes the shared list.
    QCOMPARE(m_cache->copy().size(), devices.size());

    const QVector<Event> writes = SimulatedBus::sim().events(Event::Write);
    if (device < 0) {
        // A command that finds no target or cannot open it must not fall back to another device.
        QCOMPARE(writes.size(), 0);
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().device, plugged.at(device));
    // The pairing end command goes to the receiver's aux interface, not to the one the version is
    // read from.
    QCOMPARE(writes.first().interfaceIndex, interfaceIndex(plugged.at(device), target));
    const QByteArray report = pairingEnd ? bytes({0x03, 0xCE, 0x02, 0x22, 0x00})
                                         : bytes({0x00, 0xCE, 0x02, 0x2D, 0x00});
    // Both commands are sent as 64 bytes; in the short write row only the first 10 of them arrive.
    const QByteArray reached = fault == int(Fault::ShortWrite) ? padded(report, 64).left(10)
                                                               : padded(report, 64);
    QCOMPARE(writes.first().data.toHex(), reached.toHex());
}

void TestDeviceProtocol::waitForDevice_data()
{
    QTest::addColumn<IoDeviceId>("id");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("enumerations"); // -1: not checked

    // An identity that can match no device must be refused before the bus is looked at, hence no
    // enumeration and no wait in spite of the 30000 ms. The next row does the same with only the
    // product id missing.
    QTest::newRow("zero identity") << IoDeviceId() << "SN0" << 30000 << false << 0;
    QTest::newRow("no product id")
        << IoDeviceId(kDeviceVendorId, 0, 0xFFA0, 1) << "SN0" << 30000 << false << 0;
    // A device already plugged is found by the first look, so one enumeration is enough.
    QTest::newRow("present") << idOfKind(DeviceKind::Receiver) << "SN0" << 30000 << true << 1;
    QTest::newRow("second interface")
        << idOfKind(DeviceKind::ReceiverAux) << "SN0" << 30000 << true << 1;
    // These two rows wait in vain, so their limit is kept short. How often the bus is looked at
    // meanwhile is left open.
    QTest::newRow("other serial") << idOfKind(DeviceKind::Receiver) << "SN1" << 300 << false << -1;
    QTest::newRow("other mode") << idOfKind(DeviceKind::ReceiverDfu) << "SN0" << 300 << false << -1;
}

void TestDeviceProtocol::waitForDevice()
{
    QFETCH(IoDeviceId, id);
    QFETCH(QString, serial);
    QFETCH(int, timeoutMs);
    QFETCH(bool, result);
    QFETCH(int, enumerations);

    QVERIFY(m_bus->plug({QStringLiteral("R1.40")}));
    SimulatedBus::sim().clearEvents();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_protocol->waitForDevice(id, serial, timeoutMs), result);
    if (enumerations >= 0) {
        QCOMPARE(SimulatedBus::sim().count(Event::Enumerate), enumerations);
    }
    // Picks the two rows that wait in vain. The refused identities also return false, but have an
    // enumeration count and must not wait.
    if (!result && enumerations < 0) {
        QVERIFY(clock.elapsed() >= timeoutMs); // it did wait out its time
    }
}

void TestDeviceProtocol::waitForArrival()
{
    // The device turns up while the wait is under way.
    SimulatedBus* fixture = m_bus.get();
    // The plain pointer stays valid because cleanup() destroys the bus only after the wait below
    // has ended, and the action falls early in that wait.
    SimulatedBus::sim().schedule(
        300, [fixture] { fixture->plugDevice(QStringLiteral("H1.40"), QStringLiteral("SN7")); });
    // The headset is not on the bus when the wait begins, so a single look would miss it; the wait
    // has to notice the arrival.
    QVERIFY(m_protocol->waitForDevice(idOfKind(DeviceKind::Headset), QStringLiteral("SN7"), 30000));
}

QTEST_GUILESS_MAIN(TestDeviceProtocol)
#include "tst_deviceprotocol.moc"
