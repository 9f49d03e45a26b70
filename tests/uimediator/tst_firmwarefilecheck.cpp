/*
 * Checks the validation of a firmware file chosen for a device. Images are built in memory with a
 * DFU suffix, written to one temporary folder and passed to the check, whose facts (problem,
 * device kind, version, size) and returned bytes are then compared. Paths that could block, or
 * that must be refused unread, go through a worker thread with a time limit. The remaining cases
 * cover the size limit, the built-in images, the wording of the problems and the comparison with
 * the version a device runs.
 */
#include "hiddfu/DfuImage.h"
#include "io/KnownDevices.h"
#include "uimediator/FirmwareCatalogue.h"
#include "uimediator/FirmwareFileCheck.h"

#include "SpecialPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using UIMediator::FirmwareFileCheck;
using UIMediator::FirmwareFileFacts;
using Problem = FirmwareFileFacts::Problem;

Q_DECLARE_METATYPE(DeviceKind)
Q_DECLARE_METATYPE(FirmwareFileFacts::Change)

namespace {

// Functions, not constants: the known-device table is itself built during static initialisation.
IoDeviceId receiverId()
{
    return idOfKind(DeviceKind::ReceiverDfu);
}

IoDeviceId headsetId()
{
    return idOfKind(DeviceKind::HeadsetDfu);
}

// Long enough that byte 100, which the "damaged" row alters, lies in the payload and not in the
// suffix.
constexpr int kPayload = 4096;
// A check that takes longer than this is waiting on the path or reading what it should refuse.
constexpr int kPromptMs = 1000;

// Returns a complete file: a payload of the given size followed by the suffix that DfuImage::build
// adds. A payload size of 0 gives a file that is only a suffix.
QByteArray image(quint16 vendor, quint16 product, quint16 bcdDevice, int payloadSize = kPayload)
{
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(payloadSize));
    // A varied but repeatable pattern, 3, 10, 17 and so on, cut to 8 bits: at i = 37 the sum is
    // 262 and the byte is 6.
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = std::uint8_t(i * 7 + 3);
    }
    // build takes release, product, vendor, the reverse of this function's parameters. The ids are
    // plain integers, so a swapped pair would still compile.
    const std::vector<std::uint8_t> file = HidDfu::DfuImage::build(payload, bcdDevice, product,
                                                                   vendor);
    // QByteArray copies the bytes here, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char*>(file.data()), int(file.size()));
}

// The release is binary-coded decimal: 0x0141 reads as 1.41, each hex digit standing for one
// decimal digit.
QByteArray receiverImage(quint16 bcdDevice = 0x0141)
{
    return image(receiverId().vendorId(), receiverId().productId(), bcdDevice);
}

} // namespace

// The check of a picked firmware file: what it refuses and why, what it finds in a good file,
// and that no path can make it wait or read more than a firmware file's worth.
class TestFirmwareFileCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void files_data();
    void files();
    void refusedUnread_data();
    void refusedUnread();
    void boundIsExact();
    void builtInImages_data();
    void builtInImages();
    void problemTexts_data();
    void problemTexts();
    void change_data();
    void change();

private:
    QString write(const QString& name, const QByteArray& bytes);
    // Runs the check on a thread of its own, so that a check that blocks fails the case instead
    // of hanging it; `prompt` tells whether it ended in time.
    FirmwareFileFacts checkPromptly(const IoDeviceId& target, const QString& path,
                                    QByteArray* contents, bool* prompt);

    // Shared by all the cases and removed with the test object. Files stay between rows, and a row
    // that reuses a name overwrites the earlier file.
    QTemporaryDir m_dir;
};

void TestFirmwareFileCheck::initTestCase()
{
    // A failure here makes QtTest skip the remaining tests, so they can rely on the folder being
    // there.
    QVERIFY(m_dir.isValid());
}

// Replaces any file of that name and returns its path, or an empty string if the open fails or the
// write is short. The file is closed on return, so the caller can check it at once.
QString TestFirmwareFileCheck::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return QString();
    }
    return path;
}

FirmwareFileFacts TestFirmwareFileCheck::checkPromptly(const IoDeviceId& target,
                                                       const QString& path, QByteArray* contents,
                                                       bool* prompt)
{
    FirmwareFileFacts facts;
    // Tells the waiting thread that the check has ended. `facts` itself is not atomic and is read
    // only after the join.
    std::atomic<bool> done{false};
    // The thread uses this function's locals by reference and fills the caller's `contents`, so
    // none of them may go away or be read before the join.
    std::thread worker([&] {
        facts = FirmwareFileCheck(target).check(path, contents);
        done = true;
    });
    *prompt = QTest::qWaitFor([&] { return done.load(); }, kPromptMs);
    // The join below has no time limit, so a worker still held up by the path has to be released
    // first, or the whole test would hang.
    if (!*prompt) {
        SpecialPaths::wake(path);
    }
    // Must be reached on every way out: destroying a std::thread that was not joined ends the
    // program.
    worker.join();
    return facts;
}

