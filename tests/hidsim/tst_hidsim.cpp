/*
 * Drives hidapi calls against simulated devices and checks both what the caller gets back and what
 * the simulator records. A typical test plugs a DeviceSpec, opens the path the simulator gives for
 * it, reads and writes through the hidapi handle, then compares the results with sim.events() and
 * sim.count(). Device behaviour comes from callbacks in the spec, from sendInput and schedule, or
 * from addFault. The tests share Simulator::instance(), so their exact device and event counts
 * hold only if each one starts with nothing plugged and an empty record.
 */
#include "hidsim/HidSim.h"
#include "tests/support/SimulatorTest.h"

#include <hidapi/hidapi.h>

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace HidSim;

// QTest stores data columns in QVariant, which needs this before faults_data() and faults() can
// pass a Fault::Kind. The macro has to stand at global scope.
Q_DECLARE_METATYPE(HidSim::Fault::Kind)

namespace {

// The interfaces differ only in usage page: two of them get 0xFF00 and 0xFF01, which is how
// enumerationOrderAndFields() tells them apart. A null serial makes the device enumerate with no
// serial pointer at all.
DeviceSpec vendorDevice(quint16 vid, quint16 pid, const QString& serial, int interfaces = 1)
{
    DeviceSpec spec;
    spec.vendorId = vid;
    spec.productId = pid;
    spec.serialNumber = serial;
    spec.manufacturer = QStringLiteral("Maker");
    spec.product = QStringLiteral("Thing");
    spec.releaseNumber = 0x0140;
    for (int i = 0; i < interfaces; ++i) {
        InterfaceSpec is;
        is.usagePage = quint16(0xFF00 + i);
        is.usage = 1;
        spec.interfaces.append(is);
    }
    return spec;
}

// Owns copies of the hid_device_info fields, so an entry stays valid after the hidapi list is
// freed.
struct Entry {
    QByteArray path;
    quint16 vid;
    quint16 pid;
    quint16 usagePage;
    QString serial;
    // Keeps a null serial pointer apart from an empty serial, which the QString alone would not
    // show clearly.
    bool hasSerial;
};

// Zero for vid or pid matches any value, as in hidapi. Each call also adds an Enumerate event to
// the record, so tests that count those events must count the calls to this helper.
QVector<Entry> enumerateAll(quint16 vid = 0, quint16 pid = 0)
{
    QVector<Entry> out;
    hid_device_info* list = hid_enumerate(vid, pid);
    for (hid_device_info* i = list; i; i = i->next) {
        out.append({QByteArray(i->path), i->vendor_id, i->product_id, i->usage_page,
                    i->serial_number ? QString::fromWCharArray(i->serial_number) : QString(),
                    i->serial_number != nullptr});
    }
    hid_free_enumeration(list);
    return out;
}

// An empty return means either a timeout or a failure; *result tells them apart, 0 for the first
// and -1 for the second. The 0xEE fill exposes bytes that the read counts but never wrote.
QByteArray readOne(hid_device* h, int length, int timeoutMs, int* result)
{
    QByteArray buffer(length, '\xEE');
    *result = hid_read_timeout(h, reinterpret_cast<unsigned char*>(buffer.data()), size_t(length),
                               timeoutMs);
    // A failed read gives -1, which is raised to 0 so that the caller gets an empty array.
    return buffer.left(std::max(*result, 0));
}

// The first byte is the report ID, or 0 for none, and it counts in both the length passed and the
// result returned.
int writeBytes(hid_device* h, const QByteArray& bytes)
{
    return hid_write(h, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     size_t(bytes.size()));
}

// Plugs the device and opens its first interface.
hid_device* plugAndOpen(const DeviceSpec& spec, DeviceId* id)
{
    // The id is set before the open is tried, so it is valid even when the returned handle is
    // null. Callers check the handle and close it themselves.
    Simulator& sim = Simulator::instance();
    *id = sim.plug(spec);
    return hid_open_path(sim.path(*id, 0).constData());
}

hid_device* plugAndOpen(DeviceId* id)
{
    return plugAndOpen(vendorDevice(0x1111, 0x0001, QStringLiteral("A")), id);
}

// Plugs a vendor device whose only interface runs on the given link and opens it.
hid_device* plugOnLink(const LinkTiming& link, DeviceId* id)
{
    DeviceSpec spec = vendorDevice(0x1111, 0x0001, QStringLiteral("A"));
    // The link is part of the spec, so it has to be set before the device is plugged.
    spec.interfaces[0].link = link;
    return plugAndOpen(spec, id);
}

} // namespace

