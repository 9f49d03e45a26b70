/*
 * Drives Io::HIDDevice against the simulated bus and checks three things about its calls: the
 * value returned, the status left behind and how often statusChanged fired. Most cases build a
 * one-interface device with specOf, plug it in, and give the resulting path to an HIDDevice;
 * faults and handlers on the simulated side decide how a transfer ends. CountingContext stands in
 * for the real context where a case has to see the locking. The simulator is one shared instance
 * and its event counts are compared exactly, so a case relies on starting with a clean one.
 */
#include "hidsim/HidSim.h"
#include "io/HIDDevice.h"
#include "io/IoContext.h"
#include "io/KnownDevices.h"
#include "tests/support/SimulatorTest.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <future>

using namespace HidSim;

// Needed for the enum columns of the data-driven cases and for QFETCH to read them back.
Q_DECLARE_METATYPE(IoStatus)
Q_DECLARE_METATYPE(DeviceKind)

namespace {

// Counts the acquisitions it hands out.
class CountingContext : public Io::IIoContext {
public:
    // The flag changes just what isInitialized() reports; the inner context stays a real one, so
    // locking works even with false.
    explicit CountingContext(bool initialized = true)
        : m_initialized(initialized)
    {
    }
    bool isInitialized() const override { return m_initialized; }
    IoLock lock() override
    {
        ++locks;
        return m_inner.lock();
    }
    // Not counted, so a probe through freeForOtherThread() leaves the numbers the cases compare
    // unchanged.
    IoLock tryLock() override { return m_inner.tryLock(); }
    bool freeForOtherThread()
    {
        // The attempt runs on a thread of its own because the question is whether another thread
        // is shut out, which the calling thread cannot find out by trying itself. The lock is a
        // temporary, given up before the answer comes back.
        return std::async(std::launch::async, [this] { return bool(m_inner.tryLock()); }).get();
    }

    std::atomic<int> locks{0};

private:
    Io::IoContext m_inner;
    bool m_initialized;
};

// Copies all four parts of the kind's id into the spec, so the plugged device matches
// idOfKind(kind). The single interface has index 0; a case that needs a handler sets it on
// interfaces[0] before plugging.
DeviceSpec specOf(DeviceKind kind, const QString& serial = QStringLiteral("SN1"))
{
    const IoDeviceId id = idOfKind(kind);
    DeviceSpec spec;
    spec.vendorId = id.vendorId();
    spec.productId = id.productId();
    spec.serialNumber = serial;
    InterfaceSpec is;
    is.usagePage = id.usagePage();
    is.usage = id.usage();
    spec.interfaces.append(is);
    return spec;
}

// The length is passed explicitly because the reports contain zero bytes, at which a plain C
// string would end.
QByteArray bytes(const char* data, int n)
{
    return QByteArray(data, n);
}

} // namespace

class TestHIDDevice : public SimulatorTest {
    Q_OBJECT

private slots:
    void closedDeviceTouchesNothing();
    void openAndClose();
    void failedOpen();
    void transferStatus_data();
    void transferStatus();
    void failureThenSuccessRestoresOk();
    void padding_data();
    void padding();
    void validity_data();
    void validity();
    void destructionClosesUnderLock();
    void statusChangedInsideLock();
};

void TestHIDDevice::closedDeviceTouchesNothing()
{
    const auto context = std::make_shared<CountingContext>();
    // A real device is plugged in so that a write slipping through would show up in the
    // simulator's events.
    Simulator::instance().plug(specOf(DeviceKind::Headset));
    Io::HIDDevice device(context, idOfKind(DeviceKind::Headset), "unused");
    QSignalSpy spy(&device, &Io::IIoDevice::statusChanged);
    unsigned char buffer[64] = {};

    QCOMPARE(device.sendFeatureReport(buffer, 2), -1);
    QCOMPARE(device.getFeatureReport(buffer, 2), -1);
    QCOMPARE(device.read(buffer, sizeof buffer, 10), -1);
    QCOMPARE(device.write(buffer, 3), -1);
    QCOMPARE(device.skipInput(63), -1);
    QCOMPARE(device.setNonBlocking(true), false);
    QCOMPARE(device.close(), false);
    // Calls on a device that is not open fail by their return value alone: the status stays Ok, no
    // signal is sent and the context is not locked.
    QCOMPARE(device.status(), IoStatus::Ok);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(context->locks.load(), 0);
    QVERIFY(Simulator::instance().events(Event::Write).isEmpty());
}