void TestFirmwareFileCheck::files_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("forHeadset");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<QString>("version");

    const QByteArray good = receiverImage();
    QByteArray damaged = good;
    // Flips one payload bit and leaves the suffix as it was, so the signature is still found but
    // the checksum no longer matches.
    damaged[100] = char(damaged[100] ^ 0x01);
    QByteArray badSuffix = good;
    // Six bytes from the end is the last letter of "UFD"; one length byte and four checksum bytes
    // follow it.
    badSuffix[badSuffix.size() - 6] = 'X'; // the signature
    const quint16 vendor = receiverId().vendorId();

    QTest::newRow("receiver image") << "good_T1.41.0.dfu" << good << false << Problem::None
                                    << DeviceKind::ReceiverDfu << "1.41";
    // A refusal for the wrong device still reports the kind and version, so the facts say what the
    // file really is.
    QTest::newRow("receiver image for the headset")
        << "good_T1.41.0.dfu" << good << true << Problem::WrongDevice << DeviceKind::ReceiverDfu
        << "1.41";
    // The receiver's vendor id is used for a headset image, so this row also relies on both
    // devices sharing one vendor id.
    QTest::newRow("headset image") << "hs.dfu" << image(vendor, headsetId().productId(), 0x0142)
                                   << true << Problem::None << DeviceKind::HeadsetDfu << "1.42";
    // The wildcard product fits the receiver but names no particular device, so the file is usable
    // while its kind stays Unknown.
    QTest::newRow("any product") << "any.dfu"
                                 << image(vendor, HidDfu::DfuImage::kAnyProduct, 0x0203) << false
                                 << Problem::None << DeviceKind::Unknown << "2.3";
    // One vendor bit differs and the product is right: a matching product is not enough, neither
    // to pass nor to name a kind.
    QTest::newRow("another vendor")
        << "other.dfu" << image(quint16(vendor ^ 0x0100), receiverId().productId(), 0x0141) << false
        << Problem::WrongDevice << DeviceKind::Unknown << "1.41";
    // Release 0x0000 here and 0xFFFF in the next row carry no version, so it is taken from the
    // file name. The names say 1.39 and 1.38 to differ from the 1.41 used elsewhere.
    QTest::newRow("version from the name") << "fw_T1.39.0.dfu" << receiverImage(0x0000) << false
                                           << Problem::None << DeviceKind::ReceiverDfu << "1.39";
    QTest::newRow("any release, version from the name")
        << "fw_T1.38.0.dfu" << receiverImage(0xFFFF) << false << Problem::None
        << DeviceKind::ReceiverDfu << "1.38";
    QTest::newRow("damaged") << "damaged_T1.41.0.dfu" << damaged << false << Problem::Damaged
                             << DeviceKind::Unknown << "1.41";
    QTest::newRow("no suffix") << "plain.dfu" << QByteArray(kPayload, '\x5a') << false
                               << Problem::NotFirmware << DeviceKind::Unknown << "";
    QTest::newRow("broken signature")
        << "sig.dfu" << badSuffix << false << Problem::NotFirmware << DeviceKind::Unknown << "";
    // The signature letters alone: a check that counts back from the end without testing the
    // length would read before the start.
    QTest::newRow("shorter than a suffix") << "short.dfu" << QByteArray("UFD") << false
                                           << Problem::NotFirmware << DeviceKind::Unknown << "";
    QTest::newRow("empty file") << "nothing.dfu" << QByteArray() << false << Problem::NotFirmware
                                << DeviceKind::Unknown << "";
    QTest::newRow("suffix only") << "suffix.dfu"
                                 << image(vendor, receiverId().productId(), 0x0141, 0) << false
                                 << Problem::Empty << DeviceKind::ReceiverDfu << "1.41";
    // Both problems apply, and the wrong device is the one reported, ahead of the missing payload.
    QTest::newRow("suffix only, another device")
        << "suffix.dfu" << image(vendor, headsetId().productId(), 0x0141, 0) << false
        << Problem::WrongDevice << DeviceKind::HeadsetDfu << "1.41";
}

