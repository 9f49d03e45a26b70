/*
 * Plugs simulated devices described as short strings, scans them, and compares the entries
 * rendered back into the same notation. parse() and describe() are the two directions of that
 * notation, so each row of grouping_data() reads as devices in, entries out. A second test follows
 * one receiver through filters and path look-ups, then unplugs it to see that the next scan no
 * longer reports it.
 */
#include "hidsim/HidSim.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"
#include "tests/support/SimulatorTest.h"

#include <QtTest>

#include <algorithm>

using namespace HidSim;

namespace {

// "vid:pid:serial:page,page" in hexadecimal; serial "-" is none; a page with a leading '!' is
// enumerated with an empty path.
DeviceSpec parse(const QString& text)
{
    // Empty parts are kept by split, so "a90::ffa1" after the vendor still yields four fields,
    // with an empty serial in f[2] rather than the page list.
    const QStringList f = text.split(QLatin1Char(':'));
    DeviceSpec spec;
    spec.vendorId = quint16(f[0].toUInt(nullptr, 16));
    spec.productId = quint16(f[1].toUInt(nullptr, 16));
    // A null QString and an empty one are kept apart here because a row checks how the scanner
    // treats the two together.
    spec.serialNumber = f[2] == QLatin1String("-") ? QString() : f[2];
    for (QString page : f[3].split(QLatin1Char(','))) {
        InterfaceSpec is;
        // The marker must be read before remove() strips it from the copy: "!ffa1" becomes
        // emptyPath true and usage page 0xffa1.
        is.emptyPath = page.startsWith(QLatin1Char('!'));
        is.usagePage = quint16(page.remove(QLatin1Char('!')).toUInt(nullptr, 16));
        is.usage = 1;
        spec.interfaces.append(is);
    }
    return spec;
}

// The same form for a scanned entry, pages sorted.
QString describe(const Io::IoDeviceInfo& info)
{
    QStringList pages;
    for (auto it = info.paths().constBegin(); it != info.paths().constEnd(); ++it) {
        pages << QString::number(it.key().usagePage(), 16);
    }
    // Sorting makes the text independent of the order in which paths() hands out its keys, so the
    // expected strings list pages in ascending order.
    std::sort(pages.begin(), pages.end());
    return QStringLiteral("%1:%2:%3:%4")
        .arg(QString::number(info.vendorId(), 16), QString::number(info.productId(), 16),
             info.serialNumber().isNull() ? QStringLiteral("-") : info.serialNumber(),
             pages.join(QLatin1Char(',')));
}

// Hexadecimal without padding, as describe() prints it, since the comparison is on text.
const QString kVid = QString::number(kDeviceVendorId, 16);
QString rx(const QString& rest)
{
    return kVid + QStringLiteral(":a90:") + rest;
}
QString hs(const QString& rest)
{
    return kVid + QStringLiteral(":a91:") + rest;
}

} // namespace

class TestIoDeviceScanner : public SimulatorTest {
    Q_OBJECT

private slots:
    void grouping_data();
    void grouping();
    void receiverPathsAndFilters();
};