void TestHIDDevice::openAndClose()
{
    Simulator& sim = Simulator::instance();
    const DeviceId id = sim.plug(specOf(DeviceKind::Headset));
    Io::HIDDevice device(std::make_shared<Io::IoContext>(), idOfKind(DeviceKind::Headset),
                         sim.path(id, 0));
    QSignalSpy spy(&device, &Io::IIoDevice::statusChanged);

    QVERIFY(device.open());
    QVERIFY(device.isOpen());
    // Opening an open device is refused before it reaches the bus, which is why the open count
    // stays at 1; closing twice works the same way.
    QVERIFY(!device.open());
    QCOMPARE(sim.count(Event::Open), 1);
    QVERIFY(device.close());
    QVERIFY(!device.isOpen());
    QVERIFY(!device.close());
    QCOMPARE(sim.count(Event::Close), 1);
    QVERIFY(device.open());
    QCOMPARE(sim.count(Event::Open), 2);
    QCOMPARE(spy.count(), 0);
}

void TestHIDDevice::failedOpen()
{
    Simulator& sim = Simulator::instance();
    const DeviceId id = sim.plug(specOf(DeviceKind::Headset));
    // The last number is how many opens the fault spoils: the first two fail and the third
    // succeeds.
    sim.addFault(id, 0, Fault{Fault::OpenFails, 0, 2});
    Io::HIDDevice device(std::make_shared<Io::IoContext>(), idOfKind(DeviceKind::Headset),
                         sim.path(id, 0));
    QSignalSpy spy(&device, &Io::IIoDevice::statusChanged);

    QVERIFY(!device.open());
    QCOMPARE(device.status(), IoStatus::OpenFailed);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!device.open());
    // The signal marks a change of status, not a failure: Ok to OpenFailed is the first, the
    // repeated failure adds none, and the return to Ok is the second.
    QCOMPARE(spy.count(), 1);
    QVERIFY(!device.isOpen());
    QVERIFY(device.open());
    QCOMPARE(device.status(), IoStatus::Ok);
    QCOMPARE(spy.count(), 2);

    // An empty path simply fails.
    Io::HIDDevice nowhere(std::make_shared<Io::IoContext>(), idOfKind(DeviceKind::Headset),
                          QByteArray());
    QVERIFY(!nowhere.open());
    QCOMPARE(nowhere.status(), IoStatus::OpenFailed);
}

namespace {
// Selects the branch in transferStatus(); a new value needs a branch there and a row in
// transferStatus_data().
enum class Op {
    Read,
    ReadTimeout,
    Write,
    WriteFails,
    ShortWrite,
    GetFeature,
    GetFeatureFails,
    SendFeature,
    SkipInput,
    SkipInputTimeout
};
} // namespace
// The macro specialises a Qt template and must stand at global scope, so the unnamed namespace is
// closed first.
Q_DECLARE_METATYPE(Op)

