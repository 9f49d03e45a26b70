// The firmware file format: our reader and writer, the generator tool, the built-in images, and
// dfu-suffix as the independent judge of every file we write.

#include "hiddfu/DfuImage.h"
#include "io/KnownDevices.h"

#include "PelloraSettings.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using HidDfu::DfuImage;

// Lets the enum travel through a test data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(DfuImage::Error)

namespace {

std::vector<std::uint8_t> bytesOf(const QByteArray& data)
{
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

QByteArray fromBytes(const std::vector<std::uint8_t>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()));
}

// The outcome of one dfu-suffix run. exitCode stays -1 when the tool is missing, does not finish
// in time or crashes, so a test that asks for 0 fails in those cases too.
struct SuffixReport {
    int exitCode = -1;
    QString output;
    QString field(const QString& name) const
    {
        // Takes the first run of non-blank characters after the name and its colon: "Vendor ID:
        // 0x1209" gives "0x1209". Without a match the result is empty, and the comparison in the
        // test fails.
        const QRegularExpression re(QRegularExpression::escape(name)
                                    + QStringLiteral(":\\s*(\\S+)"));
        return re.match(output).captured(1);
    }
};

SuffixReport dfuSuffixCheck(const QString& path)
{
    SuffixReport report;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("dfu-suffix"));
    // A missing tool is a failure, not a skip: exitCode is still -1, and the output tells what to
    // install.
    if (tool.isEmpty()) {
        report.output = QStringLiteral("dfu-suffix (Debian package dfu-util) is needed");
        return report;
    }
    QProcess process;
    // Error text goes into the same output, so a failed check shows the tool's own complaint in
    // the test message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {QStringLiteral("--check"), path});
    if (!process.waitForFinished(60000))
        return report;
    report.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    report.output = QString::fromLocal8Bit(process.readAll());
    return report;
}

// Writes an ID the way the tests expect it from the tool: four upper-case digits after a
// lower-case prefix. toUpper() also changes the prefix, so it is put back: 0x0A92 goes through
// "0x0a92" and "0X0A92" to "0x0A92".
QString hex4(quint16 value)
{
    return QStringLiteral("0x%1")
        .arg(value, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

// Gives the generator's exit code, or -1 when it did not finish or crashed. That keeps a crash
// apart from the 0 and the 2 that the tests expect.
int runMkdfu(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PELLORA_MKDFU), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// An unreadable file and an empty one both give an empty array, so callers check the size or the
// content before they rely on it.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase first, and
// repeats a slot for each row that its _data partner adds. A column must be fetched with the name
// and type it was added with.
class TstDfuImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void crcOfTheCheckString();
    void parse_data();
    void parse();
    void writtenFilesPassTheIndependentCheck_data();
    void writtenFilesPassTheIndependentCheck();
    void builtInImages_data();
    void builtInImages();
    void builtInImagesPassTheIndependentCheck_data();
    void builtInImagesPassTheIndependentCheck();
    void generatorIsDeterministic();
    void generatorRejectsBadArguments_data();
    void generatorRejectsBadArguments();

private:
    // `bytes` as a file named after the current case (`prefix` in front) in the test's folder;
    // empty when it could not be written.
    QString writeCaseFile(const QString& prefix, const QByteArray& bytes) const;

    // Shared by all cases and deleted with its files at the end, so a case needs its own file name
    // or must remove the old file first.
    QTemporaryDir m_dir;
};

QString TstDfuImage::writeCaseFile(const QString& prefix, const QByteArray& bytes) const
{
    // Needs a running data row, whose name becomes part of the file name: row "receiver" with the
    // prefix "builtin-" gives "builtin-receiver.dfu".
    const QString path =
        m_dir.filePath(prefix + QStringLiteral("%1.dfu").arg(QTest::currentDataTag()));
    QFile out(path);
    // A short write counts as a failure too. The file is closed, and so flushed, on return, before
    // another process opens it.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != qint64(bytes.size())) {
        return QString();
    }
    return path;
}

void TstDfuImage::initTestCase()
{
    // A failure here makes Qt Test skip the other cases, which would only report follow-up errors
    // without the folder.
    QVERIFY(m_dir.isValid());
}