// Qt Test runs the private slots in the order declared, and runs a slot once per row when a slot
// of the same name ending in _data exists.
class TestHidSim : public SimulatorTest {
    Q_OBJECT

private slots:
    void enumerationOrderAndFields();
    void writeDeliversExactBytes_data();
    void writeDeliversExactBytes();
    void readReturnsOneReportPerCall();
    void readTimesOutWhenNothingQueued();
    void removalWakesBlockedReader();
    void reenumerationKeepsIdentityOfDevice();
    void faults_data();
    void faults();
    void hostQueueDropsBeyondLimit();
    void linkTimingSpacesReports();
    void linkStartsWhenPlugged();
    void linkChargesPerPacket_data();
    void linkChargesPerPacket();
    void inputArrivesAtFrameBoundaries();
    void lateWriteLosesItsFrames();
    void inputReadyLaterWaitsForItsTime();
    void recordIsBounded();
    void notifications();
    void featureReports();
    void recordOfOpenAndClose();
};

// The third device is plugged at position 0 and so comes first, giving the order c, a, b, hidden.
// With 1 + 2 + 1 + 1 interfaces that makes five entries: c at index 0, a at 1 and 2, b at 3 and
// the hidden one at 4.
void TestHidSim::enumerationOrderAndFields()
{
    Simulator& sim = Simulator::instance();
    const DeviceId a = sim.plug(vendorDevice(0x1111, 0x0001, QStringLiteral("A"), 2));
    const DeviceId b = sim.plug(vendorDevice(0x2222, 0x0002, QString()));
    const DeviceId c = sim.plug(vendorDevice(0x3333, 0x0003, QStringLiteral("C")), 0);
    DeviceSpec hidden = vendorDevice(0x4444, 0x0004, QStringLiteral("D"));
    hidden.interfaces[0].emptyPath = true;
    sim.plug(hidden);

    QCOMPARE(sim.devices().mid(0, 3), (QVector<DeviceId>{c, a, b}));

    const QVector<Entry> all = enumerateAll();
    QCOMPARE(all.size(), 5);
    QCOMPARE(all[0].vid, quint16(0x3333));
    QCOMPARE(all[1].usagePage, quint16(0xFF00));
    QCOMPARE(all[2].usagePage, quint16(0xFF01));
    QCOMPARE(all[1].path, sim.path(a, 0));
    QCOMPARE(all[2].path, sim.path(a, 1));
    QVERIFY(all[1].path != all[2].path);
    QCOMPARE(all[1].serial, QStringLiteral("A"));
    QVERIFY(!all[3].hasSerial);
    QVERIFY(all[4].path.isEmpty());

    QCOMPARE(enumerateAll(0x1111, 0).size(), 2);
    QCOMPARE(enumerateAll(0x1111, 0x0002).size(), 0);
    // The three calls so far count, including the one that matched nothing. An Enumerate event's
    // result is the number of entries returned, five for the first call.
    QCOMPARE(sim.count(Event::Enumerate), 3);
    QCOMPARE(sim.events(Event::Enumerate).first().result, 5);

    sim.unplug(c);
    QCOMPARE(enumerateAll().first().vid, quint16(0x1111));
    sim.reset();
    // An empty system yields a null list, and the reason is read through hid_error(nullptr)
    // because no handle exists. The error has to be read before another hidapi call can replace
    // it.
    QVERIFY(hid_enumerate(0, 0) == nullptr);
    QCOMPARE(QString::fromWCharArray(hid_error(nullptr)),
             QStringLiteral("No HID devices found in the system."));
}

void TestHidSim::writeDeliversExactBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");

    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and be empty.
    QTest::newRow("short report stays short") << QByteArray("\x00\x01\x02", 3) << 3;
    QTest::newRow("long report") << QByteArray(65, '\x07') << 65;
    QTest::newRow("one byte is refused") << QByteArray("\x00", 1) << -1;
    QTest::newRow("too long is refused") << QByteArray(4097, '\x01') << -1;
}

void TestHidSim::writeDeliversExactBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);

    QVector<QByteArray> seen;
    DeviceSpec spec = vendorDevice(0x1111, 0x0001, QStringLiteral("A"));
    // The callback keeps a reference to seen, so seen must outlive every write made to this
    // device.
    spec.interfaces[0].onWrite = [&seen](Port&, const QByteArray& report) { seen.append(report); };
    const DeviceId id = Simulator::instance().plug(spec);

    hid_device* h = hid_open_path(Simulator::instance().path(id, 0).constData());
    QVERIFY(h);
    QCOMPARE(writeBytes(h, bytes), result);
    // An accepted report must reach the device and the record unchanged, with no padding. A
    // refused one must not reach the callback. value(0) yields a default event when none was
    // recorded, so a missing event fails the comparison instead of indexing out of range.
    if (result > 0) {
        QCOMPARE(seen, QVector<QByteArray>{bytes});
        QCOMPARE(Simulator::instance().events(Event::Write, id, 0).value(0).data, bytes);
    } else {
        QVERIFY(seen.isEmpty());
    }
    hid_close(h);
}

