// The io layer over the real hidapi hidraw backend, against the receiver emulated in the kernel's
// interfaces: sysfs for enumeration, /dev/hidrawN nodes for the transfers.
#include "KernelHidTestbed.h"
#include "ReceiverDescriptors.h"

#include "io/HIDDevice.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"

#include <QtTest>

#include <memory>

namespace {

constexpr quint16 kReceiverProductId = knownInterface(DeviceKind::Receiver).id.productId();
constexpr quint16 kOtherVendorId = 0x04D8;
constexpr quint16 kOtherProductId = 0x0042;
constexpr int kReadTimeoutMs = 5000;

const QString kSerialNumber = QStringLiteral("RX-0001");

// The receiver's interfaces in the order the testbed plugs them.
constexpr DeviceKind kInterfaceKinds[] = {DeviceKind::Receiver, DeviceKind::ReceiverAux};

QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray result;
    for (unsigned char value : values)
        result.append(char(value));
    return result;
}

// Fills up with zeros on the right: 3 bytes padded to 64 get 61 zeros. A report already as long as
// the length comes back unchanged.
QByteArray padded(const QByteArray& report, int length)
{
    return report + QByteArray(length - report.size(), '\0');
}

// The pointer leads into the array's own buffer, so the array must outlive the call it is passed
// to and stay unmodified meanwhile.
const unsigned char* data(const QByteArray& report)
{
    return reinterpret_cast<const unsigned char*>(report.constData());
}

} // namespace

// Each test function starts from a freshly plugged receiver and a new context, both made in
// init(), so a test may write, inject or unplug without affecting the next one. The tests share
// the handle in m_receiver and reach a node through devnode() with that handle and an interface
// index.
class TestKernelIo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scanGroupsTheReceiverInterfaces();
    void writePadsToTheOutputReportLength_data();
    void writePadsToTheOutputReportLength();
    void readTimesOutThenDeliversAnInjectedReport_data();
    void readTimesOutThenDeliversAnInjectedReport();
    void unpluggedReceiverFailsAndDisappears();

private:
    // The index picks both the kind in kInterfaceKinds and the testbed's node, so it must be 0 or
    // 1. The caller owns the result and has to check it: null means that open() failed.
    std::unique_ptr<Io::HIDDevice> openInterface(int index) const;

    // Declared before the context, so that even without cleanup() the context is destroyed first.
    std::unique_ptr<KernelHidTestbed> m_testbed;
    std::shared_ptr<Io::IoContext> m_context;
    int m_receiver = -1;
};

void TestKernelIo::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so no testbed is built without the
    // preload.
    QVERIFY2(KernelHidTestbed::isPreloaded(), "run this test under umockdev-wrapper");
}

void TestKernelIo::init()
{
    // The testbed comes first, so the context starts with the emulated devices already in place;
    // cleanup() takes them down in reverse.
    m_testbed = std::make_unique<KernelHidTestbed>();
    // The descriptors must stay in the order of kInterfaceKinds, because openInterface() uses one
    // index for both.
    m_receiver =
        m_testbed->plug(kDeviceVendorId, kReceiverProductId, kSerialNumber,
                        {ReceiverDescriptors::receiver(), ReceiverDescriptors::receiverAux()});
    QVERIFY(m_receiver >= 0);
    m_context = std::make_shared<Io::IoContext>();
    QVERIFY(m_context->isInitialized());
}

void TestKernelIo::cleanup()
{
    m_context.reset();
    m_testbed.reset();
}

std::unique_ptr<Io::HIDDevice> TestKernelIo::openInterface(int index) const
{
    auto device = std::make_unique<Io::HIDDevice>(m_context, idOfKind(kInterfaceKinds[index]),
                                                  m_testbed->devnode(m_receiver, index));
    if (!device->open())
        return nullptr;
    return device;
}

