// The transfer library against a simulated device in update mode.

#include "DfuTestDevice.h"

#include "hiddfu/DfuProtocol.h"
#include "hiddfu/HidDfu.h"
#include "hidsim/FlashParts.h"
#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"

#include "PelloraSettings.h"

#include <hidapi/hidapi.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

using namespace HidSim;
namespace P = HidDfu::Protocol;

namespace {

// Upper limit for one whole transfer, in milliseconds. followTransfer stops polling at this limit
// without reporting an error, so a hung transfer shows up in the caller's checks, as a last
// progress below 100 and a resultAtEnd still at 1.
constexpr int kTransferTimeoutMs = 60000;
// The simulated device speaks the protocol's current version.
constexpr std::size_t kBlockSize = P::kBlockSize2;

// Follows a transfer until the progress says it is over, sampling fast enough to see a 100 that
// comes before the result is final.
struct Followed {
    // Only a value equal to the one just before it is dropped. A progress of 5, 5, 6, 5 is kept as
    // 5, 6, 5, which lets grows() notice the step back.
    QVector<int> progress; // every distinct value seen, in order
    int resultAtEnd = 1;   // hidDfuGetResult right after the first 100
    qint64 endUs = -1;     // the simulator's clock then
};

// Polls from the calling thread while the library transfers in the background, so hidDfuUpgrade
// must have returned HID_DFU_OK before. The list is never empty on return, because the first pass
// appends whatever it reads. After a timeout resultAtEnd and endUs keep their initial 1 and -1.
Followed followTransfer()
{
    Followed out;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kTransferTimeoutMs) {
        // One sample serves the whole pass. Reading the progress again further down could give a
        // different value, and the 100 that ends the loop might then be missing from the list.
        const int p = hidDfuGetProgress();
        if (p >= 100) {
            // Read at once, ahead of the bookkeeping: if the library published 100 before its
            // final result, this call would still get the old result and the test would fail.
            out.resultAtEnd = hidDfuGetResult();
            out.endUs = Simulator::instance().nowUs();
        }
        if (out.progress.isEmpty() || out.progress.last() != p)
            out.progress.append(p);
        if (p >= 100)
            break;
        // The 100 µs between samples keep the gap between a 100 and the final result observable. A
        // sleep of many milliseconds could step right over it.
        QThread::usleep(100);
    }
    return out;
}

// Equal neighbours and an empty list count as growing; a single smaller value after a larger one
// does not.
bool grows(const QVector<int>& values)
{
    return std::is_sorted(values.begin(), values.end());
}

// Returns a copy with one byte replaced; the caller's array stays as it was. A negative position
// counts from the end, which is where the suffix of an image lies: with 100 bytes, -7 becomes
// index 93. The position has to fall inside the array.
QByteArray modified(QByteArray bytes, int at, char value)
{
    bytes[at < 0 ? bytes.size() + at : at] = value;
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a _data partner once per row of that
// table. The hidDfu functions take no handle, so the library's connection is one state shared by
// the tests, and so are the simulator's bus and event log. The usual path is: plug a device, write
// an image file, connect, start the upgrade, poll until 100, then compare the device's memory and
// the logged events. A connection left open by one test would make the next connect fail as
// already connected.
class TstHidDfu : public QObject {
    Q_OBJECT

private slots:
    void transferWritesThePayload_data();
    void transferWritesThePayload();
    void flashTimeOverlapsTheTransfer();
    void rebootComesBackWithTheImageVersion();
    void deviceModelsComeBackUpdated_data();
    void deviceModelsComeBackUpdated();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void faultsEndInAFailure_data();
    void faultsEndInAFailure();
    void connectFailures_data();
    void connectFailures();
    void resetFaults();
    void callsInAnyOrder();
    void stopsARunningTransfer_data();
    void stopsARunningTransfer();
    void secondTransferAfterAnInterruptedOne_data();
    void secondTransferAfterAnInterruptedOne();
    void lyingDeviceFailsTheTransfer_data();
    void lyingDeviceFailsTheTransfer();
    void waitsAsLongAsTheDeviceSays_data();
    void waitsAsLongAsTheDeviceSays();
    void updatesThroughEveryMemoryPart_data();
    void updatesThroughEveryMemoryPart();
    void connectBySerial_data();
    void connectBySerial();
    void connectBySerialArguments();
    void readErrorIsAFileError();
};

// The sizes sit on both sides of the block boundaries, since the last block may be partly filled.
// Qt Test checks the type of each value against its column, hence the casts: a bare 0xFFFF is an
// int and would not fit the quint16 column.
void TstHidDfu::transferWritesThePayload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<quint16>("product");
    QTest::addColumn<int>("flashMsPerBlock");
    QTest::addColumn<int>("version");

    const int block = int(kBlockSize);
    const quint16 update = DfuTestDevice::kUpdateProduct;
    QTest::newRow("one byte") << 1 << update << 0 << 2;
    QTest::newRow("exactly one block") << block << update << 0 << 2;
    QTest::newRow("whole blocks") << block * 300 << update << 0 << 2;
    QTest::newRow("partial last block") << block * 300 + 7 << update << 0 << 2;
    // 0xFFFF in the product field of a DFU suffix matches any product, so this image must be
    // accepted although the device has another product ID.
    QTest::newRow("any product") << 5000 << quint16(0xFFFF) << 0 << 2;
    QTest::newRow("slow flash") << block * 200 + 3 << update << 3 << 2;
    // Longer per block than the device's usual report interval: it reports more often.
    QTest::newRow("200 ms per block") << block * 12 + 5 << update << 200 << 2;
    // Version 1 has its own block size, so its rows are built from that constant. With kBlockSize
    // the "one block" row would no longer end on a block boundary.
    const int block1 = int(P::kBlockSize1);
    QTest::newRow("version 1, partial last block") << block1 * 300 + 7 << update << 0 << 1;
    QTest::newRow("version 1, one block") << block1 << update << 0 << 1;
}

// Runs one complete transfer per row and checks it from both ends: the result and progress the
// host reports, and the memory and commands the device saw.
void TstHidDfu::transferWritesThePayload()
{
    QFETCH(int, size);
    QFETCH(quint16, product);
    QFETCH(int, flashMsPerBlock);
    QFETCH(int, version);

    DfuTestDevice device;
    // Version and faults are set before connecting, because connecting already exchanges reports
    // with the device; connectFailures shows it timing out on a silent one.
    device.target().setProtocolVersion(quint8(version));
    SimDfuTarget::Faults faults;
    faults.flashMsPerBlock = flashMsPerBlock;
    device.target().setFaults(faults);
    const QByteArray payload = DfuTestDevice::payload(size);
    const QString image = device.writeImage(payload, 0x0141, product);

    QCOMPARE(device.connect(), quint16(1));
    QCOMPARE(hidDfuUpgrade(QFile::encodeName(image).constData()), int(HID_DFU_OK));
    const Followed run = followTransfer();

    QVERIFY2(grows(run.progress), "progress went back");
    QCOMPARE(run.progress.last(), 100);
    QCOMPARE(run.resultAtEnd, int(HID_DFU_OK));
    // The file holds the payload followed by the suffix. Equality with the payload alone proves
    // that the suffix was not sent along as data.
    QCOMPARE(device.target().memory(), payload);
    QVERIFY(device.target().verified());
    QCOMPARE(device.target().overruns(), 0);
    QCOMPARE(Simulator::instance().count(Event::InputDropped), 0);
    // Every Data report in the device's own form: 0x03 and a 16-bit sequence number in version 1,
    // 0x80 and 7 bits of it in version 2.
    int blocks = 0;
    // The commands listed here begin with the type byte. The simulator's Write events, used in
    // other tests, have the report ID in front of it.
    for (const QByteArray& command : device.commands()) {
        const quint8 type = quint8(command.at(0));
        if (version == 1 && type == P::CmdData) {
            // The expected number is cut to 16 bits like the field itself, so the comparison would
            // also hold after 65536 blocks.
            QCOMPARE(P::getU16(reinterpret_cast<const std::uint8_t*>(command.constData())
                               + P::kDataSequence),
                     quint16(blocks));
            ++blocks;
        } else if (version == 2 && (type & P::CmdDataCompact)) {
            // Both sides are reduced to 7 bits because the number wraps: block 130 is sent as 2.
            // The rows with 300 blocks wrap twice, at 128 and at 256.
            QCOMPARE(type & P::kCompactSequenceMask, blocks & P::kCompactSequenceMask);
            ++blocks;
        }
    }
    // The division rounds up, so 300 full blocks and 7 bytes make 301. Equality also shows that no
    // block was left out or sent twice.
    QCOMPARE(blocks,
             (size + int(P::blockSize(quint8(version))) - 1) / int(P::blockSize(quint8(version))));
}