void TestIoDeviceScanner::grouping_data()
{
    QTest::addColumn<QStringList>("plugged");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing plugged") << QStringList() << QStringList();
    QTest::newRow("receiver: one entry, two interfaces")
        << QStringList{rx("R1:ffa0,ffa1")} << QStringList{rx("R1:ffa0,ffa1")};
    QTest::newRow("different serial numbers")
        << QStringList{rx("R1:ffa0,ffa1"), rx("R2:ffa0,ffa1")}
        << QStringList{rx("R1:ffa0,ffa1"), rx("R2:ffa0,ffa1")};
    QTest::newRow("same serial number: two entries")
        << QStringList{rx("R1:ffa0,ffa1"), rx("R1:ffa0,ffa1")}
        << QStringList{rx("R1:ffa0,ffa1"), rx("R1:ffa0,ffa1")};
    QTest::newRow("no serial number: two entries")
        << QStringList{rx("-:ffa0,ffa1"), rx("-:ffa0,ffa1")}
        << QStringList{rx("-:ffa0,ffa1"), rx("-:ffa0,ffa1")};
    // A null and an empty serial count as the same, and the entry keeps the null one of the
    // interface seen first, hence "-" in the result.
    QTest::newRow("no serial and empty serial group")
        << QStringList{rx("-:ffa0"), rx(":ffa1")} << QStringList{rx("-:ffa0,ffa1")};
    // The parts of one device need not be neighbours in the enumeration. The entry stands where
    // its first interface was seen, ahead of the unrelated device.
    QTest::newRow("interfaces apart are grouped")
        << QStringList{rx("R1:ffa0"), QStringLiteral("1234:1:X:1"), rx("R1:ffa1")}
        << QStringList{rx("R1:ffa0,ffa1"), QStringLiteral("1234:1:X:1")};
    // The interfaces arrive as ffa0, ffa0, ffa1, ffa1, all with serial R1. An entry holds an
    // identity once, so the second ffa0 opens a second entry, and the two ffa1 interfaces then
    // fill one entry each.
    QTest::newRow("taken identity joins the next entry")
        << QStringList{rx("R1:ffa0"), rx("R1:ffa0,ffa1"), rx("R1:ffa1")}
        << QStringList{rx("R1:ffa0,ffa1"), rx("R1:ffa0,ffa1")};
    QTest::newRow("empty path left out")
        << QStringList{rx("R1:ffa0,!ffa1")} << QStringList{rx("R1:ffa0")};
    // An interface without a path cannot open an entry either, so the receiver vanishes while the
    // headset stays.
    QTest::newRow("only an empty path: no entry")
        << QStringList{rx("R1:!ffa0"), hs("H1:ffc0")} << QStringList{hs("H1:ffc0")};
    QTest::newRow("enumeration order kept")
        << QStringList{hs("H1:ffc0"), QStringLiteral("46d:c52b:-:ff00"), rx("R1:ffa0,ffa1")}
        << QStringList{hs("H1:ffc0"), QStringLiteral("46d:c52b:-:ff00"), rx("R1:ffa0,ffa1")};
}

void TestIoDeviceScanner::grouping()
{
    QFETCH(QStringList, plugged);
    QFETCH(QStringList, expected);

    for (const QString& device : plugged) {
        Simulator::instance().plug(parse(device));
    }
    Io::IoDeviceScanner scanner(std::make_shared<Io::IoContext>());
    const IoDeviceInfoList list = scanner.scan();
    QStringList got;
    for (const Io::IoDeviceInfo& info : list) {
        got << describe(info);
        for (const QByteArray& path : info.paths()) {
            QVERIFY(!path.isEmpty());
        }
    }
    // List equality includes the order, so this also checks that entries follow the order of
    // plugging.
    QCOMPARE(got, expected);
    // However many devices there are, one scan costs one enumeration.
    QCOMPARE(Simulator::instance().count(Event::Enumerate), 1);
}

void TestIoDeviceScanner::receiverPathsAndFilters()
{
    Simulator& sim = Simulator::instance();
    // The headset goes in first so that the receiver is not simply the first entry of the list.
    sim.plug(parse(hs("H1:ffc0")));
    const DeviceId receiver = sim.plug(parse(rx("R1:ffa0,ffa1")));
    Io::IoDeviceScanner scanner(std::make_shared<Io::IoContext>());
    const IoDeviceInfoList list = scanner.scan();
    QCOMPARE(list.size(), 2);

    const IoDeviceId main = idOfKind(DeviceKind::Receiver);
    const IoDeviceId aux = idOfKind(DeviceKind::ReceiverAux);
    // Both interfaces live in one entry, so either identity alone must find that same entry.
    for (const IoDeviceId& id : {main, aux}) {
        const IoDeviceInfoList found = list.filteredByIds({id});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].serialNumber(), QStringLiteral("R1"));
    }
    const Io::IoDeviceInfo info = list.filteredByIds({main})[0];
    // Interface indexes follow the page order in the text: 0 is ffa0, 1 is ffa1.
    QCOMPARE(info.path(main), sim.path(receiver, 0));
    QCOMPARE(info.path(aux), sim.path(receiver, 1));
    // An identity the entry does not hold gives an empty path.
    QCOMPARE(info.path(idOfKind(DeviceKind::Headset)), QByteArray());

    // Every scan enumerates anew.
    sim.unplug(receiver);
    QCOMPARE(scanner.scan().filteredByIds({main, aux}).size(), 0);
    QCOMPARE(sim.count(Event::Enumerate), 2);
}

QTEST_GUILESS_MAIN(TestIoDeviceScanner)
#include "tst_iodevicescanner.moc"