void TestHIDDevice::transferStatus_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("result");
    QTest::addColumn<IoStatus>("status");

    QTest::newRow("read") << Op::Read << 63 << IoStatus::Ok;
    // A timeout returns 0, not -1, and still counts as a failed read.
    QTest::newRow("read times out") << Op::ReadTimeout << 0 << IoStatus::ReadFailed;
    QTest::newRow("write") << Op::Write << 64 << IoStatus::Ok;
    QTest::newRow("write fails") << Op::WriteFails << -1 << IoStatus::WriteFailed;
    // A write that moves 5 of 64 bytes is a success; the caller has to look at the count to
    // notice.
    QTest::newRow("short write counts") << Op::ShortWrite << 5 << IoStatus::Ok;
    QTest::newRow("get feature") << Op::GetFeature << 4 << IoStatus::Ok;
    QTest::newRow("get feature fails") << Op::GetFeatureFails << -1 << IoStatus::ReadFailed;
    QTest::newRow("send feature") << Op::SendFeature << 4 << IoStatus::Ok;
    QTest::newRow("skip input") << Op::SkipInput << 63 << IoStatus::Ok;
    QTest::newRow("skip input times out") << Op::SkipInputTimeout << 0 << IoStatus::ReadFailed;
}

void TestHIDDevice::transferStatus()
{
    QFETCH(Op, op);
    QFETCH(int, result);
    QFETCH(IoStatus, status);

    Simulator& sim = Simulator::instance();
    DeviceSpec spec = specOf(DeviceKind::Headset);
    // The report number in the first byte picks the outcome: 1 is answered with four bytes, while
    // 2 gets an empty answer, which the device turns into -1 and ReadFailed.
    spec.interfaces[0].onGetFeature = [](Port&, const QByteArray& request) {
        return request.at(0) == 1 ? QByteArray("\x01\x02\x03\x04", 4) : QByteArray();
    };
    const DeviceId id = sim.plug(spec);
    Io::HIDDevice device(std::make_shared<Io::IoContext>(), idOfKind(DeviceKind::Headset),
                         sim.path(id, 0));
    QVERIFY(device.open());
    QSignalSpy spy(&device, &Io::IIoDevice::statusChanged);

    unsigned char buffer[64] = {1};
    // One number byte and 62 data bytes make the 63 that the read and skip rows expect.
    const QByteArray report = QByteArray(1, '\x01') + QByteArray(62, '\x55');
    int got = 0;
    switch (op) {
    case Op::Read:
        sim.sendInput(id, 0, report);
        got = device.read(buffer, 63, 1000);
        break;
    case Op::ReadTimeout:
        got = device.read(buffer, 63, 20);
        break;
    case Op::Write:
        // Three bytes go in and 64 are reported, since the headset's output report is filled up
        // before it is sent.
        got = device.write(buffer, 3);
        break;
    case Op::WriteFails:
        sim.addFault(id, 0, Fault{Fault::WriteFails, 0, 1});
        got = device.write(buffer, 64);
        break;
    case Op::ShortWrite:
        sim.addFault(id, 0, Fault{Fault::ShortWrite, 5, 1});
        got = device.write(buffer, 64);
        break;
    case Op::GetFeature:
        got = device.getFeatureReport(buffer, sizeof buffer);
        break;
    case Op::GetFeatureFails:
        buffer[0] = 2;
        got = device.getFeatureReport(buffer, sizeof buffer);
        break;
    case Op::SendFeature:
        got = device.sendFeatureReport(buffer, 4);
        break;
    case Op::SkipInput:
        sim.sendInput(id, 0, report);
        got = device.skipInput(63);
        break;
    case Op::SkipInputTimeout:
        // skipInput() takes no time limit from the caller, so the timeout is injected as a fault.
        sim.addFault(id, 0, Fault{Fault::ReadTimeout, 0, 1});
        got = device.skipInput(63);
        break;
    }
    QCOMPARE(got, result);
    QCOMPARE(device.status(), status);
    // The spy starts after open() with the status at Ok, so a failure is exactly one change and a
    // success is none.
    QCOMPARE(spy.count(), status == IoStatus::Ok ? 0 : 1);
    // The failure stays with the device after it is closed.
    QVERIFY(device.close());
    QCOMPARE(device.status(), status);
}