void TestHidSim::readReturnsOneReportPerCall()
{
    Simulator& sim = Simulator::instance();
    DeviceSpec spec = vendorDevice(0x1111, 0x0001, QStringLiteral("A"));
    // Answers each output report with an input report that echoes it.
    spec.interfaces[0].onWrite = [](Port& port, const QByteArray& report) {
        port.sendInput(report);
    };
    DeviceId id = 0;
    hid_device* h = plugAndOpen(spec, &id);
    QVERIFY(h);

    // Both answers are queued before the first read. A 64-byte read then returns 3 bytes, not 5,
    // which shows that reports are never joined.
    QCOMPARE(writeBytes(h, QByteArray("\x01\xAA\xBB", 3)), 3);
    QCOMPARE(writeBytes(h, QByteArray("\x02\xCC", 2)), 2);

    int result = 0;
    QCOMPARE(readOne(h, 64, 1000, &result), QByteArray("\x01\xAA\xBB", 3));
    QCOMPARE(result, 3);
    // A buffer shorter than the report gets its head; the rest of that report is gone.
    QCOMPARE(readOne(h, 1, 1000, &result), QByteArray("\x02", 1));
    // A timeout of 0 polls. The 0 result proves that the cut byte 0xCC was not kept for a later
    // read.
    QCOMPARE(readOne(h, 64, 0, &result), QByteArray());
    QCOMPARE(result, 0);

    // Every open handle gets its own copy.
    hid_device* second = hid_open_path(sim.path(id, 0).constData());
    QVERIFY(second);
    // Sent after the second open, so both handles exist when the report arrives.
    sim.sendInput(id, 0, QByteArray("\x05\x06", 2));
    QCOMPARE(readOne(h, 8, 1000, &result), QByteArray("\x05\x06", 2));
    QCOMPARE(readOne(second, 8, 1000, &result), QByteArray("\x05\x06", 2));
    hid_close(second);

    // Non-blocking hid_read returns 0 at once; blocking hid_read waits for the report.
    QCOMPARE(hid_set_nonblocking(h, 1), 0);
    unsigned char byte[4] = {};
    QCOMPARE(hid_read(h, byte, sizeof byte), 0);
    QCOMPARE(hid_set_nonblocking(h, 0), 0);
    // The delay is meant to let hid_read start waiting first. If the report comes earlier it is
    // simply queued, and the read still returns 2.
    sim.schedule(50, [&sim, id] { sim.sendInput(id, 0, QByteArray("\x09\x09", 2)); });
    QCOMPARE(hid_read(h, byte, sizeof byte), 2);
    QCOMPARE(byte[0], 0x09);
    hid_close(h);
}

void TestHidSim::readTimesOutWhenNothingQueued()
{
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugAndOpen(&id);
    QVERIFY(h);

    QElapsedTimer timer;
    timer.start();
    // Starts at -2, which is neither a byte count, a timeout (0) nor a failure (-1), so a result
    // that was never set cannot pass.
    int result = -2;
    readOne(h, 8, 200, &result);
    QCOMPARE(result, 0);
    // Allows 10 ms below the requested 200 for differences between the two clocks and rounding to
    // whole milliseconds.
    QVERIFY2(timer.elapsed() >= 190, "the read returned before its timeout");
    QCOMPARE(sim.count(Event::ReadTimeout, id, 0), 1);

    // A report that arrives while the reader waits ends the wait with that report.
    sim.schedule(100, [&sim, id] { sim.sendInput(id, 0, QByteArray("\x01\x02", 2)); });
    QCOMPARE(readOne(h, 8, 30000, &result), QByteArray("\x01\x02", 2));
    hid_close(h);
}

void TestHidSim::removalWakesBlockedReader()
{
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugAndOpen(&id);
    QVERIFY(h);

    std::atomic<int> result{-2};
    // The read has a timeout of -1 and no report is ever sent, so only the removal can end it.
    std::thread reader([h, &result] {
        unsigned char buffer[8];
        result = hid_read_timeout(h, buffer, sizeof buffer, -1);
    });
    QTRY_VERIFY_WITH_TIMEOUT(sim.count(Event::Open, id) == 1, 5000);
    std::thread([&sim, id] { sim.unplug(id); }).join();
    // The join must follow the unplug; before it, this thread would wait forever on a read that
    // nothing ends. After the join the result is final.
    reader.join();
    QCOMPARE(result.load(), -1);
    // The handle outlives its device: writes fail and hid_error explains why, but the handle still
    // has to be closed.
    QCOMPARE(writeBytes(h, QByteArray("\x00\x01", 2)), -1);
    QVERIFY(!QString::fromWCharArray(hid_error(h)).isEmpty());
    QCOMPARE(QString::fromWCharArray(hid_error(h)) == QStringLiteral("Success"), false);
    hid_close(h);
    QVERIFY(hid_open_path(sim.path(id, 0).constData()) == nullptr);
}

