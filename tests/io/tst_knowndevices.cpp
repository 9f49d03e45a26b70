/*
 * Checks the table of known devices and the types built on it: identities, device entries and
 * filtered lists. Some tests compare single look-ups with literal values, while two walk the whole
 * table of interfaces and the whole table of families, so a newly added row is held to the same
 * rules without a new test. No simulator or hardware is involved; device() builds the entries by
 * hand.
 */
#include "io/IoDeviceInfo.h"
#include "io/IoDeviceInfoList.h"
#include "io/KnownDevices.h"

#include <QtTest>

// Lets QTest store the enum in a QVariant for its data columns. The macro specialises a template,
// so it has to stay at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DeviceKind)

namespace {

constexpr quint16 kVid = kDeviceVendorId;
const QString kVidText = QString::number(kDeviceVendorId, 16);

IoDeviceId receiver()
{
    return IoDeviceId(kVid, 0x0A90, 0xFFA0, 1);
}
// Differs from receiver() in the usage page alone, as two interfaces of one physical device do.
IoDeviceId receiverAux()
{
    return IoDeviceId(kVid, 0x0A90, 0xFFA1, 1);
}
IoDeviceId headset()
{
    return IoDeviceId(kVid, 0x0A91, 0xFFC0, 1);
}

// Builds an entry with a distinct path for each interface: product 0x0A90 (2704 in decimal) with
// serial "R1" gets "path2704R10" and "path2704R11". The identities must carry this vendor and the
// given product, otherwise addInterface() refuses them and they are missing from the entry.
Io::IoDeviceInfo device(quint16 pid, const QString& serial, const QVector<IoDeviceId>& ids)
{
    Io::IoDeviceInfo info(kVid, pid, serial);
    int n = 0;
    for (const IoDeviceId& id : ids) {
        info.addInterface(id,
                          QByteArray("path") + QByteArray::number(pid) + serial.toUtf8()
                              + QByteArray::number(n++));
    }
    return info;
}

// Reduces a list to its serials in list order, duplicates included, so the filter tests can
// compare selection and order at once.
QStringList serials(const IoDeviceInfoList& list)
{
    QStringList out;
    for (const Io::IoDeviceInfo& info : list) {
        out << info.serialNumber();
    }
    return out;
}

} // namespace

class TestKnownDevices : public QObject {
    Q_OBJECT

private slots:
    void identityText_data();
    void identityText();
    void identityEqualityAndHash();
    void table_data();
    void table();
    void idOfKind_data();
    void idOfKind();
    void everyInterfaceBelongsToItsFamily();
    void familiesAnswerForThemselves();
    void familyLookUps_data();
    void familyLookUps();
    void addInterface_data();
    void addInterface();
    void matches_data();
    void matches();
    void filters();
};

// Validity depends on vendor and product alone: zero in either gives "null", while zero usage
// values are printed as they are. The parts are lower-case hexadecimal without padding, so 0x00EF
// becomes "ef".
void TestKnownDevices::identityText_data()
{
    QTest::addColumn<IoDeviceId>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("zero identity") << IoDeviceId() << "null" << false;
    QTest::newRow("vendor 0") << IoDeviceId(0, 0x0A90, 0xFFA0, 1) << "null" << false;
    QTest::newRow("product 0") << IoDeviceId(kVid, 0, 0xFFA0, 1) << "null" << false;
    QTest::newRow("usage 0 still valid") << IoDeviceId(0x12, 0x34, 0, 0) << "12.34.0.0" << true;
    QTest::newRow("receiver in dfu mode")
        << IoDeviceId(kVid, 0x0A92, 0xFF00, 1) << kVidText + ".a92.ff00.1" << true;
    QTest::newRow("headset in dfu mode")
        << IoDeviceId(kVid, 0x0A93, 0xFF00, 1) << kVidText + ".a93.ff00.1" << true;
    QTest::newRow("lower case, no zeros")
        << IoDeviceId(0xABCD, 0x00EF, 0x0001, 0xFFFF) << "abcd.ef.1.ffff" << true;
}

void TestKnownDevices::identityText()
{
    QFETCH(IoDeviceId, id);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(id.toString(), text);
    QCOMPARE(id.isValid(), valid);
}