void TestFirmwareFileCheck::files()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, forHeadset);
    QFETCH(Problem, problem);
    QFETCH(DeviceKind, kind);
    QFETCH(QString, version);

    const QString path = write(name, bytes);
    QVERIFY(!path.isEmpty());
    // Filled beforehand so that a check that appends, or leaves the array alone, is caught. The
    // "empty file" row has to end with it empty.
    QByteArray contents("left over");
    const FirmwareFileFacts facts =
        FirmwareFileCheck(forHeadset ? headsetId() : receiverId()).check(path, &contents);
    QCOMPARE(facts.problem, problem);
    QCOMPARE(facts.isUsable(), problem == Problem::None);
    QCOMPARE(facts.problemText().isEmpty(), problem == Problem::None);
    QCOMPARE(facts.deviceKind(), kind);
    QCOMPARE(facts.version().toString(QStringLiteral("M.m"), 10), version);
    QCOMPARE(facts.path, path);
    QCOMPARE(facts.size, qint64(bytes.size()));
    QCOMPARE(contents, bytes); // what was checked is what would be sent
    // Damaged and NotFirmware both count as having no suffix: one whose checksum fails is not
    // relied on, which is why the damaged row's kind is Unknown.
    QCOMPARE(facts.hasSuffix,
             problem == Problem::None || problem == Problem::WrongDevice
                 || problem == Problem::Empty);
}

void TestFirmwareFileCheck::refusedUnread_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Problem>("problem");

    // The platform's pipes, devices and links (SpecialPaths_*.cpp).
    QVERIFY(SpecialPaths::addRows(m_dir.path()));
    // Named like an image, so that it has to be refused for being a folder and not for its name.
    const QString folder = m_dir.filePath(QStringLiteral("folder.dfu"));
    QVERIFY(QDir().mkpath(folder));
    // Sparse: 3 GiB that take no room on the disk, and would take 3 GiB of memory read whole.
    const QString huge = m_dir.filePath(QStringLiteral("huge_T1.41.0.dfu"));
    QFile sparse(huge);
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    // 3 GiB is 3221225472, beyond a 32-bit int, so the value is widened before the shift.
    QVERIFY(sparse.resize(qint64(3) << 30));
    sparse.close();

    QTest::newRow("folder") << folder << Problem::NotAFile;
    QTest::newRow("sparse file larger than the device") << huge << Problem::TooLarge;
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.dfu"))
                             << Problem::Unreadable;
    QTest::newRow("empty path") << QString() << Problem::Unreadable;
    // Cut at the NUL, the name would be a good image's: refused, never read.
    const QString good = write(QStringLiteral("cut_T1.41.0.dfu"), receiverImage());
    QTest::newRow("a NUL in the path")
        << good + QChar(0) + QStringLiteral("/../x.dfu") << Problem::Unreadable;
}

void TestFirmwareFileCheck::refusedUnread()
{
    QFETCH(QString, path);
    QFETCH(Problem, problem);
    QByteArray contents("left over");
    bool prompt = false;
    const FirmwareFileFacts facts = checkPromptly(receiverId(), path, &contents, &prompt);
    // Tested first, because after a timeout the facts come from a check that had to be woken and
    // say nothing about the path.
    QVERIFY2(prompt, "the check waited on the path or read it");
    QCOMPARE(facts.problem, problem);
    // Stays 0 even for the 3 GiB file, and the old contents are cleared: a file refused this early
    // reports neither its size nor its bytes.
    QCOMPARE(facts.size, qint64(0));
    QVERIFY(contents.isEmpty());
    QVERIFY(!facts.hasSuffix);
    QVERIFY(!facts.problemText().isEmpty());
}

void TestFirmwareFileCheck::boundIsExact()
{
    // The largest file the devices take, and one byte more.
    const int payload = int(FirmwareFileCheck::kMaxFileBytes) - int(HidDfu::DfuImage::kSuffixSize);
    const QByteArray largest = image(receiverId().vendorId(), receiverId().productId(), 0x0141,
                                     payload);
    // Confirms that the suffix is all that build adds, so the file sits exactly on the limit and
    // the next one is a single byte over it.
    QCOMPARE(qint64(largest.size()), FirmwareFileCheck::kMaxFileBytes);
    const FirmwareFileFacts fits =
        FirmwareFileCheck(receiverId()).check(write(QStringLiteral("max.dfu"), largest));
    QCOMPARE(fits.problem, Problem::None);
    QCOMPARE(fits.size, FirmwareFileCheck::kMaxFileBytes);

    const QByteArray over = image(receiverId().vendorId(), receiverId().productId(), 0x0141,
                                  payload + 1);
    // Otherwise a valid image for this receiver, so its size is the only reason to refuse it.
    QByteArray contents;
    const FirmwareFileFacts refused =
        FirmwareFileCheck(receiverId()).check(write(QStringLiteral("over.dfu"), over), &contents);
    QCOMPARE(refused.problem, Problem::TooLarge);
    QVERIFY(contents.isEmpty());
}

void TestFirmwareFileCheck::builtInImages_data()
{
    QTest::addColumn<DeviceKind>("kind");
    QTest::newRow("receiver") << DeviceKind::ReceiverDfu;
    QTest::newRow("headset") << DeviceKind::HeadsetDfu;
}