// The part number is an index into kFlashParts, so the rows depend on the order of that table. The
// row names are labels and select nothing.
void TstHidDfu::updatesThroughEveryMemoryPart_data()
{
    QTest::addColumn<int>("part");        // row of the table of memories
    QTest::addColumn<int>("sectorBytes"); // 0: the part's own
    QTest::addColumn<int>("size");

    // Images that reach into a further sector, so that the device also erases mid-transfer.
    QTest::newRow("spi-flash") << 0 << 0 << 64 * 1024 + 100;
    // The 100 extra bytes push the image past a multiple of 4 KiB, so the last sector is used only
    // in part and still has to be erased.
    QTest::newRow("mcu-4k-page") << 1 << 0 << 8 * 1024 + 100;
    // Its 2 s erases on a short image: 4 KiB sectors.
    QTest::newRow("mcu-128k-sector") << 2 << 4096 << 4096 + 100;
}

// The device waits out each erase as long as it takes, and says so when that is longer than its
// usual report interval; the host waits with it.
void TstHidDfu::updatesThroughEveryMemoryPart()
{
    QFETCH(int, part);
    QFETCH(int, sectorBytes);
    QFETCH(int, size);

    // A copy, so that the smaller sector size stays within this row and the shared table is not
    // changed.
    SimDfuTarget::FlashTiming flash = HidSim::kFlashParts[part].timing;
    if (sectorBytes > 0)
        flash.sectorBytes = sectorBytes;
    DfuTestDevice device;
    device.target().setFlashTiming(flash);
    const QByteArray payload = DfuTestDevice::payload(size);
    const QString image = device.writeImage(payload);
    QCOMPARE(device.connect(), quint16(1));
    // Drops the reports exchanged while connecting. Otherwise the time between connecting and
    // starting the upgrade would be counted as a silence of the device.
    Simulator::instance().clearEvents();
    QCOMPARE(hidDfuUpgrade(QFile::encodeName(image).constData()), int(HID_DFU_OK));
    const Followed run = followTransfer();
    QCOMPARE(run.resultAtEnd, int(HID_DFU_OK));
    QCOMPARE(device.target().memory(), payload);
    // A partly used sector counts in full: 4196 bytes in 4096-byte sectors give (4196 + 4095) /
    // 4096 = 2 erases.
    QCOMPARE(device.target().sectorsErased(), (size + flash.sectorBytes - 1) / flash.sectorBytes);
    QCOMPARE(device.target().overruns(), 0);

    // The longest silence the host met, and the longest time the device said it would be busy.
    qint64 previousUs = -1;
    qint64 longestSilenceUs = 0;
    int longestBusyMs = 0;
    // Read events carry the time at which the host got a report, so the differences between them
    // are silences as the host met them. The data begins with the answer's type, without a report
    // ID.
    for (const Event& e : Simulator::instance().events(Event::Read, device.id())) {
        // The first report has no predecessor, so it only sets the starting point.
        if (previousUs >= 0)
            longestSilenceUs = std::max(longestSilenceUs, e.timeUs - previousUs);
        previousUs = e.timeUs;
        if (quint8(e.data.at(0)) == P::AnsProgress)
            longestBusyMs =
                std::max<int>(longestBusyMs,
                              P::getU16(reinterpret_cast<const std::uint8_t*>(e.data.constData())
                                        + P::kProgressBusy));
    }
    // An erase longer than the report interval must have been announced with exactly its own
    // length, and the silence must really have occurred. The tenth taken off allows for timing: a
    // 2000 ms erase has to show at least 1,800,000 µs between two reports.
    if (flash.eraseMsPerSector > P::kProgressIntervalMs) {
        QCOMPARE(longestBusyMs, flash.eraseMsPerSector);
        QVERIFY2(longestSilenceUs >= qint64(flash.eraseMsPerSector) * 1000 * 9 / 10,
                 qPrintable(QString::number(longestSilenceUs)));
    } else {
        QCOMPARE(longestBusyMs, 0); // nothing took longer than the usual interval
    }
}

// Checks that the device takes in data while it is still erasing. The proof is the time between
// two host writes, Start and the first block, compared with the time one erase takes.
void TstHidDfu::flashTimeOverlapsTheTransfer()
{
    // Small sectors, so that a short image spans several of them.
    DfuTestDevice device;
    // One 4096-byte sector costs 20 ms to erase and 4 times 1000 µs to write, 24 ms together. The
    // erase is the larger part, so waiting for it before the first block would clearly show in the
    // times.
    SimDfuTarget::FlashTiming flash;
    flash.sectorBytes = 4096;
    flash.eraseMsPerSector = 20;
    flash.writeUsPerKiB = 1000;
    flash.bufferBytes = 4096;
    device.target().setFlashTiming(flash);
    const int size = int(kBlockSize) * 400;
    const QByteArray payload = DfuTestDevice::payload(size);
    const QString image = device.writeImage(payload);
    QCOMPARE(device.connect(), quint16(1));
    // Leaves only this transfer in the log, so the search below finds its Start and its first
    // block.
    Simulator::instance().clearEvents();
    QCOMPARE(hidDfuUpgrade(QFile::encodeName(image).constData()), int(HID_DFU_OK));
    const Followed run = followTransfer();
    QCOMPARE(run.resultAtEnd, int(HID_DFU_OK));
    QCOMPARE(device.target().memory(), payload);
    QCOMPARE(device.target().overruns(), 0);
    QCOMPARE(device.target().sectorsErased(), (size + flash.sectorBytes - 1) / flash.sectorBytes);

    // Blocks flowed while the first sector was still being erased: Ready does not wait for it.
    qint64 startUs = -1;
    qint64 firstDataUs = -1;
    for (const Event& e : Simulator::instance().events(Event::Write, device.id())) {
        // Byte 0 of a written report is the report ID, the command follows at index 1. A report
        // too short to have a command counts as 0, which matches neither test below.
        const quint8 command = e.data.size() > 1 ? quint8(e.data.at(1)) : 0;
        if (command == P::CmdStart && startUs < 0)
            startUs = e.timeUs;
        // Tests the top bit instead of a whole value, because the other seven bits hold the
        // block's sequence number.
        if ((command & P::CmdDataCompact) && firstDataUs < 0)
            firstDataUs = e.timeUs;
    }
    // Both times must have been found before they are subtracted. As startUs is at least 0 here,
    // the second condition also rules out a firstDataUs still at -1.
    QVERIFY(startUs >= 0 && firstDataUs > startUs);
    QVERIFY2(
        firstDataUs - startUs < flash.eraseMsPerSector * 1000,
        qPrintable(QStringLiteral("first block %1 us after Start").arg(firstDataUs - startUs)));
}