void TestKnownDevices::identityEqualityAndHash()
{
    // Invalid identities share a hash but stay distinct keys.
    const IoDeviceId a(0, 1, 2, 3);
    const IoDeviceId b(0, 4, 5, 6);
    QCOMPARE(qHash(a, 7), qHash(b, 7));
    QVERIFY(a != b);
    // Colliding keys are told apart by equality. Were equality based on the text, the second
    // insert would overwrite the first value.
    QHash<IoDeviceId, int> hash;
    hash.insert(a, 1);
    hash.insert(b, 2);
    QCOMPARE(hash.value(a), 1);
    QCOMPARE(hash.value(b), 2);
    // The hash is that of the text form with the same seed, which is why the two invalid
    // identities, both "null", collide above.
    QCOMPARE(qHash(receiver(), 3), qHash(receiver().toString(), 3));
    QVERIFY(receiver() != receiverAux());
}

// A kind is found only when vendor, product, usage page and usage all match; the last rows each
// miss in some part. Report sizes are 0 for update-mode interfaces and for unknown identities
// alike, so a size of 0 alone does not tell the two apart.
void TestKnownDevices::table_data()
{
    QTest::addColumn<IoDeviceId>("id");
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");

    QTest::newRow("headset dfu") << IoDeviceId(kVid, 0x0A93, 0xFF00, 1) << DeviceKind::HeadsetDfu
                                 << 0 << 0;
    QTest::newRow("headset") << headset() << DeviceKind::Headset << 63 << 64;
    QTest::newRow("receiver dfu") << IoDeviceId(kVid, 0x0A92, 0xFF00, 1) << DeviceKind::ReceiverDfu
                                  << 0 << 0;
    QTest::newRow("receiver") << receiver() << DeviceKind::Receiver << 7 << 3;
    QTest::newRow("receiver aux") << receiverAux() << DeviceKind::ReceiverAux << 63 << 64;
    // Vendor, product and page each occur in the table, but not in this combination.
    QTest::newRow("headset pid, dfu page")
        << IoDeviceId(kVid, 0x0A91, 0xFF00, 1) << DeviceKind::Unknown << 0 << 0;
    QTest::newRow("usage 2") << IoDeviceId(kVid, 0x0A90, 0xFFA0, 2) << DeviceKind::Unknown << 0
                             << 0;
    QTest::newRow("other vendor") << IoDeviceId(quint16(kVid + 1), 0x0A90, 0xFFA0, 1)
                                  << DeviceKind::Unknown << 0 << 0;
    QTest::newRow("zero identity") << IoDeviceId() << DeviceKind::Unknown << 0 << 0;
}

void TestKnownDevices::table()
{
    QFETCH(IoDeviceId, id);
    QFETCH(DeviceKind, kind);
    QFETCH(int, input);
    QFETCH(int, output);
    // Both sides of QCOMPARE need the same type, hence the int casts on the sizes below.
    QCOMPARE(kindOf(id), kind);
    QCOMPARE(int(inputReportSize(id)), input);
    QCOMPARE(int(outputReportSize(id)), output);
}

void TestKnownDevices::idOfKind_data()
{
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<IoDeviceId>("id");

    QTest::newRow("headset") << DeviceKind::Headset << headset();
    QTest::newRow("receiver aux") << DeviceKind::ReceiverAux << receiverAux();
    QTest::newRow("receiver dfu") << DeviceKind::ReceiverDfu << IoDeviceId(kVid, 0x0A92, 0xFF00, 1);
    QTest::newRow("unknown") << DeviceKind::Unknown << IoDeviceId();
}

void TestKnownDevices::idOfKind()
{
    QFETCH(DeviceKind, kind);
    QFETCH(IoDeviceId, id);
    // The leading :: is needed because this test slot has the same name as the free function and
    // hides it inside the class.
    QCOMPARE(::idOfKind(kind), id);
    if (kind != DeviceKind::Unknown) {
        QCOMPARE(kindOf(::idOfKind(kind)), kind);
    }
}

// What the rows mean, for every row there is: each interface names a family whose device takes it
// back to the same identities, and only a family's normal-mode interfaces talk the report protocol.
void TestKnownDevices::everyInterfaceBelongsToItsFamily()
{
    for (const KnownInterface& row : kKnownInterfaces) {
        const QByteArray tag = row.id.toString().toLatin1();
        const DeviceFamily* family = familyOf(row.id);
        // Returns from the test when the look-up gives null, so the lines below may dereference
        // the family. The tag names the offending row in the failure message.
        QVERIFY2(family, tag.constData());
        QCOMPARE(family->id, row.family);
        QCOMPARE(kindOf(row.id), row.kind);
        // Holds for update-mode rows too: from any interface of a device, both its normal and its
        // update identity can be reached.
        QCOMPARE(normalModeIdOf(row.id), normalModeId(*family));
        QCOMPARE(updateModeIdOf(row.id), updateModeId(*family));
        // One physical device: every interface of a family in one mode shares its product ID.
        const bool updateMode = row.kind == family->updateMode;
        QCOMPARE(row.id.productId(),
                 (updateMode ? updateModeId(*family) : normalModeId(*family)).productId());
        QCOMPARE(row.inputReportSize == 0, updateMode);
        QCOMPARE(row.outputReportSize == 0, updateMode);
    }
}

