/*
 * Parses the rule file named by PELLORA_UDEV_RULES_FILE once, into a member that the later tests
 * read, and judges it by its form and by what it grants. Selection needs neither udev nor
 * hardware: helpers build the chain of devices from a node up to its parents, and tagsFor()
 * answers which tags the rule gives that chain. Product IDs are taken from the known-device table,
 * so a change there that the rule does not follow fails here. A second table feeds broken rules to
 * the same parser, since the verdict on the shipped rule is worth no more than the parser's
 * strictness.
 */
#include "UdevRules.h"

#include "PelloraSettings.h"
#include "io/KnownDevices.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

// The device rule that is installed with the program: well-formed, and handing the uaccess tag to
// the hidraw nodes of the headset and the receiver in both modes, and to nothing else.
class TestUdevRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void shippedRuleIsWellFormed();
    void selectsOnlyOurHidrawNodes_data();
    void selectsOnlyOurHidrawNodes();
    void readerRefusesMalformedRules_data();
    void readerRefusesMalformedRules();

private:
    UdevRules m_shipped;
};

namespace {

constexpr quint16 kBusUsb = 0x0003;
constexpr quint16 kBusBluetooth = 0x0005;

using SysDevice = UdevRules::SysDevice;
using DeviceChain = UdevRules::DeviceChain;

// The names the kernel gives: a HID device is BUS:VENDOR:PRODUCT.INSTANCE in upper case, the USB
// device's idVendor and idProduct are lower case.
SysDevice hidDevice(quint16 bus, quint16 vendorId, quint16 productId)
{
    return {QStringLiteral("hid"),
            QString::asprintf("%04X:%04X:%04X.%04X", bus, vendorId, productId, 7u),
            QStringLiteral("hid-generic"),
            {}};
}

// Ordered from the inside out: interface, device, root hub. The order matters, because a caller
// cuts off the front to start the chain at the device. The root hub has an idVendor and idProduct
// of its own, as on a real system, so the chain offers more than one parent with these attributes.
DeviceChain usbParents(quint16 vendorId, quint16 productId)
{
    return {{QStringLiteral("usb"),
             QStringLiteral("1-2:1.0"),
             QStringLiteral("usbhid"),
             {{QStringLiteral("bInterfaceNumber"), QStringLiteral("00")}}},
            {QStringLiteral("usb"),
             QStringLiteral("1-2"),
             QStringLiteral("usb"),
             {{QStringLiteral("idVendor"), QString::asprintf("%04x", vendorId)},
              {QStringLiteral("idProduct"), QString::asprintf("%04x", productId)}}},
            {QStringLiteral("usb"),
             QStringLiteral("usb1"),
             QStringLiteral("usb"),
             {{QStringLiteral("idVendor"), QStringLiteral("1d6b")},
              {QStringLiteral("idProduct"), QStringLiteral("0002")}}}};
}

DeviceChain hidrawNode(quint16 bus, quint16 vendorId, quint16 productId)
{
    DeviceChain chain{{QStringLiteral("hidraw"), QStringLiteral("hidraw3"), QString(), {}},
                      hidDevice(bus, vendorId, productId)};
    if (bus == kBusUsb) {
        chain += usbParents(vendorId, productId);
    } else {
        // No parent on this branch has idVendor or idProduct. The IDs stand only in the HID
        // device's name, so a rule that looked at USB attributes alone would miss the headset over
        // Bluetooth.
        chain.append({QStringLiteral("bluetooth"), QStringLiteral("hci0:256"), QString(), {}});
    }
    return chain;
}

} // namespace

// Data columns and QFETCH carry the chain in a QVariant, which needs this declaration. It has to
// stand at global scope and ahead of the first use as a column.
Q_DECLARE_METATYPE(UdevRules::DeviceChain)

void TestUdevRules::initTestCase()
{
    QFile file(QStringLiteral(PELLORA_UDEV_RULES_FILE));
    // A failure in initTestCase() makes QtTest skip the other tests, so none of them judges a rule
    // set that was never read.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    m_shipped = UdevRules::parse(QString::fromUtf8(file.readAll()));
}

// udev works through rule files in the order of their names, hence the plain string comparison:
// 70-x.rules sorts before 73-seat-late.rules, 99-x.rules after it.
void TestUdevRules::shippedRuleIsWellFormed()
{
    QVERIFY2(m_shipped.isValid(), qPrintable(m_shipped.error()));
    // An empty list would let the loop below pass without a single comparison.
    QVERIFY(!m_shipped.rules().isEmpty());

    // The seat rules turn the tag into access; a later file would tag too late.
    QVERIFY(QFileInfo(QStringLiteral(PELLORA_UDEV_RULES_FILE)).fileName()
            < QLatin1String("73-seat-late.rules"));

    // Access for the user at the seat only: no mode, owner, group or program on the side.
    for (const UdevRules::Rule& rule : m_shipped.rules()) {
        for (const UdevRules::Key& key : rule) {
            if (key.isMatch()) {
                continue;
            }
            QCOMPARE(key.name, QStringLiteral("TAG"));
            // With "=" the rule would clear the tags that earlier rules gave the device; "+=" adds
            // to them.
            QCOMPARE(key.op, QStringLiteral("+="));
            QCOMPARE(key.value, QStringLiteral("uaccess"));
        }
    }
}