// Follows an update to its end: after a verified transfer, the reset must bring the device back in
// normal mode, carrying the version that was stored in the image's suffix.
void TstHidDfu::rebootComesBackWithTheImageVersion()
{
    DfuTestDevice device;
    const QString image = device.writeImage(DfuTestDevice::payload(3000), 0x0141);
    QCOMPARE(device.connect(), quint16(1));
    QCOMPARE(hidDfuUpgrade(QFile::encodeName(image).constData()), int(HID_DFU_OK));
    QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK));

    QCOMPARE(hidDfuResetDevice(), int(HID_DFU_OK));
    // Being plugged in is not enough, as the device is still on the bus under its update product
    // ID just after the reset. The product ID is asked for second, so the spec of an unplugged
    // device is not looked up.
    QTRY_VERIFY_WITH_TIMEOUT(Simulator::instance().isPlugged(device.id())
                                 && Simulator::instance().spec(device.id()).productId
                                     == DfuTestDevice::kNormalProduct,
                             10000);
    const DeviceSpec back = Simulator::instance().spec(device.id());
    QCOMPARE(back.serialNumber, DfuTestDevice::updateModeSpec(device.target()).serialNumber);
    QCOMPARE(back.releaseNumber, quint16(0x0141));
    // The release number is binary-coded decimal: 0x0141 splits into 0x01 and 0x41, which read as
    // 1 and 41. Taken as plain binary the low byte would be 65.
    QCOMPARE(SimDfuTarget::bcdToDecimal(quint8(back.releaseNumber >> 8)), 1);
    QCOMPARE(SimDfuTarget::bcdToDecimal(quint8(back.releaseNumber)), 41);
    // The connection outlives the reset and the device's return under another product ID; it ends
    // only with this call, which must still succeed.
    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));
}

// The product IDs come from the table of known interfaces, so the rows follow it when an ID
// changes there.
void TstHidDfu::deviceModelsComeBackUpdated_data()
{
    QTest::addColumn<bool>("headset");
    QTest::addColumn<quint16>("updateProduct");
    QTest::addColumn<quint16>("normalProduct");

    const auto product = [](DeviceKind kind) { return knownInterface(kind).id.productId(); };
    QTest::newRow("receiver") << false << product(DeviceKind::ReceiverDfu)
                              << product(DeviceKind::Receiver);
    QTest::newRow("headset") << true << product(DeviceKind::HeadsetDfu)
                             << product(DeviceKind::Headset);
}

// The same update as in rebootComesBackWithTheImageVersion, but against the full receiver and
// headset models, which must also change their own mode and firmware version.
void TstHidDfu::deviceModelsComeBackUpdated()
{
    QFETCH(bool, headset);
    QFETCH(quint16, updateProduct);
    QFETCH(quint16, normalProduct);

    DfuTestDevice files; // for its folder; its own device is taken off the bus
    // Two devices in update mode on the bus could both match the vendor and product asked for
    // below, and the test would no longer know which one it talks to.
    Simulator::instance().unplug(files.id());
    // One minor version below the image's 1.41, so finding 1.41 at the end can only come from the
    // update.
    const Version old(Version::makeNumber(1, 40, 0), 0);
    std::unique_ptr<SimDevice> device;
    if (headset)
        device = std::make_unique<SimHeadset>(QStringLiteral("HS-77"), old, Mode::Update);
    else
        device = std::make_unique<SimReceiver>(QStringLiteral("RX-77"), old, Mode::Update);
    device->plug();
    const QByteArray payload = DfuTestDevice::payload(int(kBlockSize) * 100 + 5);
    // The suffix must name the product of the device in update mode, not of the one it turns into;
    // refusalsSendNothing shows an image for the normal product being refused.
    const QByteArray image = QFile::encodeName(files.writeImage(payload, 0x0141, updateProduct));

    quint16 connected = 0;
    // The return value is not looked at; connected is 1 only if connecting succeeded, and the next
    // line checks that.
    hidDfuConnect(Settings::kVendorId, updateProduct, DfuTestDevice::kUsage,
                  DfuTestDevice::kUsagePage, &connected);
    QCOMPARE(connected, quint16(1));
    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_OK));
    QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK));
    QCOMPARE(device->dfuTarget().memory(), payload);
    QCOMPARE(hidDfuResetDevice(), int(HID_DFU_OK));
    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));

    // Waits for both conditions together, because the spec read next has to be the one from after
    // the restart.
    QTRY_VERIFY_WITH_TIMEOUT(device->isPlugged() && device->mode() == Mode::Normal, 10000);
    const DeviceSpec back = Simulator::instance().spec(device->id());
    QCOMPARE(back.productId, normalProduct);
    QCOMPARE(back.serialNumber, device->serialNumber());
    QCOMPARE(back.releaseNumber, quint16(0x0141));
    QCOMPARE(device->firmware().toString(QStringLiteral("M.m"), 10), QStringLiteral("1.41"));
}

// The changed signature, length and bcdDFU bytes also break the checksum, yet these rows expect
// the missing-suffix error. They thereby fix the order of the checks: the suffix is recognized
// first, its CRC compared afterwards.
void TstHidDfu::refusalsSendNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");

    QTest::newRow("no such file") << "missing" << int(HID_DFU_ERR_FILE_UNREADABLE);
    QTest::newRow("directory") << "directory" << int(HID_DFU_ERR_FILE_UNREADABLE);
    QTest::newRow("empty path") << "empty path" << int(HID_DFU_ERR_FILE_UNREADABLE);
    QTest::newRow("null path") << "null" << int(HID_DFU_ERR_INVALID_ARGUMENT);
    QTest::newRow("unreadable") << "no access" << int(HID_DFU_ERR_FILE_UNREADABLE);
    QTest::newRow("shorter than suffix") << "short" << int(HID_DFU_ERR_FILE_NO_SUFFIX);
    QTest::newRow("no suffix") << "raw" << int(HID_DFU_ERR_FILE_NO_SUFFIX);
    QTest::newRow("bad signature") << "signature" << int(HID_DFU_ERR_FILE_NO_SUFFIX);
    QTest::newRow("bad length") << "length" << int(HID_DFU_ERR_FILE_NO_SUFFIX);
    QTest::newRow("bad bcdDFU") << "bcddfu" << int(HID_DFU_ERR_FILE_NO_SUFFIX);
    QTest::newRow("payload changed") << "crc payload" << int(HID_DFU_ERR_FILE_CRC);
    QTest::newRow("stored CRC changed") << "crc field" << int(HID_DFU_ERR_FILE_CRC);
    QTest::newRow("other vendor") << "vendor" << int(HID_DFU_ERR_FILE_VENDOR);
    QTest::newRow("other product") << "product" << int(HID_DFU_ERR_FILE_PRODUCT);
    QTest::newRow("headset image") << "headset" << int(HID_DFU_ERR_FILE_PRODUCT);
    QTest::newRow("empty payload") << "empty" << int(HID_DFU_ERR_FILE_EMPTY);
    QTest::newRow("over capacity") << "too large" << int(HID_DFU_ERR_FILE_TOO_LARGE);
    QTest::newRow("far over capacity") << "huge" << int(HID_DFU_ERR_FILE_TOO_LARGE);
}

