// What the hidraw backend of hidapi does with the emulated receiver, without our io layer: the
// facts that the io layer's own kernel tests build on.
#include "KernelHidTestbed.h"
#include "ReceiverDescriptors.h"

#include <PelloraSettings.h>

#include <QtTest>

#include <hidapi/hidapi.h>

namespace {

// Exercises hidapi against emulated hidraw nodes, comparing what its calls return with what the
// testbed was given or has recorded. Each test starts with a freshly plugged receiver that has two
// interfaces. A test takes a node's path from the testbed, opens it through hidapi, and then
// drives the other end with inject(), written() or unplug(). The library is initialised once for
// the whole run, while the testbed lives for a single test.
constexpr quint16 kReceiverProductId = 0x0A90;
constexpr quint16 kOtherVendorId = 0x04D8;
constexpr quint16 kOtherProductId = 0x0042;
constexpr int kReadTimeoutMs = 5000;

struct Entry
{
    QByteArray path;
    quint16 vendorId;
    quint16 productId;
    quint16 usagePage;
    quint16 usage;
    QString serialNumber;

    bool operator==(const Entry& other) const
    {
        return path == other.path && vendorId == other.vendorId && productId == other.productId
            && usagePage == other.usagePage && usage == other.usage
            && serialNumber == other.serialNumber;
    }
};

// QCOMPARE finds this by argument-dependent lookup, so it has to stay in Entry's namespace. QtTest
// frees the returned string.
char* toString(const Entry& entry)
{
    return QTest::toString(QStringLiteral("%1 %2:%3 page %4 usage %5 serial \"%6\"")
                               .arg(QString::fromLatin1(entry.path))
                               .arg(entry.vendorId, 4, 16, QLatin1Char('0'))
                               .arg(entry.productId, 4, 16, QLatin1Char('0'))
                               .arg(entry.usagePage, 4, 16, QLatin1Char('0'))
                               .arg(entry.usage)
                               .arg(entry.serialNumber));
}

// Zero for both IDs matches every device, so a stray node would show up in the result too.
QList<Entry> enumerate()
{
    QList<Entry> entries;
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* info = list; info; info = info->next) {
        // Path and serial number are deep copies, which is what lets the list be freed before the
        // entries are used.
        entries.append({QByteArray(info->path), info->vendor_id, info->product_id,
                        info->usage_page, info->usage,
                        info->serial_number ? QString::fromWCharArray(info->serial_number)
                                            : QString()});
    }
    hid_free_enumeration(list);
    return entries;
}

QByteArray report(std::initializer_list<unsigned char> bytes)
{
    QByteArray result;
    // Appending byte by byte keeps embedded zeros, which building from a C string would cut off.
    for (unsigned char byte : bytes)
        result.append(char(byte));
    return result;
}

} // namespace

class TestHidrawKernel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void enumerationReadsSysfs();
    void writeReachesTheNodeUnchanged();
    void readDeliversOneInjectedReport();
    void readTimesOutWithZero();
    void unpluggedDeviceFailsItsHandle();

private:
    std::unique_ptr<KernelHidTestbed> m_testbed;
    // Handle from plug(), meaningful only for the current m_testbed.
    int m_receiver = -1;
};

void TestHidrawKernel::initTestCase()
{
    // A failure here makes QtTest skip the test functions.
    QVERIFY2(KernelHidTestbed::isPreloaded(), "run this test under umockdev-wrapper");
    QCOMPARE(hid_init(), 0);
}

void TestHidrawKernel::init()
{
    m_testbed = std::make_unique<KernelHidTestbed>();
    // Descriptor order fixes the interface index: 0 is usage page 0xFFA0 with report ID 2, 1 is
    // 0xFFA1 with report ID 3.
    m_receiver = m_testbed->plug(Settings::kVendorId, kReceiverProductId, QStringLiteral("RX-0001"),
                                 {ReceiverDescriptors::receiver(), ReceiverDescriptors::receiverAux()});
    QVERIFY(m_receiver >= 0);
}

void TestHidrawKernel::cleanup()
{
    // The testbed's destructor unplugs whatever the test left plugged, including devices it added
    // itself.
    m_testbed.reset();
}

void TestHidrawKernel::cleanupTestCase()
{
    QCOMPARE(hid_exit(), 0);
}