void TestKernelIo::scanGroupsTheReceiverInterfaces()
{
    const int other = m_testbed->plug(kOtherVendorId, kOtherProductId, QString(),
                                      {ReceiverDescriptors::other()});
    QVERIFY(other >= 0);

    Io::IoDeviceScanner scanner(m_context);
    const IoDeviceInfoList devices = scanner.scan();
    // Three nodes make two entries: the receiver's two interfaces share one, the other device has
    // its own.
    QCOMPARE(devices.size(), 2);

    const Io::IoDeviceInfo& receiver = devices.at(0);
    QCOMPARE(receiver.vendorId(), kDeviceVendorId);
    QCOMPARE(receiver.productId(), kReceiverProductId);
    QCOMPARE(receiver.serialNumber(), kSerialNumber);
    const QHash<IoDeviceId, QByteArray> receiverPaths{
        {knownInterface(DeviceKind::Receiver).id, m_testbed->devnode(m_receiver, 0)},
        {knownInterface(DeviceKind::ReceiverAux).id, m_testbed->devnode(m_receiver, 1)},
    };
    QCOMPARE(receiver.paths(), receiverPaths);

    const Io::IoDeviceInfo& unrelated = devices.at(1);
    QCOMPARE(unrelated.vendorId(), kOtherVendorId);
    QCOMPARE(unrelated.serialNumber(), QString());
    const QHash<IoDeviceId, QByteArray> unrelatedPaths{
        {IoDeviceId(kOtherVendorId, kOtherProductId, 0xFF00, 1), m_testbed->devnode(other, 0)},
    };
    QCOMPARE(unrelated.paths(), unrelatedPaths);

    // The id of either interface must find the same single receiver, and the unrelated device must
    // drop out.
    for (DeviceKind kind : kInterfaceKinds) {
        const IoDeviceInfoList found = devices.filteredByIds({idOfKind(kind)});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).serialNumber(), kSerialNumber);
    }
}

void TestKernelIo::writePadsToTheOutputReportLength_data()
{
    // The interface is an index for openInterface(), the report is what write() is given, and the
    // last column is what the node must receive.
    QTest::addColumn<int>("interface");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("arrives");

    // 1 + 63 bytes fill the report of 64, so nothing is left to pad.
    const QByteArray full = bytes({0x03}) + QByteArray(63, '\x5A');
    QTest::newRow("receiver, 3 of 3 bytes")
        << 0 << bytes({0x02, 0x11, 0x22}) << bytes({0x02, 0x11, 0x22});
    QTest::newRow("receiver, 2 of 3 bytes")
        << 0 << bytes({0x02, 0x11}) << bytes({0x02, 0x11, 0x00});
    QTest::newRow("aux, 3 of 64 bytes")
        << 1 << bytes({0x03, 0x01, 0x02}) << padded(bytes({0x03, 0x01, 0x02}), 64);
    QTest::newRow("aux, 5 of 64 bytes") << 1 << bytes({0x03, 0x01, 0x02, 0x03, 0x04})
                                        << padded(bytes({0x03, 0x01, 0x02, 0x03, 0x04}), 64);
    QTest::newRow("aux, 64 of 64 bytes") << 1 << full << full;
}

void TestKernelIo::writePadsToTheOutputReportLength()
{
    QFETCH(int, interface);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, arrives);

    std::unique_ptr<Io::HIDDevice> device = openInterface(interface);
    QVERIFY(device);
    // The result counts the bytes sent, padding included: the row with 2 of 3 bytes expects 3.
    QCOMPARE(device->write(data(report), size_t(report.size())),
             int(outputReportSize(device->id())));
    QCOMPARE(device->status(), IoStatus::Ok);

    const QByteArray node = m_testbed->devnode(m_receiver, interface);
    // 1 - interface swaps 0 and 1, which holds for exactly two interfaces.
    const QByteArray sibling = m_testbed->devnode(m_receiver, 1 - interface);
    // A list of one entry also proves that the report went out in a single transfer.
    QCOMPARE(m_testbed->written(node), QList<QByteArray>{arrives});
    QVERIFY(m_testbed->written(sibling).isEmpty());
}