// Offers the library one bad file or path per row and checks two things: the exact error code, and
// that the device received no report because of it.
void TstHidDfu::refusalsSendNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, code);

    constexpr quint32 capacity = 4096;
    // A small capacity lets a file of 4097 bytes be one byte too large, and 64 times the capacity
    // is still only 256 KiB.
    DfuTestDevice device(capacity);
    const QByteArray good = QFile::encodeName(device.writeImage(DfuTestDevice::payload(1000)));
    QFile goodFile(QFile::decodeName(good));
    QVERIFY(goodFile.open(QIODevice::ReadOnly));
    // The complete file, suffix included, as raw material for the damaged copies made below.
    const QByteArray bytes = goodFile.readAll();

    QByteArray path;
    // Negative positions reach into the 16-byte suffix from its end. The last four bytes are the
    // CRC, -5 is the suffix length, -7 the middle byte of the signature and -9 the high byte of
    // bcdDFU. Position 10 lies in the payload. The "short" row keeps the last 15 bytes, one fewer
    // than a suffix needs. Files from writeImage carry a suffix of their own, so vendor, product
    // and size are what is wrong with them.
    if (kind == "missing")
        path = QFile::encodeName(device.folder() + QStringLiteral("/absent.dfu"));
    else if (kind == "directory")
        path = QFile::encodeName(device.folder());
    else if (kind == "empty path")
        path = "";
    else if (kind == "no access") {
        path = good;
        QVERIFY(QFile::setPermissions(QFile::decodeName(path), QFileDevice::WriteOwner));
        if (QFile(QFile::decodeName(path)).open(QIODevice::ReadOnly))
            QSKIP(
                "the file stays readable (root reads every file; Windows has no read permission)");
    } else if (kind == "short")
        path = QFile::encodeName(device.writeFile("short.dfu", bytes.right(15)));
    else if (kind == "raw")
        path = QFile::encodeName(device.writeFile("raw.dfu", DfuTestDevice::payload(1000)));
    else if (kind == "signature")
        path = QFile::encodeName(device.writeFile("sig.dfu", modified(bytes, -7, 'X')));
    else if (kind == "length")
        path = QFile::encodeName(device.writeFile("len.dfu", modified(bytes, -5, 15)));
    else if (kind == "bcddfu")
        path = QFile::encodeName(device.writeFile("bcd.dfu", modified(bytes, -9, 0x02)));
    else if (kind == "crc payload")
        path = QFile::encodeName(
            device.writeFile("crc1.dfu", modified(bytes, 10, char(bytes[10] ^ 1))));
    else if (kind == "crc field")
        path = QFile::encodeName(device.writeFile(
            "crc2.dfu", modified(bytes, -1, char(bytes.at(bytes.size() - 1) ^ 0x80))));
    else if (kind == "vendor")
        path = QFile::encodeName(device.writeImage(DfuTestDevice::payload(1000), 0x0141,
                                                   DfuTestDevice::kUpdateProduct,
                                                   quint16(Settings::kVendorId ^ 0x0100)));
    else if (kind == "product")
        path = QFile::encodeName(
            device.writeImage(DfuTestDevice::payload(1000), 0x0141, DfuTestDevice::kNormalProduct));
    else if (kind == "headset")
        path = QFile::encodeName(
            device.writeImage(DfuTestDevice::payload(1000), 0x0141,
                              knownInterface(DeviceKind::HeadsetDfu).id.productId()));
    else if (kind == "empty")
        path = QFile::encodeName(device.writeImage(QByteArray()));
    else if (kind == "too large")
        path = QFile::encodeName(device.writeImage(DfuTestDevice::payload(int(capacity) + 1)));
    else if (kind == "huge")
        path = QFile::encodeName(device.writeImage(DfuTestDevice::payload(int(capacity) * 64)));
    // Catches a row whose kind has no branch above and a fixture that could not be written.
    // Without it such a row would test an empty path by accident.
    QVERIFY2(kind == "null" || kind == "empty path" || !path.isEmpty(), "fixture file not written");

    QCOMPARE(device.connect(), quint16(1));
    // Connecting writes to the device too. With those events cleared, a count of 0 means that the
    // refused upgrade sent nothing.
    Simulator::instance().clearEvents();
    QCOMPARE(hidDfuUpgrade(kind == "null" ? nullptr : path.constData()), code);
    QCOMPARE(Simulator::instance().count(Event::Write, device.id()), 0);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK)); // a refusal is not a failed transfer
    // Progress stays at 0 since no transfer began; 100 would tell a polling caller that one had
    // ended.
    QCOMPARE(hidDfuGetProgress(), 0);

    // The refusal left the connection usable.
    QCOMPARE(hidDfuUpgrade(good.constData()), int(HID_DFU_OK));
    QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK));
}

// A -1 leaves that fault out of the row. The other numbers are the percentage of the transfer at
// which the fault strikes.
void TstHidDfu::faultsEndInAFailure_data()
{
    QTest::addColumn<int>("unplugAt");
    QTest::addColumn<int>("errorAt");
    QTest::addColumn<int>("silentFrom");
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<int>("code");

    QTest::newRow("unplugged at 30%") << 30 << -1 << -1 << false << int(HID_DFU_ERR_IO);
    QTest::newRow("error report at 40%")
        << -1 << 40 << -1 << false << int(HID_DFU_ERR_DEVICE_ERROR);
    QTest::newRow("error report at 0%") << -1 << 0 << -1 << false << int(HID_DFU_ERR_DEVICE_ERROR);
    QTest::newRow("stops answering at 50%") << -1 << -1 << 50 << false << int(HID_DFU_ERR_TIMEOUT);
    // At 100 percent the data has been written, so what goes unanswered is the end of the transfer
    // rather than a block.
    QTest::newRow("silent once written") << -1 << -1 << 100 << false << int(HID_DFU_ERR_TIMEOUT);
    QTest::newRow("corrupted block") << -1 << -1 << -1 << true << int(HID_DFU_ERR_VERIFY);
}

// Each fault has to end the transfer with its own error code, without progress running backwards
// and without the device having verified anything.
void TstHidDfu::faultsEndInAFailure()
{
    QFETCH(int, unplugAt);
    QFETCH(int, errorAt);
    QFETCH(int, silentFrom);
    QFETCH(bool, corrupt);
    QFETCH(int, code);

    DfuTestDevice device;
    const QString image = device.writeImage(DfuTestDevice::payload(int(kBlockSize) * 500));
    QCOMPARE(device.connect(), quint16(1));
    SimDfuTarget::Faults faults;
    faults.unplugAtPercent = unplugAt;
    faults.errorAtPercent = errorAt;
    faults.silentFromPercent = silentFrom;
    faults.corruptBlock = corrupt;
    // Set after connecting, so that the fault hits the transfer and not the exchange of reports
    // that connecting needs.
    device.target().setFaults(faults);

    QCOMPARE(hidDfuUpgrade(QFile::encodeName(image).constData()), int(HID_DFU_OK));
    const Followed run = followTransfer();
    QVERIFY2(grows(run.progress), "progress went back");
    // 100 means that the transfer is over, not that it succeeded. A caller that polls for 100
    // therefore comes to an end on failures as well, and has to ask for the result separately.
    QCOMPARE(run.progress.last(), 100);
    QCOMPARE(run.resultAtEnd, code);
    QVERIFY(!device.target().verified());
    // A failed transfer does not end the connection, not even when the device was unplugged.
    // Disconnecting is still needed and still reports success.
    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));
}

void TstHidDfu::connectFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");

    QTest::newRow("no device") << "unplugged" << int(HID_DFU_ERR_DEVICE_NOT_FOUND);
    QTest::newRow("other usage page") << "usage page" << int(HID_DFU_ERR_DEVICE_NOT_FOUND);
    QTest::newRow("open fails") << "open" << int(HID_DFU_ERR_OPEN_FAILED);
    QTest::newRow("never answers") << "silent" << int(HID_DFU_ERR_TIMEOUT);
    QTest::newRow("zero vendor ID") << "zero" << int(HID_DFU_ERR_INVALID_ARGUMENT);
    QTest::newRow("no result pointer") << "null" << int(HID_DFU_ERR_INVALID_ARGUMENT);
}

// Breaks one condition for connecting per row, then checks the code, the cleared output value and
// that the library is left unconnected.
void TstHidDfu::connectFailures()
{
    QFETCH(QString, kind);
    QFETCH(int, code);

    DfuTestDevice device;
    quint16 vendor = Settings::kVendorId;
    quint16 usagePage = DfuTestDevice::kUsagePage;
    if (kind == "unplugged")
        Simulator::instance().unplug(device.id());
    else if (kind == "usage page")
        usagePage = DfuTestDevice::kNormalId.usagePage();
    else if (kind == "open")
        Simulator::instance().addFault(device.id(), 0, Fault{Fault::OpenFails, 0, 1});
    else if (kind == "silent") {
        // Silent from 0 percent, before any transfer: the device can be opened, but the first
        // question to it gets no answer.
        SimDfuTarget::Faults faults;
        faults.silentFromPercent = 0;
        device.target().setFaults(faults);
    } else if (kind == "zero")
        vendor = 0;

    // Neither 0 nor 1, so the check below proves that a failing call stored the 0 itself.
    quint16 connected = 7;
    const int result = hidDfuConnect(vendor, DfuTestDevice::kUpdateProduct, DfuTestDevice::kUsage,
                                     usagePage, kind == "null" ? nullptr : &connected);
    QCOMPARE(result, code);
    if (kind != "null")
        QCOMPARE(connected, quint16(0));
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_ERR_NOT_CONNECTED));
    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_ERR_NOT_CONNECTED));
    // Also covers the row where the device was opened and then did not answer: the handle has to
    // be closed again on that path.
    QCOMPARE(Simulator::instance().count(Event::Open), Simulator::instance().count(Event::Close));
}