// The DeviceId survives a re-enumeration, while the path changes and the product ID follows the
// new spec. Handles and paths from before must stop working.
void TestHidSim::reenumerationKeepsIdentityOfDevice()
{
    Simulator& sim = Simulator::instance();
    const DeviceId id = sim.plug(vendorDevice(0x1111, 0x0001, QStringLiteral("SN1")));
    const QByteArray oldPath = sim.path(id, 0);
    hid_device* h = hid_open_path(oldPath.constData());
    QVERIFY(h);

    sim.reenumerate(id, vendorDevice(0x1111, 0x0009, QStringLiteral("SN1")), 100);
    // These checks look at the gap while the device is away, so they must run before the comeback
    // that reenumerate() was given a delay of 100 for.
    QVERIFY(!sim.isPlugged(id));
    QVERIFY(enumerateAll().isEmpty());
    unsigned char buffer[4];
    QCOMPARE(hid_read_timeout(h, buffer, sizeof buffer, 0), -1);
    hid_close(h);

    QTRY_VERIFY_WITH_TIMEOUT(sim.isPlugged(id), 10000);
    const QVector<Entry> after = enumerateAll();
    QCOMPARE(after.size(), 1);
    QCOMPARE(after[0].pid, quint16(0x0009));
    QCOMPARE(after[0].serial, QStringLiteral("SN1"));
    QVERIFY(after[0].path != oldPath);
    QVERIFY(hid_open_path(oldPath.constData()) == nullptr);

    // A device that is pulled while it is away does not come back.
    sim.reenumerate(id, vendorDevice(0x1111, 0x0001, QStringLiteral("SN1")), 50);
    sim.unplug(id);
    // Scheduled work runs in time order, so once this has run the comeback was due.
    std::atomic<int> seen{-1};
    // seen has three states: -1 until this runs, then 0 for absent or 1 for plugged. The delay of
    // 300 puts it well after the comeback set for 50.
    sim.schedule(300, [&] { seen = sim.isPlugged(id) ? 1 : 0; });
    QTRY_VERIFY_WITH_TIMEOUT(seen.load() >= 0, 10000);
    QCOMPARE(seen.load(), 0);
    // The first plug and the one completed comeback make two. The comeback cancelled by unplug()
    // must add no third event.
    QCOMPARE(sim.count(Event::Plug, id), 2);
}

// The meaning of value depends on the kind: bytes accepted for ShortWrite, length returned for
// ReadLength, and 0 where it plays no part. A read result of 4 is the device's full answer. Rows
// with openResult 0 end before any write or read, so their zeros in those columns are not
// compared.
void TestHidSim::faults_data()
{
    QTest::addColumn<Fault::Kind>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("openResult"); // 1 handle, 0 none
    QTest::addColumn<int>("writeResult");
    QTest::addColumn<int>("readResult");
    QTest::addColumn<bool>("stillPlugged");

    QTest::newRow("open fails") << Fault::OpenFails << 0 << 0 << 0 << 0 << true;
    QTest::newRow("vanish on open") << Fault::VanishOnOpen << 0 << 0 << 0 << 0 << false;
    QTest::newRow("short write") << Fault::ShortWrite << 2 << 1 << 2 << 4 << true;
    QTest::newRow("write fails") << Fault::WriteFails << 0 << 1 << -1 << 4 << true;
    QTest::newRow("read times out") << Fault::ReadTimeout << 0 << 1 << 4 << 0 << true;
    QTest::newRow("read cut") << Fault::ReadLength << 2 << 1 << 4 << 2 << true;
    QTest::newRow("read padded") << Fault::ReadLength << 7 << 1 << 4 << 7 << true;
}