void TestUdevRules::selectsOnlyOurHidrawNodes_data()
{
    QTest::addColumn<DeviceChain>("device");
    QTest::addColumn<bool>("granted");

    // The product IDs come from the known-device table, which the rule is written from; the
    // products just outside its range are no device of ours.
    const quint16 vendor = Settings::kVendorId;
    // Flips the lowest bit of each byte, so the result differs from the vendor in both: 0x1209
    // would become 0x1308.
    const quint16 otherVendor = vendor ^ 0x0101;
    const auto productOf = [](DeviceKind kind) { return knownInterface(kind).id.productId(); };
    const quint16 receiver = productOf(DeviceKind::Receiver);
    const quint16 headset = productOf(DeviceKind::Headset);
    // The two start at opposite ends, so the first row of the table sets both.
    quint16 lowest = 0xFFFF;
    quint16 highest = 0;
    for (const KnownInterface& row : kKnownInterfaces) {
        lowest = qMin(lowest, row.id.productId());
        highest = qMax(highest, row.id.productId());
    }
    const DeviceChain receiverUsb = usbParents(vendor, receiver);

    QTest::newRow("receiver") << hidrawNode(kBusUsb, vendor, receiver) << true;
    QTest::newRow("headset") << hidrawNode(kBusUsb, vendor, headset) << true;
    QTest::newRow("receiver in update mode")
        << hidrawNode(kBusUsb, vendor, productOf(DeviceKind::ReceiverDfu)) << true;
    QTest::newRow("headset in update mode")
        << hidrawNode(kBusUsb, vendor, productOf(DeviceKind::HeadsetDfu)) << true;
    QTest::newRow("headset over Bluetooth") << hidrawNode(kBusBluetooth, vendor, headset) << true;

    QTest::newRow("other vendor, receiver's product")
        << hidrawNode(kBusUsb, otherVendor, receiver) << false;
    QTest::newRow("our vendor, next product")
        << hidrawNode(kBusUsb, vendor, quint16(highest + 1)) << false;
    QTest::newRow("our vendor, previous product")
        << hidrawNode(kBusUsb, vendor, quint16(lowest - 1)) << false;
    // Adding 0x100 leaves the low byte as it was, so a pattern that checks only the last two hex
    // digits is caught here.
    QTest::newRow("our vendor, the receiver's product + 0x100")
        << hidrawNode(kBusUsb, vendor, quint16(receiver + 0x100)) << false;
    QTest::newRow("hidraw of a mouse") << hidrawNode(kBusUsb, 0x046D, 0xC077) << false;
    // From here on the IDs are the receiver's own, but the first device of the chain is no hidraw
    // node. A rule that matched on parents alone would tag these too.
    QTest::newRow("receiver's usb device node") << receiverUsb.mid(1) << false;
    QTest::newRow("receiver's usb interface") << receiverUsb << false;
    QTest::newRow("receiver's hid device")
        << (DeviceChain{hidDevice(kBusUsb, vendor, receiver)} + receiverUsb) << false;
    QTest::newRow("receiver's input event node")
        << (DeviceChain{{QStringLiteral("input"), QStringLiteral("event5"), QString(), {}},
                        {QStringLiteral("input"), QStringLiteral("input12"), QString(), {}},
                        hidDevice(kBusUsb, vendor, receiver)}
            + receiverUsb)
        << false;
}

void TestUdevRules::selectsOnlyOurHidrawNodes()
{
    QFETCH(DeviceChain, device);
    QFETCH(bool, granted);

    // Repeated here because a failure in shippedRuleIsWellFormed() does not stop this test, which
    // can also be run alone.
    QVERIFY2(m_shipped.isValid(), qPrintable(m_shipped.error()));
    const std::optional<QStringList> tags = m_shipped.tagsFor(device);
    // No value and an empty list mean different things: the first is a rule that the chain cannot
    // decide, the second a proper answer for the rows that expect false.
    QVERIFY2(tags.has_value(), "the rule uses keys that depend on more than the device");
    QCOMPARE(tags->contains(QStringLiteral("uaccess")), granted);
}

void TestUdevRules::readerRefusesMalformedRules_data()
{
    QTest::addColumn<QString>("text");

    // The faults that make udev skip a rule, or worse, turn a match into an assignment.
    QTest::newRow("assignment to a match key") << R"(SUBSYSTEM="hidraw", TAG+="uaccess")";
    QTest::newRow("comparison on an assignment key") << R"(SUBSYSTEM=="hidraw", MODE=="0660")";
    QTest::newRow("value without quotes") << R"(SUBSYSTEM==hidraw, TAG+="uaccess")";
    // The value runs on to the quote before uaccess and swallows the comma and TAG+=, so what
    // follows it is neither a comma nor the end.
    QTest::newRow("unclosed quote") << R"(SUBSYSTEM=="hidraw, TAG+="uaccess")";
    QTest::newRow("unknown key") << R"(SUBSYSTEM=="hidraw", ATTRIBUTE{idVendor}=="1209")";
    QTest::newRow("attribute key without attribute") << R"(SUBSYSTEM=="hidraw", ATTRS=="1209")";
    QTest::newRow("attribute on a plain key") << R"(KERNELS{id}=="0003:*", TAG+="uaccess")";
    QTest::newRow("lower-case key") << R"(subsystem=="hidraw", TAG+="uaccess")";
    QTest::newRow("missing comma") << R"(SUBSYSTEM=="hidraw" TAG+="uaccess")";
    QTest::newRow("trailing comma") << R"(SUBSYSTEM=="hidraw", TAG+="uaccess",)";
}

void TestUdevRules::readerRefusesMalformedRules()
{
    QFETCH(QString, text);

    const UdevRules rules =
        UdevRules::parse(QStringLiteral("# comment\n") + text + QLatin1Char('\n'));
    QVERIFY(!rules.isValid());
    QVERIFY2(rules.error().startsWith(QLatin1String("line 2: ")), qPrintable(rules.error()));
}

QTEST_GUILESS_MAIN(TestUdevRules)
#include "tst_udevrules.moc"