void TestFirmwareFileCheck::builtInImages()
{
    QFETCH(DeviceKind, kind);
    const QString path = UIMediator::FirmwareCatalogue::firmwarePath(idOfKind(kind).toString());
    // A file in a firmware folder beside this executable would be found first; this stops the case
    // from testing that one instead of the embedded image.
    QVERIFY(path.startsWith(QLatin1String(":/")));
    const FirmwareFileFacts facts = FirmwareFileCheck(idOfKind(kind)).check(path);
    QCOMPARE(facts.problem, Problem::None);
    QCOMPARE(facts.deviceKind(), kind);
    QCOMPARE(facts.version().toString(QStringLiteral("M.m"), 10), QStringLiteral("1.41"));
    // The other device's image is refused for this one.
    const DeviceKind other = kind == DeviceKind::ReceiverDfu ? DeviceKind::HeadsetDfu
                                                             : DeviceKind::ReceiverDfu;
    QCOMPARE(FirmwareFileCheck(idOfKind(other)).check(path).problem, Problem::WrongDevice);
}

void TestFirmwareFileCheck::problemTexts_data()
{
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<bool>("headset");
    QTest::addColumn<QString>("text");
    // Only the wrong-device and too-large texts name the device, so those rows depend on the
    // headset flag; in the others either value gives the same text.
    QTest::newRow("wrong device, receiver")
        << Problem::WrongDevice << false
        << QStringLiteral("This file is not firmware for your receiver.");
    QTest::newRow("wrong device, headset")
        << Problem::WrongDevice << true
        << QStringLiteral("This file is not firmware for your headset.");
    QTest::newRow("damaged") << Problem::Damaged << false
                             << QStringLiteral("This file is damaged.");
    QTest::newRow("too large, headset")
        << Problem::TooLarge << true
        << QStringLiteral("This file is too large to be firmware for your headset.");
    QTest::newRow("not a file") << Problem::NotAFile << false
                                << QStringLiteral("This is not a firmware file.");
    QTest::newRow("unreadable") << Problem::Unreadable << true
                                << QStringLiteral("This file can’t be read.");
}

void TestFirmwareFileCheck::problemTexts()
{
    QFETCH(Problem, problem);
    QFETCH(bool, headset);
    QFETCH(QString, text);
    // Filled by hand without running a check: the text needs only the problem and the target
    // device.
    FirmwareFileFacts facts;
    facts.problem = problem;
    facts.target = headset ? headsetId() : receiverId();
    QCOMPARE(facts.problemText(), text);
}

void TestFirmwareFileCheck::change_data()
{
    using Change = FirmwareFileFacts::Change;
    QTest::addColumn<int>("fileBcd");
    QTest::addColumn<int>("runningMinor"); // of 1.x; 0: not known
    QTest::addColumn<Change>("change");
    QTest::newRow("newer") << 0x0142 << 41 << Change::Update;
    QTest::newRow("same") << 0x0141 << 41 << Change::Reinstall;
    // The release must be decoded before comparing. The low byte 0x39 is 57 as a plain number,
    // which would look newer than 41; read as decimal digits it is 39, a downgrade.
    QTest::newRow("older") << 0x0139 << 41 << Change::Downgrade;
    // 2.0 against 1.99: the major number decides, although the minor one is lower.
    QTest::newRow("major counts first") << 0x0200 << 99 << Change::Update;
    QTest::newRow("device version not known") << 0x0142 << 0 << Change::Unknown;
    QTest::newRow("no version in suffix or name") << 0x0000 << 41 << Change::Unknown;
}

// Update, reinstall or downgrade, by major and minor as the devices report them.
void TestFirmwareFileCheck::change()
{
    using Change = FirmwareFileFacts::Change;
    QFETCH(int, fileBcd);
    QFETCH(int, runningMinor);
    QFETCH(Change, change);
    // The name carries no version mark, so the suffix is the only source of a version and 0x0000
    // leaves none at all.
    const QString path = write(QStringLiteral("nameless.dfu"), receiverImage(quint16(fileBcd)));
    const FirmwareFileFacts facts = FirmwareFileCheck(receiverId()).check(path);
    // Holds for the row without a version too: not knowing the version does not make a file
    // unusable, it only leaves the change Unknown.
    QCOMPARE(facts.problem, Problem::None);
    // A minor of 0 stands for a device whose version is not known and gives a default Version;
    // otherwise 41 becomes 1.41 with patch and build 0.
    const Version running = runningMinor
        ? Version(Version::makeNumber(1, quint8(runningMinor), 0), 0)
        : Version();
    QCOMPARE(facts.changeFrom(running), change);
    QCOMPARE(facts.fileName(), QStringLiteral("nameless.dfu"));
}

// Starts a core application without a GUI, whose events qWaitFor processes while a worker runs.
QTEST_GUILESS_MAIN(TestFirmwareFileCheck)
#include "tst_firmwarefilecheck.moc"