// Three ways a reset can go, each in its own block, so that one device is destroyed before the
// next is created.
void TstHidDfu::resetFaults()
{
    {
        DfuTestDevice device;
        SimDfuTarget::Faults faults;
        faults.resetFails = true;
        device.target().setFaults(faults);
        QCOMPARE(device.connect(), quint16(1));
        // A reset needs a connection but no transfer before it. Here the device refuses it, and
        // the refusal comes back as the return value of the call.
        QCOMPARE(hidDfuResetDevice(), int(HID_DFU_ERR_DEVICE_ERROR));
        QCOMPARE(device.reboots(), 0);
    }
    {
        DfuTestDevice device;
        SimDfuTarget::Faults faults;
        // The device must answer while connecting, so it falls silent a little later: 1 percent of
        // the 6100 bytes is 61 bytes.
        faults.silentFromPercent = 1;
        device.target().setFaults(faults);
        QCOMPARE(device.connect(), quint16(1));
        QCOMPARE(
            hidDfuUpgrade(
                QFile::encodeName(device.writeImage(DfuTestDevice::payload(6100))).constData()),
            int(HID_DFU_OK));
        // Lets the transfer run into its own timeout first. The reset below then finds no transfer
        // to cancel, and its timeout comes from the missing answer to the reset.
        QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
        QCOMPARE(hidDfuResetDevice(), int(HID_DFU_ERR_TIMEOUT));
    }
    {
        // Acknowledges, then leaves the bus and stays away: the reset itself succeeded.
        DfuTestDevice device;
        SimDfuTarget::Faults faults;
        faults.staysAway = true;
        device.target().setFaults(faults);
        QCOMPARE(device.connect(), quint16(1));
        QCOMPARE(hidDfuResetDevice(), int(HID_DFU_OK));
        QTRY_VERIFY_WITH_TIMEOUT(!Simulator::instance().isPlugged(device.id()), 10000);
        QCOMPARE(device.reboots(), 0);
    }
}

// Walks the library through its states, unconnected, connected, transferring, finished and
// unconnected again, and checks in each what the calls that do not belong there return.
void TstHidDfu::callsInAnyOrder()
{
    DfuTestDevice device;
    const QByteArray image = QFile::encodeName(device.writeImage(DfuTestDevice::payload(30000)));

    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_ERR_NOT_CONNECTED));
    QCOMPARE(hidDfuGetProgress(), 0);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_ERR_NOT_CONNECTED));
    QCOMPARE(hidDfuResetDevice(), int(HID_DFU_ERR_NOT_CONNECTED));
    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_ERR_NOT_CONNECTED));
    QCOMPARE(Simulator::instance().count(Event::Write), 0);

    QCOMPARE(device.connect(), quint16(1));
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK));
    quint16 again = 5;
    QCOMPARE(hidDfuConnect(Settings::kVendorId, DfuTestDevice::kUpdateProduct,
                           DfuTestDevice::kUsage, DfuTestDevice::kUsagePage, &again),
             int(HID_DFU_ERR_ALREADY_CONNECTED));
    // The refused second connect clears its output value, but the existing connection stays: the
    // upgrade below runs on it.
    QCOMPARE(again, quint16(0));

    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_OK));
    // hidDfuUpgrade returns once the transfer is started, so this call arrives while the first one
    // is running. It must leave that one undisturbed, as the single started transfer below
    // confirms.
    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_ERR_BUSY));
    QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK));
    QCOMPARE(device.target().transfersStarted(), 1);

    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));
    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_ERR_NOT_CONNECTED));
    // The 100 of the finished transfer belongs to the connection and is gone with it.
    QCOMPARE(hidDfuGetProgress(), 0);
    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_ERR_NOT_CONNECTED));
    QCOMPARE(Simulator::instance().count(Event::Open), Simulator::instance().count(Event::Close));
}

void TstHidDfu::stopsARunningTransfer_data()
{
    QTest::addColumn<bool>("byReset");
    QTest::newRow("disconnect") << false;
    QTest::newRow("reset") << true;
}

// Stops a transfer in the middle, either by disconnecting or by a reset, and checks that the call
// returns soon, that the device is told, and that nothing is sent afterwards.
void TstHidDfu::stopsARunningTransfer()
{
    QFETCH(bool, byReset);

    DfuTestDevice device;
    // About twenty seconds of transfer: far longer than the stop may take.
    const QByteArray image =
        QFile::encodeName(device.writeImage(DfuTestDevice::payload(int(kBlockSize) * 20000)));
    QCOMPARE(device.connect(), quint16(1));
    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_OK));
    // Makes sure that blocks are flowing: 5 percent of 20000 blocks are 1000. Stopping earlier
    // might catch the transfer before its first block.
    QTRY_VERIFY_WITH_TIMEOUT(hidDfuGetProgress() >= 5, kTransferTimeoutMs);

    QElapsedTimer timer;
    timer.start();
    if (byReset) {
        QCOMPARE(hidDfuResetDevice(), int(HID_DFU_OK));
        // Read right after the reset without polling: the running transfer has to be finished,
        // with its result set, by the time the reset returns.
        QCOMPARE(hidDfuGetProgress(), 100);
        QCOMPARE(hidDfuGetResult(), int(HID_DFU_ERR_CANCELED));
    } else {
        QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));
    }
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    const QVector<QByteArray> sent = device.commands();
    // The reset case looks at the last two commands, so the index size - 2 must not become
    // negative.
    QVERIFY(sent.size() >= 2);
    if (byReset) {
        // The order matters: Abort ends the transfer, and only then does Reset follow, as the last
        // command sent.
        QCOMPARE(quint8(sent.at(sent.size() - 2).at(0)), quint8(P::CmdAbort));
        QCOMPARE(quint8(sent.last().at(0)), quint8(P::CmdReset));
        // Nothing was verified, so the device restarts into update mode.
        QTRY_COMPARE_WITH_TIMEOUT(device.reboots(), 1, 10000);
        QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));
    } else {
        QCOMPARE(quint8(sent.last().at(0)), quint8(P::CmdAbort));
    }
    // The count is taken after the stopping call has returned. If it still grew during the 100 ms
    // below, something in the library would be sending on after the stop.
    const int writes = Simulator::instance().count(Event::Write, device.id());
    QCOMPARE(Simulator::instance().count(Event::Open), Simulator::instance().count(Event::Close));
    QTest::qWait(100);
    QCOMPARE(Simulator::instance().count(Event::Write, device.id()), writes);
}

void TstHidDfu::secondTransferAfterAnInterruptedOne_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("host disconnected") << "disconnect";
    QTest::newRow("device error report") << "error";
    QTest::newRow("device unplugged") << "unplug";
    QTest::newRow("host vanished") << "no abort";
}