void TestHidSim::faults()
{
    QFETCH(Fault::Kind, kind);
    QFETCH(int, value);
    QFETCH(int, openResult);
    QFETCH(int, writeResult);
    QFETCH(int, readResult);
    QFETCH(bool, stillPlugged);

    Simulator& sim = Simulator::instance();
    DeviceSpec spec = vendorDevice(0x1111, 0x0001, QStringLiteral("A"));
    spec.interfaces[0].onWrite = [](Port& port, const QByteArray&) {
        port.sendInput(QByteArray("\x01\x02\x03\x04", 4));
    };
    const DeviceId id = sim.plug(spec);
    // Added before the open because two of the kinds act on it. The final 1 limits the fault to
    // one call, which is why a second open or a second read succeeds.
    sim.addFault(id, 0, Fault{kind, value, 1});

    hid_device* h = hid_open_path(sim.path(id, 0).constData());
    QCOMPARE(h != nullptr, openResult == 1);
    QCOMPARE(sim.isPlugged(id), stillPlugged);
    if (!h) {
        // A refused open and a device that vanishes during the open both leave exactly one
        // OpenFailed event; only the plugged state tells them apart.
        QCOMPARE(sim.count(Event::OpenFailed, id), 1);
        if (stillPlugged) {
            // The fault was for one call only.
            h = hid_open_path(sim.path(id, 0).constData());
            QVERIFY(h);
            hid_close(h);
        }
        return;
    }
    QCOMPARE(writeBytes(h, QByteArray("\x00\x11\x22\x33", 4)), writeResult);
    // A failed write does not trigger the device's answer, so the same four bytes are sent by hand
    // and the read below has something to return.
    if (writeResult < 0) {
        sim.sendInput(id, 0, QByteArray("\x01\x02\x03\x04", 4));
    }
    int result = -2;
    const QByteArray got = readOne(h, 16, 200, &result);
    QCOMPARE(result, readResult);
    if (kind == Fault::ReadLength) {
        // Cutting this seven-byte pattern to value covers both rows: 2 gives 01 02, and 7 gives
        // the four real bytes followed by three zeros. Padding left unwritten would show as 0xEE
        // from readOne().
        QCOMPARE(got, QByteArray("\x01\x02\x03\x04\x00\x00\x00", 7).left(value));
    }
    if (kind == Fault::ShortWrite) {
        // The record holds only what the device took, two of the four bytes offered.
        QCOMPARE(sim.events(Event::Write, id, 0).value(0).data, QByteArray("\x00\x11", 2));
    }
    if (kind == Fault::ReadTimeout) {
        // The report stayed queued through the faulty read.
        QCOMPARE(readOne(h, 16, 1000, &result).size(), 4);
    }
    hid_close(h);
}

void TestHidSim::hostQueueDropsBeyondLimit()
{
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugAndOpen(&id);
    QVERIFY(h);
    // Nothing is read while 70 reports arrive. The queue keeps 64 of them, so 70 - 64 = 6 are
    // dropped.
    for (int i = 0; i < 70; ++i) {
        sim.sendInput(id, 0, QByteArray(1, char(i)) + QByteArray(1, '\0'));
    }
    QCOMPARE(sim.count(Event::InputDropped, id, 0), 6);
    int result = 0;
    QByteArray last;
    for (int i = 0; i < 64; ++i) {
        last = readOne(h, 2, 0, &result);
    }
    // The last report kept is number 63, so a full queue refuses new reports. Discarding the
    // oldest instead would leave number 69 here.
    QCOMPARE(last.at(0), char(63));
    readOne(h, 2, 0, &result);
    QCOMPARE(result, 0);
    hid_close(h);
}

void TestHidSim::linkTimingSpacesReports()
{
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugOnLink(LinkTiming{1000, 1000}, &id);
    QVERIFY(h);

    // Each report fits in one 64-byte packet, so each costs a single frame of 1000 microseconds.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(writeBytes(h, QByteArray(1, char(i)) + QByteArray(63, '\0')), 64);
    }
    for (int i = 0; i < 5; ++i) {
        sim.sendInput(id, 0, QByteArray(1, char(i)) + QByteArray(62, '\0'));
    }
    for (int i = 0; i < 5; ++i) {
        int result = 0;
        QCOMPARE(readOne(h, 63, 5000, &result).at(0), char(i));
    }
    const QVector<Event> writes = sim.events(Event::Write, id, 0);
    const QVector<Event> reads = sim.events(Event::Read, id, 0);
    QCOMPARE(writes.size(), 5);
    QCOMPARE(reads.size(), 5);
    // Writes are compared with their neighbours, but reads are measured from the last write: read
    // 4 must come at least 4000 microseconds after it. A reader that wakes late may find several
    // reports waiting and take them in quick succession, so the gap between two reads proves
    // nothing.
    for (int i = 1; i < 5; ++i) {
        QCOMPARE(writes[i].data.at(0), char(i));
        QVERIFY2(writes[i].timeUs - writes[i - 1].timeUs >= 1000, "two output reports within 1 ms");
        // The reports were sent after the last write, all at once.
        QVERIFY2(reads[i].timeUs - writes[4].timeUs >= i * 1000,
                 "input reports faster than the link");
    }
    hid_close(h);
}