void TestKnownDevices::familiesAnswerForThemselves()
{
    // Sets drop duplicates, so a size below the number of families at the end means that two
    // families share an id, a name or an update identity.
    QSet<int> ids;
    QSet<QString> names;
    QSet<IoDeviceId> updateIds;
    int pairing = 0;
    for (const DeviceFamily& family : kDeviceFamilies) {
        const QString name = QString::fromLatin1(family.name);
        ids << int(family.id);
        names << name;
        updateIds << updateModeId(family);
        pairing += family.canPair ? 1 : 0;
        // Pointers are compared, so the look-ups must return the table's own row and not a copy.
        // The loop has to iterate by reference for the same reason.
        QCOMPARE(familyById(int(family.id)), &family);
        QCOMPARE(familyNamed(name), &family);
        QCOMPARE(familyOf(normalModeId(family)), &family);
        QCOMPARE(familyOf(updateModeId(family)), &family);
        QCOMPARE(familyOf(commandId(family)), &family);
        // The update-mode identity names the image folder, so it differs from the normal one.
        QVERIFY(updateModeId(family) != normalModeId(family));
        QVERIFY(updateModeId(family).isValid());
        QVERIFY(QByteArray(family.imageName).endsWith(".dfu"));
        QVERIFY(family.imageSize > 0);
        QVERIFY(*family.picture != '\0');
    }
    const int families = int(sizeof(kDeviceFamilies) / sizeof(kDeviceFamilies[0]));
    QCOMPARE(ids.size(), families);
    QCOMPARE(names.size(), families);
    QCOMPARE(updateIds.size(), families);
    // None stands for the absence of a family, so no row may claim it.
    QVERIFY(!ids.contains(int(FamilyId::None)));
    // The re-pair needs exactly one device that pairs.
    QCOMPARE(pairing, 1);
}

// A number or a word no family has addresses no device: the zero identity, never a real one.
void TestKnownDevices::familyLookUps_data()
{
    // Each row pairs an id with a name that are either both known or both unknown. Names are
    // matched with case, so "Receiver" finds nothing, and ids outside the table, 200 or -1, give
    // null.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");

    QTest::newRow("receiver") << int(FamilyId::Receiver) << "receiver" << true;
    QTest::newRow("headset") << int(FamilyId::Headset) << "headset" << true;
    QTest::newRow("none") << int(FamilyId::None) << "" << false;
    QTest::newRow("no such id") << 200 << "dongle" << false;
    QTest::newRow("negative") << -1 << "Receiver" << false;
}

void TestKnownDevices::familyLookUps()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(bool, known);
    QCOMPARE(familyById(id) != nullptr, known);
    QCOMPARE(familyNamed(name) != nullptr, known);
    if (known) {
        // The id and the name must lead to the same table row.
        QCOMPARE(familyById(id), familyNamed(name));
    }
    QCOMPARE(normalModeIdOf(IoDeviceId()), IoDeviceId());
    // The headset's product with the update page is not an interface in the table. Sharing vendor
    // and product with a known device is not enough to belong to its family.
    QCOMPARE(updateModeIdOf(IoDeviceId(kVid, 0x0A91, 0xFF00, 1)), IoDeviceId());
    QVERIFY(!familyOf(IoDeviceId()));
}

// The entry under test is a receiver that already holds its main interface under "p1". A second
// one is accepted only if it has the entry's vendor and product, a new identity and a path.
void TestKnownDevices::addInterface_data()
{
    QTest::addColumn<IoDeviceId>("second");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("added");

    QTest::newRow("other interface of the device") << receiverAux() << QByteArray("p2") << true;
    QTest::newRow("same identity again") << receiver() << QByteArray("p2") << false;
    QTest::newRow("another product") << headset() << QByteArray("p2") << false;
    QTest::newRow("another vendor")
        << IoDeviceId(1, 0x0A90, 0xFFA1, 1) << QByteArray("p2") << false;
    QTest::newRow("empty path") << receiverAux() << QByteArray() << false;
}