// Interrupts a first transfer in one of four ways, then runs a second one to its end. The device's
// memory must then hold the second image alone.
void TstHidDfu::secondTransferAfterAnInterruptedOne()
{
    QFETCH(QString, interruption);

    DfuTestDevice device;
    // The payloads differ in their last argument and in length, 600 blocks against 400 blocks and
    // 11 bytes. Remains of the first would show in the content or in the size.
    const QByteArray first = DfuTestDevice::payload(int(kBlockSize) * 600, 1);
    const QByteArray second = DfuTestDevice::payload(int(kBlockSize) * 400 + 11, 2);
    const QByteArray firstPath = QFile::encodeName(device.writeImage(first));
    const QByteArray secondPath = QFile::encodeName(device.writeImage(second));
    SimDfuTarget::Faults faults;
    if (interruption == "error")
        faults.errorAtPercent = 50;
    if (interruption == "unplug")
        faults.unplugAtPercent = 50;
    device.target().setFaults(faults);

    if (interruption == "no abort") {
        // A host that died mid-transfer: Start and part of the data, then nothing, not even Abort.
        hid_device* raw = hid_open_path(Simulator::instance().path(device.id(), 0).constData());
        QVERIFY(raw);
        // Takes its report by value because it changes it: filled up with zeros to the report
        // size, then a 0 put in front. hidapi expects the report ID in the first byte, 0 for a
        // device without numbered reports. A complete write is therefore one byte longer than the
        // report.
        auto send = [raw](QByteArray report) {
            report.resize(int(P::kReportSize));
            report.prepend('\0');
            return hid_write(raw, reinterpret_cast<const unsigned char*>(report.constData()),
                             size_t(report.size()));
        };
        QByteArray start(int(P::kReportSize), 0);
        start[0] = char(P::CmdStart);
        P::putU32(reinterpret_cast<std::uint8_t*>(start.data()) + P::kStartSize,
                  quint32(first.size()));
        QCOMPARE(send(start), int(P::kReportSize) + 1);
        // The numbers 0 to 39 fit into the 7 sequence bits, so they need no mask. The blocks'
        // content stays zero, as nothing of this transfer is verified.
        for (int block = 0; block < 40; ++block) {
            QByteArray data(int(P::kReportSize), 0);
            data[0] = char(P::CmdDataCompact | block);
            QCOMPARE(send(data), int(P::kReportSize) + 1);
        }
        hid_close(raw);
        // Waits until the device has written the 40 blocks, so the second transfer meets it in the
        // middle of the first, with no data still under way.
        QTRY_COMPARE_WITH_TIMEOUT(device.target().memory().size(), 40 * int(kBlockSize), 10000);
    } else {
        QCOMPARE(device.connect(), quint16(1));
        QCOMPARE(hidDfuUpgrade(firstPath.constData()), int(HID_DFU_OK));
        // At 30 percent the transfer is well under way and the faults set for 50 percent are still
        // ahead. The "disconnect" row breaks it off here, the others go on until the fault ends
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(hidDfuGetProgress() >= 30, kTransferTimeoutMs);
        if (interruption != "disconnect") {
            QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
            QVERIFY(hidDfuGetResult() != HID_DFU_OK);
        }
        QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));
    }
    if (interruption == "unplug") {
        // The device must have left the bus before it can be plugged in again.
        QTRY_VERIFY_WITH_TIMEOUT(!Simulator::instance().isPlugged(device.id()), 10000);
        QVERIFY(Simulator::instance().replug(device.id(),
                                             DfuTestDevice::updateModeSpec(device.target())));
    }
    // Without this the second transfer would meet the same fault at 50 percent.
    device.target().setFaults(SimDfuTarget::Faults());

    QCOMPARE(device.connect(), quint16(1));
    QCOMPARE(hidDfuUpgrade(secondPath.constData()), int(HID_DFU_OK));
    QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK));
    QCOMPARE(device.target().memory(), second);
    QVERIFY(device.target().verified());
    // Counts both Start commands, including the one written directly through hidapi.
    QCOMPARE(device.target().transfersStarted(), 2);
}

namespace {

// A device in update mode that follows the protocol except for the one lie it is told to tell, or
// that says it is busy and then keeps silent for as long as it is told to.
class LyingDevice {
public:
    enum class Lie {
        None,
        ProgressAhead,    // confirms the whole image after the first block
        VerifiedEarly,    // says "verified" after the first block, then goes on as it should
        ProgressGoesBack, // confirms two blocks, then one
        ProgressPastSize, // confirms more bytes than the image has
    };

    // Resets the simulator, which clears the bus of other devices, then plugs in this one. The
    // write callback captures this, so the object has to stay at its address for as long as the
    // device is plugged in.
    explicit LyingDevice(Lie lie)
        : m_lie(lie)
    {
        Simulator::instance().reset();
        DeviceSpec spec;
        spec.vendorId = Settings::kVendorId;
        spec.productId = DfuTestDevice::kUpdateProduct;
        spec.serialNumber = QStringLiteral("LIAR-1");
        InterfaceSpec is;
        is.usagePage = DfuTestDevice::kUsagePage;
        is.usage = DfuTestDevice::kUsage;
        is.onWrite = [this](Port& port, const QByteArray& bytes) { onWrite(port, bytes); };
        spec.interfaces.append(is);
        m_id = Simulator::instance().plug(spec);
    }
    ~LyingDevice()
    {
        // Disconnecting comes first, as it stops a transfer that may still be running. Only then
        // is the device removed whose callback refers to this object.
        hidDfuDisconnect();
        Simulator::instance().reset();
    }
    HidSim::DeviceId id() const { return m_id; }
    int verifiesReceived() const { return m_verifies; }
    // After block `afterBlock` the device reports what it has written with `busyMs`, then says
    // nothing for `silentMs` (-1: never again), holding its answers back meanwhile.
    void pause(int afterBlock, int busyMs, int silentMs)
    {
        // To be set before the upgrade starts: these fields are plain values, read while commands
        // are answered.
        m_pauseAfter = afterBlock;
        m_busyMs = busyMs;
        m_silentMs = silentMs;
    }

private:
    // Builds an answer whose first byte is its type, without a report ID in front. Value and busy
    // time are written for every type, the busy time as 0 unless given.
    static QByteArray answer(quint8 type, quint32 value, quint16 busyMs = 0)
    {
        QByteArray report(int(P::kReportSize), 0);
        report[0] = char(type);
        P::putU32(reinterpret_cast<std::uint8_t*>(report.data()) + P::kValue, value);
        P::putU16(reinterpret_cast<std::uint8_t*>(report.data()) + P::kProgressBusy, busyMs);
        return report;
    }

    void onWrite(Port& port, const QByteArray& bytes)
    {
        // The initial 0 holds nothing back, -1 means silent for ever, and a later time means a
        // pause. Commands arriving in a pause are handled at once, so block counting goes on, and
        // only their answers wait. Commands arriving in the endless silence are dropped, so a
        // Verify among them would not be counted.
        if (m_silentUntilUs < 0 || Simulator::instance().nowUs() < m_silentUntilUs) {
            // Silent: for ever, or until the pause is over, when what it holds goes out.
            if (m_silentUntilUs >= 0)
                reply(port, bytes, m_silentUntilUs);
            return;
        }
        reply(port, bytes, -1);
    }

    void reply(Port& port, const QByteArray& bytes, qint64 atUs)
    {
        // Lets answerCommand use a plain sendInput in both cases: this wrapper adds the delivery
        // time and passes the other calls on. It holds a reference to the given port, so it must
        // not outlive this call.
        struct Delayed final : Port {
            Delayed(Port& inner, qint64 at)
                : m_inner(inner)
                , m_at(at)
            {
            }
            DeviceId device() const override { return m_inner.device(); }
            int interfaceIndex() const override { return m_inner.interfaceIndex(); }
            void sendInput(const QByteArray& report) override
            {
                Simulator::instance().sendInput(device(), interfaceIndex(), report, m_at);
            }
            qint64 receivedUs() const override { return m_inner.receivedUs(); }
            Port& m_inner;
            qint64 m_at;
        } delayed(port, atUs);
        answerCommand(delayed, bytes);
    }