void TstDfuImage::crcOfTheCheckString()
{
    // The standard CRC-32 of "123456789" is 0xCBF43926; without the final XOR it is the complement.
    const QByteArray check("123456789");
    QCOMPARE(DfuImage::crc32(reinterpret_cast<const std::uint8_t*>(check.constData()),
                             std::size_t(check.size())),
             ~0xCBF43926u);
    // Continuing over a second piece gives the CRC of the whole.
    const auto* data = reinterpret_cast<const std::uint8_t*>(check.constData());
    // Without a final XOR, the CRC of "1234" can be passed on unchanged as the start value for
    // "56789".
    QCOMPARE(DfuImage::crc32(data + 4, 5, DfuImage::crc32(data, 4)), ~0xCBF43926u);
}

void TstDfuImage::parse_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<DfuImage::Error>("error");

    const QByteArray payload("firmware payload");
    const QByteArray good = fromBytes(DfuImage::build(bytesOf(payload), 0x0141, 0x0A92, 0x1209));
    // Replaces one byte, counted from the end with 1 as the last. The CRC is not computed again,
    // so a change outside the signature, bLength and bcdDFU has to show up as BadCrc.
    auto with = [&good](int fromEnd, char value) {
        QByteArray copy = good;
        copy[copy.size() - fromEnd] = value;
        return copy;
    };

    QTest::newRow("valid") << good << DfuImage::Error::None;
    QTest::newRow("empty file") << QByteArray() << DfuImage::Error::NoSuffix;
    QTest::newRow("15 bytes") << good.right(15) << DfuImage::Error::NoSuffix;
    QTest::newRow("suffix only") << fromBytes(DfuImage::build({}, 0x0141, 0x0A92, 0x1209))
                                 << DfuImage::Error::Empty;
    // These 16 bytes are a well-formed suffix, but its CRC still covers the payload that is gone.
    // The row above has a matching CRC over no payload and gives Empty, so the CRC must be judged
    // before the payload's length.
    QTest::newRow("suffix cut off") << good.right(16) << DfuImage::Error::BadCrc;
    // Two times 16 bytes: long enough for a suffix, but with no signature in it.
    QTest::newRow("no suffix") << payload + payload << DfuImage::Error::NoSuffix;
    QTest::newRow("signature") << with(8, 'u') << DfuImage::Error::NoSuffix;
    QTest::newRow("bLength 15") << with(5, 15) << DfuImage::Error::NoSuffix;
    QTest::newRow("bLength 17") << with(5, 17) << DfuImage::Error::NoSuffix;
    QTest::newRow("bcdDFU 0x011a") << with(10, 0x1a) << DfuImage::Error::NoSuffix;
    QTest::newRow("payload byte") << (QByteArray("F") + good.mid(1)) << DfuImage::Error::BadCrc;
    QTest::newRow("idVendor byte") << with(12, 0x13) << DfuImage::Error::BadCrc;
    // The XOR changes the byte whatever the CRC is; a fixed value could happen to be the right
    // one.
    QTest::newRow("CRC byte") << with(1, char(good.at(good.size() - 1) ^ 1))
                              << DfuImage::Error::BadCrc;
    // One more byte moves every suffix field by one place, so the signature is no longer where the
    // parser looks.
    QTest::newRow("trailing byte") << (good + 'x') << DfuImage::Error::NoSuffix;
}

void TstDfuImage::parse()
{
    QFETCH(QByteArray, file);
    QFETCH(DfuImage::Error, error);

    const DfuImage image = DfuImage::parse(bytesOf(file));
    QCOMPARE(image.error(), error);
    if (error == DfuImage::Error::None) {
        QCOMPARE(fromBytes(image.payload()), QByteArray("firmware payload"));
        QCOMPARE(image.bcdDevice(), quint16(0x0141));
        QCOMPARE(image.idProduct(), quint16(0x0A92));
        QCOMPARE(image.idVendor(), quint16(0x1209));
    } else {
        QVERIFY(image.payload().empty());
    }
}