void TestKnownDevices::addInterface()
{
    QFETCH(IoDeviceId, second);
    QFETCH(QByteArray, path);
    QFETCH(bool, added);

    Io::IoDeviceInfo info(kVid, 0x0A90, QStringLiteral("SN"));
    QVERIFY(info.addInterface(receiver(), "p1"));
    QCOMPARE(info.addInterface(second, path), added);
    QCOMPARE(info.path(receiver()), QByteArray("p1"));
    // A refused interface leaves no trace. For the repeated identity the look-up still finds the
    // first path, "p1", so a second add does not replace it; other refused identities give an
    // empty path.
    QCOMPARE(info.path(second),
             added ? path : (second == receiver() ? QByteArray("p1") : QByteArray()));
    QCOMPARE(info.paths().size(), added ? 2 : 1);
}

// Vendor, product and serial must all agree, the serial with its case. An entry with vendor or
// product 0 does not match even its own values, so blank entries cannot be taken for each other.
void TestKnownDevices::matches_data()
{
    QTest::addColumn<int>("ownVid");
    QTest::addColumn<int>("ownPid");
    QTest::addColumn<QString>("ownSerial");
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("result");

    QTest::newRow("same device") << 1 << 2 << "A" << 1 << 2 << "A" << true;
    QTest::newRow("serial case") << 1 << 2 << "A" << 1 << 2 << "a" << false;
    QTest::newRow("other product") << 1 << 2 << "A" << 1 << 3 << "A" << false;
    QTest::newRow("null equals empty") << 1 << 2 << QString() << 1 << 2 << QString("") << true;
    QTest::newRow("vendor 0 never") << 0 << 0 << "" << 0 << 0 << "" << false;
    QTest::newRow("product 0 never") << 1 << 0 << "" << 1 << 0 << "" << false;
}

void TestKnownDevices::matches()
{
    QFETCH(int, ownVid);
    QFETCH(int, ownPid);
    QFETCH(QString, ownSerial);
    QFETCH(int, vid);
    QFETCH(int, pid);
    QFETCH(QString, serial);
    QFETCH(bool, result);
    const Io::IoDeviceInfo info(quint16(ownVid), quint16(ownPid), ownSerial);
    QCOMPARE(info.matches(quint16(vid), quint16(pid), serial), result);
}

void TestKnownDevices::filters()
{
    // The serial R1 is used by a receiver and by a headset, which shows that the serial filter
    // ignores the product. R2 has just the aux interface, so filtering by receiver() and by
    // receiverAux() gives different results.
    const IoDeviceInfoList list{
        device(0x0A91, "H1", {headset()}), device(0x0A90, "R1", {receiver(), receiverAux()}),
        device(0x0A90, "R2", {receiverAux()}), device(0x0A91, "R1", {headset()})};

    QCOMPARE(serials(list.filteredByIds({receiver()})), QStringList{"R1"});
    QCOMPARE(serials(list.filteredByIds({receiverAux()})), (QStringList{"R1", "R2"}));
    // One matching identity is enough for an entry to be selected, and the result keeps the order
    // of the list, not that of the identities: H1, then the receiver R1, then the headset R1.
    QCOMPARE(serials(list.filteredByIds({headset(), receiver()})), (QStringList{"H1", "R1", "R1"}));
    // No identities means nothing is selected, not everything.
    QVERIFY(list.filteredByIds({}).isEmpty());
    QVERIFY(list.filteredByIds({IoDeviceId()}).isEmpty());
    QCOMPARE(serials(list.filteredBySerialNumber("R1")), (QStringList{"R1", "R1"}));
    QVERIFY(list.filteredBySerialNumber("r1").isEmpty());
    // A default-constructed predicate likewise selects nothing.
    QVERIFY(list.filtered(IoDeviceInfoList::Predicate()).isEmpty());
    QCOMPARE(
        serials(list.filtered([](const Io::IoDeviceInfo& i) { return i.productId() == 0x0A91; })),
        (QStringList{"H1", "R1"}));
    // A filtered list can be filtered again: the first step leaves R1 and R2, the second R2.
    QCOMPARE(serials(list.filteredByIds({receiverAux()}).filteredBySerialNumber("R2")),
             QStringList{"R2"});
    // The source is left as it was.
    QCOMPARE(serials(list), (QStringList{"H1", "R1", "R2", "R1"}));
}

QTEST_GUILESS_MAIN(TestKnownDevices)
#include "tst_knowndevices.moc"