void TestHIDDevice::failureThenSuccessRestoresOk()
{
    Simulator& sim = Simulator::instance();
    const DeviceId id = sim.plug(specOf(DeviceKind::Receiver));
    Io::HIDDevice device(std::make_shared<Io::IoContext>(), idOfKind(DeviceKind::Receiver),
                         sim.path(id, 0));
    QVERIFY(device.open());
    QSignalSpy spy(&device, &Io::IIoDevice::statusChanged);
    unsigned char buffer[7];
    QCOMPARE(device.read(buffer, sizeof buffer, 20), 0);
    QCOMPARE(device.read(buffer, sizeof buffer, 20), 0);
    // Two timeouts in a row leave the status at ReadFailed, so there is one signal; the successful
    // write then brings the second by restoring Ok.
    QCOMPARE(spy.count(), 1);
    const unsigned char request[] = {0x01, 0x02};
    QCOMPARE(device.write(request, sizeof request), 3);
    QCOMPARE(device.status(), IoStatus::Ok);
    QCOMPARE(spy.count(), 2);

    // A device pulled while open fails its transfers.
    sim.unplug(id);
    QCOMPARE(device.write(request, sizeof request), -1);
    QCOMPARE(device.status(), IoStatus::WriteFailed);
    // With the device gone the read returns -1 despite its time limit, unlike the 0 of a timeout.
    // Going from WriteFailed to ReadFailed is a change as well, which makes four signals in all.
    QCOMPARE(device.read(buffer, sizeof buffer, 1000), -1);
    QCOMPARE(device.status(), IoStatus::ReadFailed);
    QCOMPARE(spy.count(), 4);
}

void TestHIDDevice::padding_data()
{
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("delivered");

    // Short reports are filled with zeros up to the output size of the kind: 2 bytes become 3 for
    // the receiver, and 3 become 64 for the headset by adding 61.
    QTest::newRow("receiver: 2 bytes to 3")
        << DeviceKind::Receiver << bytes("\x01\x07", 2) << bytes("\x01\x07\x00", 3);
    QTest::newRow("receiver: whole report")
        << DeviceKind::Receiver << bytes("\x01\x07\x09", 3) << bytes("\x01\x07\x09", 3);
    QTest::newRow("headset: 3 bytes to 64") << DeviceKind::Headset << bytes("\x02\x10\x20", 3)
                                            << bytes("\x02\x10\x20", 3) + QByteArray(61, '\0');
    QTest::newRow("aux: 64 stays 64")
        << DeviceKind::ReceiverAux << QByteArray(64, '\x11') << QByteArray(64, '\x11');
    // The size is a minimum, not a limit: four bytes to a receiver that takes three arrive whole.
    QTest::newRow("longer is not cut")
        << DeviceKind::Receiver << bytes("\x01\x02\x03\x04", 4) << bytes("\x01\x02\x03\x04", 4);
    QTest::newRow("no size: unchanged")
        << DeviceKind::ReceiverDfu << bytes("\x01\x02\x03", 3) << bytes("\x01\x02\x03", 3);
}

void TestHIDDevice::padding()
{
    QFETCH(DeviceKind, kind);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, delivered);

    Simulator& sim = Simulator::instance();
    QVector<QByteArray> seen;
    DeviceSpec spec = specOf(kind);
    spec.interfaces[0].onWrite = [&seen](Port&, const QByteArray& report) { seen.append(report); };
    const DeviceId id = sim.plug(spec);
    Io::HIDDevice device(std::make_shared<Io::IoContext>(), idOfKind(kind), sim.path(id, 0));
    QVERIFY(device.open());
    // The return value is the length after padding, so callers must not compare it with the length
    // they passed.
    QCOMPARE(device.write(reinterpret_cast<const unsigned char*>(written.constData()),
                          size_t(written.size())),
             delivered.size());
    // Comparing the whole vector also proves that one write arrives as one report.
    QCOMPARE(seen, QVector<QByteArray>{delivered});
}