    void answerCommand(Port& port, const QByteArray& bytes)
    {
        // Skips the report ID, so that the offsets of the protocol apply from here on.
        const auto* command = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 1;
        // A compact data command carries its sequence number in the low bits, so 0x80 to 0xFF all
        // mean data. They are folded into one case: 0x85 becomes 0x80.
        switch (command[0] & P::CmdDataCompact ? std::uint8_t(P::CmdDataCompact) : command[0]) {
        case P::CmdGetInfo: {
            QByteArray info(int(P::kReportSize), 0);
            info[0] = char(P::AnsInfo);
            info[int(P::kInfoVersion)] = char(P::kVersion);
            P::putU32(reinterpret_cast<std::uint8_t*>(info.data()) + P::kInfoCapacity, 1 << 20);
            P::putU16(reinterpret_cast<std::uint8_t*>(info.data()) + P::kInfoWindow, 16);
            // The host is told the block size here, and the byte counts confirmed below rely on
            // the same constant.
            info[int(P::kInfoBlockSize)] = char(kBlockSize);
            port.sendInput(info);
            break;
        }
        case P::CmdStart:
            // Size and CRC are kept from Start, for use in the later answers. The device stores no
            // data and computes no checksum; it returns the CRC that the host announced.
            m_size = P::getU32(command + P::kStartSize);
            m_crc = P::getU32(command + P::kStartCrc);
            m_blocks = 0;
            port.sendInput(answer(P::AnsReady, m_size));
            break;
        case P::CmdDataCompact: {
            ++m_blocks;
            // The last block may be partly filled, so the count is capped: for 40 blocks and 9
            // bytes, block 41 confirms the image size and not 41 full blocks.
            const quint32 written = std::min<quint32>(m_size, m_blocks * quint32(kBlockSize));
            if (m_blocks == 1 && m_lie == Lie::ProgressAhead) {
                // The number itself is valid, but the host has not yet sent that many bytes.
                port.sendInput(answer(P::AnsProgress, m_size));
            } else if (m_blocks == 1 && m_lie == Lie::VerifiedEarly) {
                // The CRC is the right one, so only the moment gives this answer away.
                port.sendInput(answer(P::AnsVerified, m_crc));
                port.sendInput(answer(P::AnsProgress, written));
            } else if (m_blocks == 2 && m_lie == Lie::ProgressGoesBack) {
                port.sendInput(answer(P::AnsProgress, written));
                port.sendInput(answer(P::AnsProgress, written - quint32(kBlockSize)));
            } else if (m_blocks == 1 && m_lie == Lie::ProgressPastSize) {
                port.sendInput(answer(P::AnsProgress, m_size + 1));
            } else if (int(m_blocks) == m_pauseAfter) {
                // The report goes out before the silence is set, so the host still gets the
                // announcement. Block counts do not repeat within a transfer, so the pause happens
                // once.
                port.sendInput(answer(P::AnsProgress, written, quint16(m_busyMs)));
                m_silentUntilUs = m_silentMs < 0
                    ? -1
                    : Simulator::instance().nowUs() + qint64(m_silentMs) * 1000;
            } else {
                port.sendInput(answer(P::AnsProgress, written));
            }
            break;
        }
        case P::CmdVerify:
            // Counted on arrival, so a test can tell whether the host got as far as asking for
            // verification.
            ++m_verifies;
            port.sendInput(answer(P::AnsVerified, m_crc));
            break;
        case P::CmdReset:
            port.sendInput(answer(P::AnsResetAck, 0));
            break;
        default:
            break;
        }
    }

    Lie m_lie;
    HidSim::DeviceId m_id = -1;
    // Block counts start at 1, so -1 never matches and there is no pause by default.
    int m_pauseAfter = -1;
    int m_busyMs = 0;
    int m_silentMs = 0;
    qint64 m_silentUntilUs = 0; // -1: silent for ever
    quint32 m_size = 0;
    quint32 m_crc = 0;
    quint32 m_blocks = 0;
    // Atomic because the library's transfer runs beside the test, which reads this count from its
    // own thread.
    std::atomic<int> m_verifies{0};
};

} // namespace

// Lets the enum be used as a column of test data. The macro has to stand outside any namespace and
// after the enum's definition.
Q_DECLARE_METATYPE(LyingDevice::Lie)

void TstHidDfu::lyingDeviceFailsTheTransfer_data()
{
    QTest::addColumn<LyingDevice::Lie>("lie");
    QTest::newRow("progress for bytes not sent") << LyingDevice::Lie::ProgressAhead;
    QTest::newRow("verified before the last block") << LyingDevice::Lie::VerifiedEarly;
    QTest::newRow("progress goes back") << LyingDevice::Lie::ProgressGoesBack;
    QTest::newRow("progress past the size") << LyingDevice::Lie::ProgressPastSize;
}

// Gives the host one impossible answer per row. The transfer must then fail as a protocol error
// rather than carry on or report success.
void TstHidDfu::lyingDeviceFailsTheTransfer()
{
    QFETCH(LyingDevice::Lie, lie);
    DfuTestDevice files; // for its folder; its own device is taken off the bus
    // The image is written before the lying device exists, as that one's constructor resets the
    // simulator and so removes the device belonging to files.
    const QByteArray image =
        QFile::encodeName(files.writeImage(DfuTestDevice::payload(int(kBlockSize) * 40 + 9)));
    LyingDevice device(lie);

    quint16 connected = 0;
    hidDfuConnect(Settings::kVendorId, DfuTestDevice::kUpdateProduct, DfuTestDevice::kUsage,
                  DfuTestDevice::kUsagePage, &connected);
    QCOMPARE(connected, quint16(1));
    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_OK));
    const Followed run = followTransfer();
    QCOMPARE(run.progress.last(), 100);
    QCOMPARE(run.resultAtEnd, int(HID_DFU_ERR_PROTOCOL));
    // Asked a second time, to show that the result is final once progress has reached 100.
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_ERR_PROTOCOL));
    // The host never asked for a verification it could not believe.
    QCOMPARE(device.verifiesReceived(), 0);
}

// The second row stays silent for 600 ms longer than announced and must still succeed, so it
// depends on the margin. The last two rows never resume, with and without an announcement.
void TstHidDfu::waitsAsLongAsTheDeviceSays_data()
{
    QTest::addColumn<int>("busyMs");   // what the device says after the fifth block
    QTest::addColumn<int>("silentMs"); // how long it then says nothing; -1: never again
    QTest::addColumn<int>("code");

    QTest::newRow("a pause within the usual interval") << 0 << 1000 << int(HID_DFU_OK);
    QTest::newRow("a long erase it announced") << 2600 << 3200 << int(HID_DFU_OK);
    QTest::newRow("silent for ever") << 0 << -1 << int(HID_DFU_ERR_TIMEOUT);
    QTest::newRow("silent for ever after announcing") << 1200 << -1 << int(HID_DFU_ERR_TIMEOUT);
}

// The host waits as long as the device said it might be busy, plus its margin, and no longer:
// a device that stays silent past that fails the transfer.
void TstHidDfu::waitsAsLongAsTheDeviceSays()
{
    QFETCH(int, busyMs);
    QFETCH(int, silentMs);
    QFETCH(int, code);

    DfuTestDevice files; // for its folder; its own device is taken off the bus
    const QByteArray image =
        QFile::encodeName(files.writeImage(DfuTestDevice::payload(int(kBlockSize) * 40 + 9)));
    LyingDevice device(LyingDevice::Lie::None);
    // Five blocks are well inside the 41 that this image needs, so the pause falls into the middle
    // of the data.
    device.pause(5, busyMs, silentMs);
    quint16 connected = 0;
    hidDfuConnect(Settings::kVendorId, DfuTestDevice::kUpdateProduct, DfuTestDevice::kUsage,
                  DfuTestDevice::kUsagePage, &connected);
    QCOMPARE(connected, quint16(1));
    QCOMPARE(hidDfuUpgrade(image.constData()), int(HID_DFU_OK));
    const Followed run = followTransfer();
    QCOMPARE(run.resultAtEnd, code);

    // From the report that began the pause to the end of the transfer.
    qint64 pauseUs = -1;
    // Finds the report that began the pause by its value: the device confirms block by block, so
    // the fifth report is the first to say five blocks.
    for (const Event& e : Simulator::instance().events(Event::Read, device.id())) {
        if (quint8(e.data.at(0)) == P::AnsProgress
            && P::getU32(reinterpret_cast<const std::uint8_t*>(e.data.constData()) + P::kValue)
                == 5 * kBlockSize) {
            pauseUs = e.timeUs;
            break;
        }
    }
    QVERIFY(pauseUs >= 0);
    // Both times come from the simulator's clock, so they can be subtracted. The -1 of a transfer
    // that never ended would give a negative wait.
    const qint64 waitedMs = (run.endUs - pauseUs) / 1000;
    if (code == HID_DFU_OK) {
        QCOMPARE(device.verifiesReceived(), 1);
        return;
    }
    // Given up only once the time said, and the margin, had passed; and not much later.
    const int allowedMs = std::max(busyMs, P::kProgressIntervalMs) + P::kSilenceMarginMs;
    // The 20 ms allow for small timing differences at the lower end, the 3000 ms for a slow
    // machine at the upper end.
    QVERIFY2(waitedMs >= allowedMs - 20, qPrintable(QString::number(waitedMs)));
    QVERIFY2(waitedMs < allowedMs + 3000, qPrintable(QString::number(waitedMs)));
    QCOMPARE(device.verifiesReceived(), 0);
}