// A device plugged in long after the simulator started gets no catch-up allowance for the time
// before it came: its first reports are spaced by the link like any others.
void TestHidSim::linkStartsWhenPlugged()
{
    Simulator& sim = Simulator::instance();
    // Half a second is long compared with ordinary scheduling delays, so a missing wait stands out
    // clearly.
    constexpr int kIntervalUs = 500000;
    const qint64 pluggedUs = sim.nowUs();
    DeviceId id = 0;
    // Only the first interval is set, and it is the one that writes wait for.
    hid_device* h = plugOnLink(LinkTiming{kIntervalUs, 0}, &id);
    QVERIFY(h);
    QCOMPARE(writeBytes(h, QByteArray(1, '\0') + QByteArray(8, 'a')), 9);
    const qint64 firstDoneUs = sim.nowUs();
    QCOMPARE(writeBytes(h, QByteArray(1, '\0') + QByteArray(8, 'b')), 9);
    const qint64 secondDoneUs = sim.nowUs();
    const QVector<Event> writes = sim.events(Event::Write, id, 0);
    QCOMPARE(writes.size(), 2);
    QVERIFY2(writes[0].timeUs >= pluggedUs, "a report taken before the device was plugged in");
    // The clock is read after the first write returns, which can be a little after its frame
    // began, so the measured wait may fall short of the interval. The bound is therefore 450000 of
    // the 500000 microseconds.
    QVERIFY2(secondDoneUs - firstDoneUs >= kIntervalUs * 9 / 10,
             "the second report did not wait for the next frame");
    hid_close(h);
}

// The frame count is the number of bytes sent divided by 64, rounded up. Report ID 2 with 64 bytes
// sends 65 and takes 2 frames; a leading 0 with 129 bytes sends 129 and takes 3.
void TestHidSim::linkChargesPerPacket_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("frames");
    // hidapi's leading 0 stands for "no report ID" and is not sent; a real report ID is.
    QTest::newRow("64 bytes after the 0") << (QByteArray(1, '\0') + QByteArray(64, 'a')) << 1;
    QTest::newRow("report ID and 63 bytes") << (QByteArray(1, '\x02') + QByteArray(63, 'a')) << 1;
    QTest::newRow("report ID and 64 bytes") << (QByteArray(1, '\x02') + QByteArray(64, 'a')) << 2;
    QTest::newRow("128 bytes after the 0") << (QByteArray(1, '\0') + QByteArray(128, 'a')) << 2;
    QTest::newRow("129 bytes after the 0") << (QByteArray(1, '\0') + QByteArray(129, 'a')) << 3;
    QTest::newRow("3 bytes") << QByteArray("\x02\x01\x00", 3) << 1;
}

void TestHidSim::linkChargesPerPacket()
{
    QFETCH(QByteArray, report);
    QFETCH(int, frames);
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugOnLink(LinkTiming{1000, 1000}, &id);
    QVERIFY(h);
    // The result counts the whole buffer, including a leading 0 that is not sent.
    QCOMPARE(writeBytes(h, report), report.size());
    const qint64 secondCalledUs = sim.nowUs();
    QCOMPARE(writeBytes(h, QByteArray(1, '\0') + QByteArray(64, 'b')), 65);
    const QVector<Event> writes = sim.events(Event::Write, id, 0);
    QCOMPARE(writes.size(), 2);
    // Each starts at a frame boundary; the second waits for every frame of the first, and for no
    // more unless it was called after they began (a loaded machine).
    QCOMPARE(writes[0].timeUs % 1000, 0);
    // The distance between the two starts is the cost of the first report, so a three-frame row
    // needs at least 3000 microseconds here.
    const qint64 gap = writes[1].timeUs - writes[0].timeUs;
    QVERIFY2(gap >= qint64(frames) * 1000, qPrintable(QString::number(gap)));
    if (gap > qint64(frames) * 1000)
        QVERIFY2(writes[1].timeUs >= secondCalledUs, "a write that came in time lost a frame");
    hid_close(h);
}