void TestHIDDevice::validity_data()
{
    QTest::addColumn<IoDeviceId>("id");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("initialized");
    QTest::addColumn<bool>("valid");

    const IoDeviceId headset = idOfKind(DeviceKind::Headset);
    QTest::newRow("good") << headset << QByteArray("p") << true << true;
    // Validity asks for a nonzero vendor and product, not for an id from the table of known
    // devices.
    QTest::newRow("unknown is fine") << IoDeviceId(1, 2, 3, 4) << QByteArray("p") << true << true;
    QTest::newRow("empty path") << headset << QByteArray() << true << false;
    QTest::newRow("vendor 0") << IoDeviceId(0, 0x0A91, 0xFFC0, 1) << QByteArray("p") << true
                              << false;
    QTest::newRow("product 0") << IoDeviceId(kDeviceVendorId, 0, 0xFFC0, 1) << QByteArray("p")
                               << true << false;
    QTest::newRow("init failed") << headset << QByteArray("p") << false << false;
}

void TestHIDDevice::validity()
{
    QFETCH(IoDeviceId, id);
    QFETCH(QByteArray, path);
    QFETCH(bool, initialized);
    QFETCH(bool, valid);

    Simulator& sim = Simulator::instance();
    const DeviceId dev = sim.plug(specOf(DeviceKind::Headset));
    // Of the path column just the emptiness counts; "p" is replaced by the plugged device's real
    // path so that the device can be opened.
    const QByteArray realPath = path.isEmpty() ? path : sim.path(dev, 0);
    Io::HIDDevice device(std::make_shared<CountingContext>(initialized), id, realPath);
    QCOMPARE(device.isValid(), valid);
    QCOMPARE(device.id(), id);
    if (!realPath.isEmpty()) {
        // Opening goes by the path: it succeeds even in the rows with a zero id or an
        // uninitialized context, and it does not alter isValid().
        QVERIFY(device.open());
        QCOMPARE(device.isValid(), valid);
    }
    Io::HIDDevice noContext(nullptr, id, "p");
    QVERIFY(!noContext.isValid());
}

void TestHIDDevice::destructionClosesUnderLock()
{
    Simulator& sim = Simulator::instance();
    const DeviceId id = sim.plug(specOf(DeviceKind::Headset));
    const auto context = std::make_shared<CountingContext>();
    {
        Io::HIDDevice device(context, idOfKind(DeviceKind::Headset), sim.path(id, 0));
        QVERIFY(device.open());
        // One lock for open() and one more for the close in the destructor give the 2 checked
        // after the block.
        QCOMPARE(context->locks.load(), 1);
        // The device shares ownership of the context, so the lock is still there when the
        // destructor needs it; the count drops to 1 once the device is gone.
        QCOMPARE(context.use_count(), 2);
    }
    QCOMPARE(context->locks.load(), 2);
    QCOMPARE(sim.count(Event::Close, id), 1);
    QCOMPARE(context.use_count(), 1);
    {
        // A closed device has nothing to close.
        Io::HIDDevice device(context, idOfKind(DeviceKind::Headset), sim.path(id, 0));
    }
    QCOMPARE(context->locks.load(), 2);
}

void TestHIDDevice::statusChangedInsideLock()
{
    Simulator& sim = Simulator::instance();
    const DeviceId id = sim.plug(specOf(DeviceKind::Headset));
    const auto context = std::make_shared<CountingContext>();
    Io::HIDDevice device(context, idOfKind(DeviceKind::Headset), sim.path(id, 0));
    QVERIFY(device.open());
    QVector<bool> lockFree;
    // A direct connection runs the lambda inside read(), at the moment of the signal; a queued one
    // would run later and miss the lock being held.
    connect(
        &device, &Io::IIoDevice::statusChanged, this,
        [&] { lockFree.append(context->freeForOtherThread()); }, Qt::DirectConnection);
    unsigned char buffer[63];
    QCOMPARE(device.read(buffer, sizeof buffer, 10), 0);
    // The signal is sent with the context still locked, so a directly connected slot must not wait
    // for another thread that needs the context. The lock is free again once read() has returned.
    QCOMPARE(lockFree, QVector<bool>{false});
    QVERIFY(context->freeForOtherThread());
}

QTEST_GUILESS_MAIN(TestHIDDevice)
#include "tst_hiddevice.moc"