void TstDfuImage::writtenFilesPassTheIndependentCheck_data()
{
    QTest::addColumn<int>("payloadSize");
    QTest::addColumn<quint16>("bcdDevice");
    QTest::addColumn<quint16>("product");
    QTest::addColumn<quint16>("vendor");

    QTest::newRow("one byte") << 1 << quint16(0x0001) << quint16(0x0A92) << quint16(0x1209);
    QTest::newRow("any product") << 4096 << quint16(0x0141) << quint16(0xFFFF) << quint16(0x1209);
    // IDs with the top bit set and two different bytes would show a sign extension or a swapped
    // byte order.
    QTest::newRow("high IDs") << 777 << quint16(0x9999) << quint16(0xFFFE) << quint16(0xFF01);
    // The payload of the built-in receiver image: 1233064 bytes less the 16 of the suffix.
    QTest::newRow("receiver-sized")
        << 1233048 << quint16(0x0141) << quint16(0x0A92) << quint16(0x1209);
}

void TstDfuImage::writtenFilesPassTheIndependentCheck()
{
    QFETCH(int, payloadSize);
    QFETCH(quint16, bcdDevice);
    QFETCH(quint16, product);
    QFETCH(quint16, vendor);

    std::vector<std::uint8_t> payload(static_cast<std::size_t>(payloadSize));
    // The pattern 3, 10, 17 and so on repeats only after 256 bytes, so a shifted or swapped
    // payload does not compare equal by chance.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = std::uint8_t(i * 7 + 3);
    const QByteArray file = fromBytes(DfuImage::build(payload, bcdDevice, product, vendor));
    QCOMPARE(file.size(), payloadSize + 16);

    const QString path = writeCaseFile(QString(), file);
    QVERIFY(!path.isEmpty());

    const SuffixReport report = dfuSuffixCheck(path);
    QVERIFY2(report.exitCode == 0, qPrintable(report.output));
    QCOMPARE(report.field(QStringLiteral("BCD device")), hex4(bcdDevice));
    QCOMPARE(report.field(QStringLiteral("Product ID")), hex4(product));
    QCOMPARE(report.field(QStringLiteral("Vendor ID")), hex4(vendor));

    // Reading the file back would not reveal a mistake that build and parse share; the tool's
    // check above covers that.
    const DfuImage back = DfuImage::parse(bytesOf(file));
    QVERIFY(back.isValid());
    QVERIFY(back.payload() == payload);
}

void TstDfuImage::builtInImages_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<quint16>("product");

    // In folders named after the update-mode identities of the known-device table.
    const IoDeviceId receiver = knownInterface(DeviceKind::ReceiverDfu).id;
    const IoDeviceId headset = knownInterface(DeviceKind::HeadsetDfu).id;
    // The sizes are those of whole files, suffix included.
    QTest::newRow("receiver")
        << QStringLiteral(":/firmware/%1/Tessolin_Dongle_T1.41.0.dfu").arg(receiver.toString())
        << qint64(1233064) << receiver.productId();
    QTest::newRow("headset")
        << QStringLiteral(":/firmware/%1/Tessolin_Headset_T1.41.0.dfu").arg(headset.toString())
        << qint64(723350) << headset.productId();
}

void TstDfuImage::builtInImages()
{
    QFETCH(QString, resource);
    QFETCH(qint64, size);
    QFETCH(quint16, product);

    // Linking the resources is all it takes: the collection registered itself before main.
    const QByteArray bytes = readFile(resource);
    // A missing resource reads as empty and fails here, before the parser sees it.
    QCOMPARE(qint64(bytes.size()), size);

    const DfuImage image = DfuImage::parse(bytesOf(bytes));
    QVERIFY(image.isValid());
    QCOMPARE(image.bcdDevice(), quint16(0x0141));
    QCOMPARE(image.idVendor(), Settings::kVendorId);
    QCOMPARE(image.idProduct(), product);
}

void TstDfuImage::builtInImagesPassTheIndependentCheck_data()
{
    // Both tests share the rows, so an image added there gets both checks.
    builtInImages_data();
}

void TstDfuImage::builtInImagesPassTheIndependentCheck()
{
    QFETCH(QString, resource);
    QFETCH(quint16, product);

    const QByteArray bytes = readFile(resource);
    QVERIFY(!bytes.isEmpty());
    // The tool is another process and cannot open a resource path, so it gets a copy on disk.
    const QString copy = writeCaseFile(QStringLiteral("builtin-"), bytes);
    QVERIFY(!copy.isEmpty());
    const SuffixReport report = dfuSuffixCheck(copy);
    QVERIFY2(report.exitCode == 0, qPrintable(report.output));
    QCOMPARE(report.field(QStringLiteral("Vendor ID")), hex4(Settings::kVendorId));
    QCOMPARE(report.field(QStringLiteral("Product ID")), hex4(product));
}