void TestHidSim::inputArrivesAtFrameBoundaries()
{
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugOnLink(LinkTiming{1000, 1000}, &id);
    QVERIFY(h);
    // Sent between two boundaries: a 128-byte report, then a 64-byte one behind it.
    while (sim.nowUs() % 1000 < 200 || sim.nowUs() % 1000 > 700) {
        // Waits for a moment 200 to 700 microseconds into a frame. That keeps sentUs and both
        // sends away from the boundaries, so they normally share one frame.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const qint64 sentUs = sim.nowUs();
    sim.sendInput(id, 0, QByteArray(128, 'a'));
    sim.sendInput(id, 0, QByteArray(64, 'b'));
    // Rounds up to the next boundary: a send at 12345 gives 13000.
    const qint64 firstFrame = (sentUs / 1000 + 1) * 1000;
    int result = 0;
    QCOMPARE(readOne(h, 128, 5000, &result).size(), 128);
    QVERIFY2(sim.nowUs() >= firstFrame, "an input report before the next frame boundary");
    QCOMPARE(readOne(h, 128, 5000, &result).size(), 64);
    // The 128-byte report takes two frames. With firstFrame at 13000, the 64-byte one may not
    // arrive before 15000.
    QVERIFY2(sim.nowUs() >= firstFrame + 2000,
             "the second report did not wait for the first one's two frames");
    hid_close(h);
}

// A write is synchronous, as hidraw's is: a host thread that comes back late has lost the frames
// it missed, and its report takes the next frame from the time it called.
void TestHidSim::lateWriteLosesItsFrames()
{
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugOnLink(LinkTiming{1000, 1000}, &id);
    QVERIFY(h);
    const QByteArray report = QByteArray(1, '\0') + QByteArray(64, 'a');
    QCOMPARE(writeBytes(h, report), 65);
    // Lets about three 1000-microsecond frames pass unused, which the next write must not be able
    // to claim.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const qint64 calledUs = sim.nowUs();
    QCOMPARE(writeBytes(h, report), 65);
    const QVector<Event> writes = sim.events(Event::Write, id, 0);
    QCOMPARE(writes.size(), 2);
    QVERIFY2(writes[1].timeUs >= calledUs, "a late write was sent in a frame that had gone by");
    // The first report started before the 3 ms sleep, so the second start must be at least 3000
    // microseconds later. With a first start at 5000 and a call at 8300, the next frame is 9000.
    QVERIFY(writes[1].timeUs - writes[0].timeUs >= 3000);
    QCOMPARE(writes[1].timeUs % 1000, 0);
    hid_close(h);
}

// A device's answer given a time of its own reaches the host at the first frame after it, and
// answers keep their order on the link.
void TestHidSim::inputReadyLaterWaitsForItsTime()
{
    Simulator& sim = Simulator::instance();
    DeviceId id = 0;
    hid_device* h = plugOnLink(LinkTiming{1000, 1000}, &id);
    QVERIFY(h);
    // An absolute time on the simulator's clock, 20 ms ahead, not a delay.
    const qint64 readyUs = sim.nowUs() + 20000;
    sim.sendInput(id, 0, QByteArray(64, 'a'), readyUs);
    // This report has no ready time of its own, yet it must wait behind the first. The poll that
    // follows finds nothing, which shows it did not overtake, provided the poll runs within those
    // 20 ms.
    sim.sendInput(id, 0, QByteArray(64, 'b'));
    int result = 0;
    QCOMPARE(readOne(h, 64, 0, &result).size(), 0);
    QCOMPARE(readOne(h, 64, 5000, &result).at(0), 'a');
    QVERIFY2(sim.nowUs() >= readyUs, "an answer before the device had it ready");
    QCOMPARE(readOne(h, 64, 5000, &result).at(0), 'b');
    hid_close(h);
}

void TestHidSim::recordIsBounded()
{
    Simulator& sim = Simulator::instance();
    sim.setRecordLimit(3);
    for (int i = 0; i < 5; ++i) {
        // Nothing is plugged, so each enumeration returns null and the free call has to accept
        // that. The calls are still recorded.
        hid_free_enumeration(hid_enumerate(0x1111, quint16(i)));
    }
    const QVector<Event> kept = sim.events();
    sim.setRecordLimit(0);
    hid_free_enumeration(hid_enumerate(0, 0));
    const int none = sim.events().size();
    // The limit is restored before the comparisons because a failing QCOMPARE leaves the function
    // at once, and the shared simulator would then keep a limit of 0.
    sim.setRecordLimit(Simulator::kDefaultRecordLimit);
    QCOMPARE(kept.size(), 3);
    // The last ones, in order.
    QCOMPARE(kept.last().type, Event::Enumerate);
    QCOMPARE(none, 0);
}

void TestHidSim::notifications()
{
    Simulator& sim = Simulator::instance();
    std::atomic<int> heard{0};
    // The listener holds a reference to heard, so it has to be removed before the function ends.
    // Tokens are never negative; -1 means that no listener could be added.
    const int token = sim.addNotificationListener([&] { ++heard; });
    QVERIFY(token >= 0);
    // One per interface, as udev gives one per hidraw node.
    const DeviceId id = sim.plug(vendorDevice(0x1111, 0x0001, QStringLiteral("A"), 3));
    // The count is compared straight after plug(), so the listener must have been called by the
    // time plug() returns. The same holds for unplug() below, which adds one call per interface.
    QCOMPARE(heard.load(), 3);
    sim.unplug(id);
    QCOMPARE(heard.load(), 6);
    sim.setNotificationsLost(true);
    sim.plug(vendorDevice(0x1111, 0x0002, QStringLiteral("B"), 2));
    QCOMPARE(heard.load(), 6);
    // The listener is removed before lost notifications are turned off again. The silence on the
    // next plug is then due to the removal and not to the setting.
    sim.removeNotificationListener(token);
    sim.setNotificationsLost(false);
    sim.plug(vendorDevice(0x1111, 0x0003, QStringLiteral("C"), 2));
    QCOMPARE(heard.load(), 6);
    sim.setNotificationsAvailable(false);
    QCOMPARE(sim.addNotificationListener([] {}), -1);
    // reset() brings them back.
    sim.reset();
    const int again = sim.addNotificationListener([] {});
    QVERIFY(again >= 0);
    sim.removeNotificationListener(again);
}

void TestHidSim::featureReports()
{
    Simulator& sim = Simulator::instance();
    DeviceSpec spec = vendorDevice(0x1111, 0x0001, QStringLiteral("A"));
    // The first byte of the request selects the report. An empty array means the device has no
    // such report, and the caller sees -1.
    spec.interfaces[0].onGetFeature = [](Port&, const QByteArray& request) {
        return request.at(0) == 3 ? QByteArray("\x03\x10\x20", 3) : QByteArray();
    };
    DeviceId id = 0;
    hid_device* h = plugAndOpen(spec, &id);
    QVERIFY(h);
    unsigned char buffer[8] = {3};
    QCOMPARE(hid_get_feature_report(h, buffer, sizeof buffer), 3);
    QCOMPARE(buffer[2], 0x20);
    buffer[0] = 4;
    QCOMPARE(hid_get_feature_report(h, buffer, sizeof buffer), -1);
    // The spec sets no callback for sent features, yet the call succeeds in full and is recorded.
    QCOMPARE(hid_send_feature_report(h, buffer, 4), 4);
    QCOMPARE(sim.events(Event::SendFeature, id, 0).value(0).data.size(), 4);

    // The size counts wide characters including the terminator, so three of them hold "Ma" and the
    // closing zero from "Maker".
    wchar_t text[3];
    QCOMPARE(hid_get_manufacturer_string(h, text, 3), 0);
    QCOMPARE(QString::fromWCharArray(text), QStringLiteral("Ma"));
    // The info belongs to the handle, so it is read before hid_close().
    QCOMPARE(hid_get_device_info(h)->release_number, quint16(0x0140));
    hid_close(h);
}

void TestHidSim::recordOfOpenAndClose()
{
    Simulator& sim = Simulator::instance();
    const DeviceId id = sim.plug(vendorDevice(0x1111, 0x0001, QStringLiteral("A"), 2));
    QVERIFY(hid_open_path("no/such/path") == nullptr);
    QVERIFY(hid_open_path("") == nullptr);
    hid_device* h = hid_open_path(sim.path(id, 1).constData());
    QVERIFY(h);
    hid_close(h);
    // hid_open() enumerates to find a matching path and then opens it, so it records an Enumerate
    // before the Open. With serial "B" nothing matches, so only the Enumerate is recorded, with no
    // OpenFailed.
    hid_device* byId = hid_open(0x1111, 0x0001, L"A");
    QVERIFY(byId);
    hid_close(byId);
    QVERIFY(hid_open(0x1111, 0x0001, L"B") == nullptr);

    QVector<Event::Type> types;
    for (const Event& e : sim.events()) {
        types.append(e.type);
    }
    // Compares the whole record from the first plug, so one extra or missing event anywhere in the
    // test breaks it.
    QCOMPARE(types,
             (QVector<Event::Type>{Event::Plug, Event::OpenFailed, Event::OpenFailed, Event::Open,
                                   Event::Close, Event::Enumerate, Event::Open, Event::Close,
                                   Event::Enumerate}));
    QCOMPARE(sim.events(Event::Open).value(0).interfaceIndex, 1);
    QCOMPARE(sim.events(Event::OpenFailed).value(0).path, QByteArray("no/such/path"));

    sim.setInitFails(true);
    QCOMPARE(hid_init(), -1);
    // reset() clears both the forced failure and the record. The first Init event found afterwards
    // is therefore the successful call, not the earlier -1.
    sim.reset();
    QCOMPARE(hid_init(), 0);
    QCOMPARE(sim.events(Event::Init).value(0).result, 0);
}

// Creates a QCoreApplication, so no display is needed. The moc include that follows is required
// because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestHidSim)
#include "tst_hidsim.moc"