// Position 0 puts the other device ahead of the test's own, -1 behind it. The serial number must
// decide regardless of the order, and two devices with the same one must be refused whichever
// comes first.
void TstHidDfu::connectBySerial_data()
{
    QTest::addColumn<int>("otherAt"); // enumeration position of the other device
    QTest::addColumn<QString>("otherSerial");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("code");

    QTest::newRow("chosen one enumerated last") << 0 << "DFU-0002"
                                                << "DFU-0001" << int(HID_DFU_OK);
    QTest::newRow("chosen one enumerated first") << -1 << "DFU-0002"
                                                 << "DFU-0001" << int(HID_DFU_OK);
    QTest::newRow("the other one") << 0 << "DFU-0002"
                                   << "DFU-0002" << int(HID_DFU_OK);
    QTest::newRow("same serial twice, first") << 0 << "DFU-0001"
                                              << "DFU-0001" << int(HID_DFU_ERR_AMBIGUOUS_DEVICE);
    QTest::newRow("same serial twice, last") << -1 << "DFU-0001"
                                             << "DFU-0001" << int(HID_DFU_ERR_AMBIGUOUS_DEVICE);
    QTest::newRow("no such serial") << 0 << "DFU-0002"
                                    << "DFU-0003" << int(HID_DFU_ERR_DEVICE_NOT_FOUND);
}

// Plugs in two devices that both match by vendor, product and usage, so that the serial number
// alone can tell them apart.
void TstHidDfu::connectBySerial()
{
    QFETCH(int, otherAt);
    QFETCH(QString, otherSerial);
    QFETCH(QString, asked);
    QFETCH(int, code);

    DfuTestDevice device;
    // The second device gets a target of its own, which makes it possible to check that a transfer
    // reached one of them and left the other alone.
    SimDfuTarget otherTarget(DfuTestDevice::kCapacity);
    DeviceSpec otherSpec = DfuTestDevice::updateModeSpec(otherTarget);
    otherSpec.serialNumber = otherSerial;
    const HidSim::DeviceId other = Simulator::instance().plug(otherSpec, otherAt);
    // Confirms the arrangement the row asks for: with position 0 the other device is listed first,
    // with -1 it comes after the test's own.
    QCOMPARE(Simulator::instance().devices().indexOf(other), otherAt == 0 ? 0 : 1);

    Simulator::instance().clearEvents();
    quint16 connected = 7;
    QCOMPARE(hidDfuConnectSerial(Settings::kVendorId, DfuTestDevice::kUpdateProduct,
                                 DfuTestDevice::kUsage, DfuTestDevice::kUsagePage,
                                 asked.toUtf8().constData(), &connected),
             code);
    QCOMPARE(connected, quint16(code == HID_DFU_OK ? 1 : 0));
    if (code != HID_DFU_OK) {
        // Refused before anything was opened.
        QCOMPARE(Simulator::instance().count(Event::Open), 0);
        QCOMPARE(hidDfuGetResult(), int(HID_DFU_ERR_NOT_CONNECTED));
        return;
    }
    const QByteArray payload = DfuTestDevice::payload(int(kBlockSize) * 50 + 3);
    QCOMPARE(hidDfuUpgrade(QFile::encodeName(device.writeImage(payload)).constData()),
             int(HID_DFU_OK));
    QTRY_COMPARE_WITH_TIMEOUT(hidDfuGetProgress(), 100, kTransferTimeoutMs);
    QCOMPARE(hidDfuGetResult(), int(HID_DFU_OK));
    // The rows in which both devices have the same serial number have already returned above, so
    // this comparison names exactly one device.
    const bool chosenIsOther = asked == otherSerial;
    QCOMPARE((chosenIsOther ? otherTarget : device.target()).memory(), payload);
    QCOMPARE((chosenIsOther ? device.target() : otherTarget).transfersStarted(), 0);
    // Stronger than the check for started transfers: the device not asked for must not receive a
    // single report, not even a question while connecting.
    QCOMPARE(Simulator::instance().count(Event::Write, chosenIsOther ? device.id() : other), 0);
    QCOMPARE(hidDfuDisconnect(), int(HID_DFU_OK));
}

// Covers the arguments that connecting by serial number refuses, and then a valid call made while
// a connection exists.
void TstHidDfu::connectBySerialArguments()
{
    DfuTestDevice device;
    quint16 connected = 7;
    QCOMPARE(hidDfuConnectSerial(Settings::kVendorId, DfuTestDevice::kUpdateProduct,
                                 DfuTestDevice::kUsage, DfuTestDevice::kUsagePage, nullptr,
                                 &connected),
             int(HID_DFU_ERR_INVALID_ARGUMENT));
    QCOMPARE(connected, quint16(0));
    QCOMPARE(hidDfuConnectSerial(Settings::kVendorId, DfuTestDevice::kUpdateProduct,
                                 DfuTestDevice::kUsage, DfuTestDevice::kUsagePage, "DFU-0001",
                                 nullptr),
             int(HID_DFU_ERR_INVALID_ARGUMENT));
    // A serial number that is not UTF-8 names no device.
    QCOMPARE(hidDfuConnectSerial(Settings::kVendorId, DfuTestDevice::kUpdateProduct,
                                 DfuTestDevice::kUsage, DfuTestDevice::kUsagePage, "DFU-\xff",
                                 &connected),
             int(HID_DFU_ERR_DEVICE_NOT_FOUND));
    // Also shows that the refused calls above left no half-open connection behind; otherwise this
    // would not report 1.
    QCOMPARE(device.connect(), quint16(1));
    QCOMPARE(hidDfuConnectSerial(Settings::kVendorId, DfuTestDevice::kUpdateProduct,
                                 DfuTestDevice::kUsage, DfuTestDevice::kUsagePage, "DFU-0001",
                                 &connected),
             int(HID_DFU_ERR_ALREADY_CONNECTED));
}

void TstHidDfu::readErrorIsAFileError()
{
    // A regular file of size 0 whose every read fails (EIO): a read error, not a lack of memory.
    const QByteArray failing = "/proc/self/mem";
    QFile probe(QString::fromLatin1(failing));
    // Skips where the file does not exist, as on systems other than Linux, and where reading it
    // gives data, since the test needs an open that succeeds and a read that fails.
    if (!probe.open(QIODevice::ReadOnly) || probe.read(1).size() != 0)
        QSKIP("no file here whose reads fail");
    probe.close();
    DfuTestDevice device;
    QCOMPARE(device.connect(), quint16(1));
    Simulator::instance().clearEvents();
    // The file can be opened and claims to be empty, so the library must notice the failing read
    // itself to arrive at this code.
    QCOMPARE(hidDfuUpgrade(failing.constData()), int(HID_DFU_ERR_FILE_UNREADABLE));
    QCOMPARE(Simulator::instance().count(Event::Write, device.id()), 0);
}

// Generates a main with a QCoreApplication and no GUI; the QTRY macros and qWait process its
// events. The moc output is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TstHidDfu)
#include "tst_hiddfu.moc"