void TstDfuImage::generatorIsDeterministic()
{
    // The size is that of the whole file. Each run appends its output path as the last argument.
    const QStringList base = {QStringLiteral("--size"),       QStringLiteral("5000"),
                              QStringLiteral("--bcd-device"), QStringLiteral("0x0141"),
                              QStringLiteral("--vendor"),     QStringLiteral("0x1209"),
                              QStringLiteral("--product"),    QStringLiteral("0x0a93")};
    const QString a = m_dir.filePath(QStringLiteral("a.dfu"));
    const QString b = m_dir.filePath(QStringLiteral("b.dfu"));
    const QString c = m_dir.filePath(QStringLiteral("c.dfu"));
    QCOMPARE(runMkdfu(base + QStringList{a}), 0);
    QCOMPARE(runMkdfu(base + QStringList{b}), 0);
    QCOMPARE(runMkdfu(base + QStringList{QStringLiteral("--seed"), QStringLiteral("9"), c}), 0);

    const QByteArray first = readFile(a);
    QCOMPARE(first.size(), 5000);
    QCOMPARE(readFile(b), first);
    const QByteArray seeded = readFile(c);
    QCOMPARE(seeded.size(), 5000);
    // Compared without the 16 bytes of the suffix (5000 - 16 = 4984), so the seed must have
    // changed the payload itself.
    QVERIFY(seeded.left(4984) != first.left(4984));

    const SuffixReport report = dfuSuffixCheck(a);
    QVERIFY2(report.exitCode == 0, qPrintable(report.output));
    QCOMPARE(report.field(QStringLiteral("BCD device")), QStringLiteral("0x0141"));
    QCOMPARE(report.field(QStringLiteral("Product ID")), QStringLiteral("0x0A93"));
    QCOMPARE(report.field(QStringLiteral("Vendor ID")), QStringLiteral("0x1209"));
}

void TstDfuImage::generatorRejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Valid on their own, so that each row built on them is wrong in one respect only.
    const QStringList ids = {QStringLiteral("--bcd-device"), QStringLiteral("1"),
                             QStringLiteral("--vendor"),     QStringLiteral("2"),
                             QStringLiteral("--product"),    QStringLiteral("3")};
    QTest::newRow("no size") << ids;
    // 16 bytes would be all suffix and leave no payload.
    QTest::newRow("size of suffix")
        << (ids + QStringList{QStringLiteral("--size"), QStringLiteral("16")});
    QTest::newRow("size not a number")
        << (ids + QStringList{QStringLiteral("--size"), QStringLiteral("12k")});
    QTest::newRow("negative size")
        << (ids + QStringList{QStringLiteral("--size"), QStringLiteral("-5")});
    QTest::newRow("vendor too big") << QStringList{
        QStringLiteral("--size"),    QStringLiteral("100"),      QStringLiteral("--bcd-device"),
        QStringLiteral("1"),         QStringLiteral("--vendor"), QStringLiteral("0x10000"),
        QStringLiteral("--product"), QStringLiteral("3")};
    // The test appends the output path, which then stands where the size should be.
    QTest::newRow("value missing") << (ids + QStringList{QStringLiteral("--size")});
    QTest::newRow("unknown option")
        << (ids
            + QStringList{QStringLiteral("--size"), QStringLiteral("100"),
                          QStringLiteral("--colour")});
}

void TstDfuImage::generatorRejectsBadArguments()
{
    QFETCH(QStringList, arguments);
    const QString out = m_dir.filePath(QStringLiteral("rejected.dfu"));
    // A file left by an earlier row would make the last check blame the wrong one.
    QFile::remove(out);
    // Exactly 2, the code for refused arguments: a crash or a timeout gives -1 and does not pass
    // as a refusal.
    QCOMPARE(runMkdfu(arguments + QStringList{out}), 2);
    QVERIFY(!QFile::exists(out));
}

// Runs with a QCoreApplication and so needs no display. The moc output is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstDfuImage)
#include "tst_dfuimage.moc"