void TestKernelIo::readTimesOutThenDeliversAnInjectedReport_data()
{
    QTest::addColumn<int>("interface");
    QTest::addColumn<QByteArray>("report");

    // Bytes a terminal would take for control characters travel like any other.
    QTest::newRow("receiver") << 0 << bytes({0x02, 0x11, 0x13, 0x03, 0x0D, 0x0A, 0xFF});
    QByteArray aux = bytes({0x03});
    // One id byte and 62 more make 63. The cast keeps the low byte (62 * 7 = 434 becomes 178), and
    // as no two of these values are equal, a lost or shifted byte shows.
    for (int i = 1; i < 63; ++i)
        aux.append(char(i * 7));
    QTest::newRow("aux") << 1 << aux;
}

void TestKernelIo::readTimesOutThenDeliversAnInjectedReport()
{
    QFETCH(int, interface);
    QFETCH(QByteArray, report);

    std::unique_ptr<Io::HIDDevice> device = openInterface(interface);
    QVERIFY(device);
    const size_t length = inputReportSize(device->id());
    QCOMPARE(int(length), report.size());
    // Created after the device is opened, so status changes during opening are not counted.
    QSignalSpy statusChanges(device.get(), &Io::IIoDevice::statusChanged);

    unsigned char buffer[64] = {};
    // A timeout returns 0, not -1, yet still sets ReadFailed and signals once.
    QCOMPARE(device->read(buffer, length, 50), 0);
    QCOMPARE(device->status(), IoStatus::ReadFailed);
    QCOMPARE(statusChanges.count(), 1);

    const QByteArray node = m_testbed->devnode(m_receiver, interface);
    // The report is injected before the read begins, so it has to wait in the node until then.
    QVERIFY(m_testbed->inject(node, report));
    QCOMPARE(device->read(buffer, length, kReadTimeoutMs), report.size());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), report.size()), report);
    QCOMPARE(device->status(), IoStatus::Ok);
    // The second change is the return from ReadFailed to Ok.
    QCOMPARE(statusChanges.count(), 2);
}

void TestKernelIo::unpluggedReceiverFailsAndDisappears()
{
    // Both interfaces are opened before the unplugging, to see what happens to handles already in
    // use.
    std::unique_ptr<Io::HIDDevice> receiver = openInterface(0);
    std::unique_ptr<Io::HIDDevice> aux = openInterface(1);
    QVERIFY(receiver);
    QVERIFY(aux);
    Io::IoDeviceScanner scanner(m_context);
    QCOMPARE(scanner.scan().size(), 1);

    m_testbed->unplug(m_receiver);

    const QByteArray request = bytes({0x02, 0x01});
    QCOMPARE(receiver->write(data(request), size_t(request.size())), -1);
    QCOMPARE(receiver->status(), IoStatus::WriteFailed);
    unsigned char buffer[64] = {};
    // The status would be ReadFailed after a timeout too; the -1 is what tells a vanished node
    // from a silent one.
    QCOMPARE(aux->read(buffer, inputReportSize(aux->id()), kReadTimeoutMs), -1);
    QCOMPARE(aux->status(), IoStatus::ReadFailed);
    QVERIFY(receiver->close());
    QVERIFY(aux->close());

    QVERIFY(scanner.scan().isEmpty());
    // A new object for the unplugged receiver fails at open(), with a status of its own.
    Io::HIDDevice again(m_context, idOfKind(DeviceKind::Receiver),
                        m_testbed->devnode(m_receiver, 0));
    QVERIFY(!again.open());
    QCOMPARE(again.status(), IoStatus::OpenFailed);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestKernelIo)
#include "tst_kernel_io.moc"