void TestHidrawKernel::enumerationReadsSysfs()
{
    const int other = m_testbed->plug(kOtherVendorId, kOtherProductId, QString(),
                                      {ReceiverDescriptors::other()});
    QVERIFY(other >= 0);

    QList<Entry> entries = enumerate();
    // The comparison must not depend on enumeration order. Nodes are numbered as they are plugged,
    // so sorting by path gives the receiver's two, then the other device; as text, this holds only
    // below hidraw10.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    const QList<Entry> expected {
        {m_testbed->devnode(m_receiver, 0), Settings::kVendorId, kReceiverProductId, 0xFFA0, 1,
         QStringLiteral("RX-0001")},
        {m_testbed->devnode(m_receiver, 1), Settings::kVendorId, kReceiverProductId, 0xFFA1, 1,
         QStringLiteral("RX-0001")},
        {m_testbed->devnode(other, 0), kOtherVendorId, kOtherProductId, 0xFF00, 1, QString()},
    };
    QCOMPARE(entries, expected);
}

void TestHidrawKernel::writeReachesTheNodeUnchanged()
{
    const QByteArray node = m_testbed->devnode(m_receiver, 1);
    hid_device* device = hid_open_path(node.constData());
    QVERIFY(device);

    // hidraw pads nothing: a short report arrives as it was given.
    const QByteArray shortReport = report({0x03, 0x11, 0x22});
    // The descriptor declares 63 data bytes plus the ID, so a result of 3 shows that no padding
    // was added.
    QCOMPARE(hid_write(device, reinterpret_cast<const unsigned char*>(shortReport.constData()),
                       size_t(shortReport.size())),
             3);
    // The testbed records a write before it completes the call, so no wait is needed here.
    QCOMPARE(m_testbed->written(node), QList<QByteArray> {shortReport});
    QVERIFY(m_testbed->written(m_testbed->devnode(m_receiver, 0)).isEmpty());
    hid_close(device);
}

void TestHidrawKernel::readDeliversOneInjectedReport()
{
    const QByteArray node = m_testbed->devnode(m_receiver, 0);
    hid_device* device = hid_open_path(node.constData());
    QVERIFY(device);

    // The second report carries 0x11, 0x13, 0x03, 0x0D and 0x0A, which a terminal not in raw mode
    // would interpret or translate.
    for (const QByteArray& input : {report({0x02, 0x01, 0x40, 0x00, 0x00, 0x00, 0x07}),
                                    report({0x02, 0x11, 0x13, 0x03, 0x0D, 0x0A, 0xFF})}) {
        QVERIFY(m_testbed->inject(node, input));
        unsigned char buffer[64] = {};
        // 7 is the report ID plus the six data bytes the descriptor declares.
        QCOMPARE(hid_read_timeout(device, buffer, 7, kReadTimeoutMs), 7);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), 7), input);
    }
    hid_close(device);
}

void TestHidrawKernel::readTimesOutWithZero()
{
    hid_device* device = hid_open_path(m_testbed->devnode(m_receiver, 0).constData());
    QVERIFY(device);
    unsigned char buffer[7] = {};
    // Zero means the time ran out; an error would be -1.
    QCOMPARE(hid_read_timeout(device, buffer, sizeof buffer, 50), 0);
    hid_close(device);
}

void TestHidrawKernel::unpluggedDeviceFailsItsHandle()
{
    const QByteArray node = m_testbed->devnode(m_receiver, 0);
    hid_device* device = hid_open_path(node.constData());
    QVERIFY(device);

    m_testbed->unplug(m_receiver);
    const unsigned char output[3] = {0x02, 0x01, 0x00};
    // The node's unplugged flag makes the write handler answer ENODEV.
    QCOMPARE(hid_write(device, output, sizeof output), -1);
    unsigned char buffer[7] = {};
    // The hang-up has to end the wait with -1; a handle that merely went silent would return 0
    // after the timeout.
    QCOMPARE(hid_read_timeout(device, buffer, sizeof buffer, kReadTimeoutMs), -1);
    hid_close(device);

    QVERIFY(enumerate().isEmpty());
    QVERIFY(!hid_open_path(node.constData()));
}

QTEST_GUILESS_MAIN(TestHidrawKernel)
#include "tst_hidraw_kernel.moc"
