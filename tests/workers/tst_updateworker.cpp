#include "WorkerRig.h"
#include "base/NativeNames.h"

#include "hiddfu/DfuImage.h"
#include "hiddfu/HidDfu.h"
#include "io/KnownDevices.h"
#include "tests/support/LogCapture.h"
#include "uimediator/DfuSession.h"
#include "uimediator/ImageVersion.h"

#include "PelloraSettings.h"

#include <QDir>
#include <QtTest>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using HidSim::Event;
using HidSim::Mode;
using HidSim::SimDevice;
using HidSim::SimDfuTarget;
using Status = WorkerRig::Status;
using DeviceType = WorkerRig::DeviceType;

Q_DECLARE_METATYPE(Mode)

namespace {

const QByteArray kReceiverSwitch = QByteArray::fromHex("020200");
const QByteArray kHeadsetPostUpdate = QByteArray::fromHex("00ce022d00");
constexpr char kDfuReset = 0x05;
// The check of the whole image, as written to the update-mode interface (no report IDs: a 0 first).
const QByteArray kDfuVerify = QByteArray::fromHex("0004");
constexpr int kSmallImage = 40000;

// What a case does to the run before update() is called.
enum class Setup {
    Nothing,
    PickedImageMissing,
    NoTemporaryFolder,
    PickedWithoutSuffix,
    DeviceNeverAnswers,
    ErrorHalfway,
    ResetFails,
    UpdateModeOpenFails,
    PickedNameNotUtf8,
};

// Where QDir::tempPath() points: TMPDIR on Linux, TMP and TEMP on Windows.
void useTemporaryFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        qputenv(name, native);
    }
}

} // namespace

Q_DECLARE_METATYPE(Setup)

// The update worker against the simulated headset and receiver: every way a run ends, the
// signals the interface sees, what reached the device, and what is left behind.
class TestUpdateWorker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runEnds_data();
    void runEnds();
    void dfuErrorCodes_data();
    void dfuErrorCodes();
    void builtInImage_data();
    void builtInImage();
    void refused_data();
    void refused();
    void refusedBeforeTheSwitch_data();
    void refusedBeforeTheSwitch();
    void causeClearedWhenARunStarts();
    void secondUpdateAfterUnplugMidTransfer();
    void cancelDuringTransfer();
    void unchangedPercentageEmittedOnce();
    void slowMemoryIsWaitedOut();
    void versionAfterUpdate_data();
    void versionAfterUpdate();
    void contradictoryImageRefusedByTheWorkerToo();
    void cancelWhileWaitingForUpdateModeIsOverwritten();
    void destroyedDuringTransfer();
    void otherDeviceInUpdateModeDuringTheSwitch_data();
    void otherDeviceInUpdateModeDuringTheSwitch();

private:
    // Everything a finished run leaves: no open handle on the device, no temporary copy.
    void checkReleased(HidSim::DeviceId device);
    static int count(const QVector<QByteArray>& reports, const QByteArray& report);
    QString copies() const { return m_tmp.path() + QStringLiteral("/copies"); }

    QTemporaryDir m_tmp;
    std::unique_ptr<WorkerRig> m_rig;
};

void TestUpdateWorker::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // As the program does first.
    NativeNames::install();
    // The worker's temporary copies land in a folder of their own, so the cases can see that
    // they are gone.
    QVERIFY(QDir(m_tmp.path()).mkpath(copies()));
    useTemporaryFolder(copies());
}

void TestUpdateWorker::init()
{
    m_rig = std::make_unique<WorkerRig>(m_tmp.path() + QStringLiteral("/rig-XXXXXX"));
}

void TestUpdateWorker::cleanup()
{
    m_rig.reset();
    useTemporaryFolder(copies());
}

int TestUpdateWorker::count(const QVector<QByteArray>& reports, const QByteArray& report)
{
    return int(std::count_if(reports.begin(), reports.end(),
                             [&](const QByteArray& r) { return r.startsWith(report); }));
}

void TestUpdateWorker::checkReleased(HidSim::DeviceId device)
{
    QCOMPARE(WorkerRig::sim().count(Event::Close, device),
             WorkerRig::sim().count(Event::Open, device));
    QCOMPARE(QDir(copies()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestUpdateWorker::runEnds_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Status>("final");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<bool>("progressTo100");
    // The library's result that the log and the failure cause name; empty: the library did not
    // fail.
    QTest::addColumn<QString>("libraryResult");

    const QStringList started{"Started"};
    const QStringList updating{"Started", "Updating"};
    const QStringList rebooting{"Started", "Updating", "Rebooting"};
    const auto R = DeviceType::TessolinReceiver;
    const auto H = DeviceType::TessolinHeadset;

    QTest::newRow("connect value not 1")
        << R << Mode::Update << Setup::DeviceNeverAnswers << Status::Failed << started << false
        << "HID_DFU_ERR_TIMEOUT (-17)";
    QTest::newRow("update-mode interface cannot be opened")
        << R << Mode::Update << Setup::UpdateModeOpenFails << Status::Failed << started << false
        << "HID_DFU_ERR_OPEN_FAILED (-5); hidapi: "
           "Failed to open a device with path: permission denied";
    // These two are refused by update() before the switch (refusedBeforeTheSwitch); the worker's
    // own guards behind that check are reached by starting it directly.
    QTest::newRow("image cannot be opened") << H << Mode::Update << Setup::PickedImageMissing
                                            << Status::IOError << started << false << "";
    QTest::newRow("temporary file cannot be opened")
        << R << Mode::Normal << Setup::NoTemporaryFolder << Status::IOError << started << false
        << "";
    QTest::newRow("transfer does not start: no suffix")
        << R << Mode::Update << Setup::PickedWithoutSuffix << Status::Failed << started << false
        << "HID_DFU_ERR_FILE_NO_SUFFIX (-9)";
    QTest::newRow("failure during the transfer")
        << H << Mode::Normal << Setup::ErrorHalfway << Status::Failed << updating << false
        << "HID_DFU_ERR_DEVICE_ERROR (-18)";
    QTest::newRow("device reset fails") << R << Mode::Normal << Setup::ResetFails << Status::Failed
                                        << updating << true << "HID_DFU_ERR_DEVICE_ERROR (-18)";
    QTest::newRow("success, receiver in normal mode")
        << R << Mode::Normal << Setup::Nothing << Status::Finished << rebooting << true << "";
    QTest::newRow("success, receiver in update mode")
        << R << Mode::Update << Setup::Nothing << Status::Finished << rebooting << true << "";
    QTest::newRow("success, headset in normal mode")
        << H << Mode::Normal << Setup::Nothing << Status::Finished << rebooting << true << "";
    QTest::newRow("success, headset in update mode")
        << H << Mode::Update << Setup::Nothing << Status::Finished << rebooting << true << "";
#ifndef Q_OS_WIN
    // Names are bytes on Linux, UTF-8 or not; on Windows they are UTF-16.
    QTest::newRow("success, a picked name that is not UTF-8")
        << R << Mode::Normal << Setup::PickedNameNotUtf8 << Status::Finished << rebooting << true
        << "";
#endif
}

void TestUpdateWorker::runEnds()
{
    QFETCH(DeviceType, type);
    QFETCH(Mode, mode);
    QFETCH(Setup, setup);
    QFETCH(Status, final);
    QFETCH(QStringList, seen);
    QFETCH(bool, progressTo100);
    QFETCH(QString, libraryResult);

    const LogCapture log;
    const bool headset = type == DeviceType::TessolinHeadset;
    SimDevice& device = headset ? static_cast<SimDevice&>(m_rig->addHeadset(mode))
                                : static_cast<SimDevice&>(m_rig->addReceiver(mode));
    const HidSim::DeviceId id = device.id();
    QString picked = m_rig->writeImage(headset ? WorkerRig::kHeadsetUpdateProduct
                                               : WorkerRig::kReceiverUpdateProduct,
                                       kSmallImage);
    QVERIFY(!picked.isEmpty());
    SimDfuTarget::Faults faults;
    switch (setup) {
    case Setup::Nothing:
        break;
    case Setup::PickedImageMissing:
        picked = m_rig->folder() + QStringLiteral("/missing.dfu");
        break;
    case Setup::NoTemporaryFolder:
        // A temporary folder that is a plain file: nothing can be created in it, not even by root.
        useTemporaryFolder(m_rig->writeFile(QStringLiteral("not-a-folder"), "x"));
        break;
    case Setup::PickedWithoutSuffix:
        picked = m_rig->writeFile(QStringLiteral("plain.dfu"), QByteArray(kSmallImage, '\x5a'));
        break;
    case Setup::DeviceNeverAnswers:
        faults.silentFromPercent = 0;
        break;
    case Setup::ErrorHalfway:
        faults.errorAtPercent = 50;
        break;
    case Setup::ResetFails:
        faults.resetFails = true;
        break;
    case Setup::UpdateModeOpenFails:
        WorkerRig::sim().addFault(id, 0, HidSim::Fault{HidSim::Fault::OpenFails, 0, -1});
        break;
    case Setup::PickedNameNotUtf8: {
        const QByteArray name = QFile::encodeName(m_rig->folder()) + "/Rx_\xff\xfe_T1.41.0.dfu";
        QCOMPARE(std::rename(QFile::encodeName(picked).constData(), name.constData()), 0);
        picked = QFile::decodeName(name);
        QVERIFY(picked.endsWith(QStringLiteral("Rx_\xdcff\xdcfe_T1.41.0.dfu")));
        break;
    }
    }
    device.dfuTarget().setFaults(faults);

    if (setup == Setup::PickedImageMissing || setup == Setup::PickedWithoutSuffix) {
        const IoDeviceId updateId = idOfKind(headset ? DeviceKind::HeadsetDfu
                                                     : DeviceKind::ReceiverDfu);
        QVERIFY(m_rig->mediator->startUpdateWorker(updateId, device.serialNumber(), picked));
    } else {
        QVERIFY(m_rig->mediator->update(type, picked));
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QVERIFY(!m_rig->mediator->isRunning());

    QCOMPARE(m_rig->final, final);
    // Every failure here has a known cause, which the error page shows.
    QCOMPARE(m_rig->mediator->failureCause().isEmpty(), final == Status::Finished);
    QCOMPARE(m_rig->mediator->getLastStatus(), final);
    QCOMPARE(m_rig->updateStatuses.join(' '),
             (seen + QStringList{WorkerRig::name(final)}).join(' '));
    QCOMPARE(m_rig->repairStatuses, QStringList());
    QVERIFY(std::all_of(m_rig->types.begin(), m_rig->types.end(),
                        [type](DeviceType t) { return t == type; }));

    // Progress: only while Updating, never 0, each value once and growing; a failure that comes
    // with a new percentage is not shown as progress.
    QVERIFY(m_rig->progressInPlace);
    for (int i = 0; i < m_rig->progress.size(); ++i) {
        QVERIFY2(m_rig->progress[i] > (i ? m_rig->progress[i - 1] : 0),
                 "progress must grow from above 0");
        QVERIFY(m_rig->progress[i] <= 100);
    }
    QCOMPARE(!m_rig->progress.isEmpty() && m_rig->progress.last() == 100, progressTo100);

    // A library failure leaves one line in the log with its code (and hidapi's text where hidapi
    // failed underneath); a run the library did not fail leaves none.
    const QStringList dfuLog = log.linesOf(QStringLiteral("pellora.dfu"));
    if (libraryResult.isEmpty()) {
        QCOMPARE(dfuLog, QStringList());
    } else {
        QCOMPARE(dfuLog.size(), 1);
        QVERIFY2(dfuLog.first().endsWith(libraryResult), qPrintable(dfuLog.first()));
    }

    // The switch report only for a device found in normal mode; the post-update report only
    // after a headset update that succeeded.
    const int normalInterface = 0;
    const QVector<QByteArray> normalWrites = m_rig->writes(id, normalInterface);
    const QByteArray switchReport = headset ? QByteArray::fromHex("00ce020200") : kReceiverSwitch;
    QCOMPARE(count(normalWrites, switchReport), mode == Mode::Normal ? 1 : 0);
    QCOMPARE(count(normalWrites, kHeadsetPostUpdate), headset && final == Status::Finished ? 1 : 0);

    const bool transferred = seen.contains(QStringLiteral("Updating"));
    QCOMPARE(device.dfuTarget().transfersStarted(), transferred ? 1 : 0);
    if (!transferred) {
        QCOMPARE(device.dfuTarget().memory().size(), 0); // no byte of an image reached it
    }
    if (setup == Setup::Nothing || setup == Setup::PickedNameNotUtf8) {
        QVERIFY(device.dfuTarget().verified());
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), Mode::Normal, WorkerRig::kRunTimeoutMs);
        QCOMPARE(WorkerRig::text(device.firmware()), QStringLiteral("1.41"));
    }
    useTemporaryFolder(copies());
    checkReleased(id);
}

void TestUpdateWorker::dfuErrorCodes_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("success");
    QTest::newRow("ok") << int(HID_DFU_OK) << true;
    for (int code = HID_DFU_ERR_NOT_CONNECTED; code >= HID_DFU_ERR_AMBIGUOUS_DEVICE; --code) {
        QTest::addRow("library code %d", code) << code << false;
    }
    QTest::newRow("unknown negative") << -99 << false;
    QTest::newRow("unknown positive") << 1 << false;
}

void TestUpdateWorker::dfuErrorCodes()
{
    QFETCH(int, result);
    QFETCH(bool, success);
    QCOMPARE(UIMediator::dfuErrorCode(result) == 0, success);
}

void TestUpdateWorker::builtInImage_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::newRow("receiver") << DeviceType::TessolinReceiver;
    QTest::newRow("headset") << DeviceType::TessolinHeadset;
}

void TestUpdateWorker::builtInImage()
{
    QFETCH(DeviceType, type);
    const bool headset = type == DeviceType::TessolinHeadset;
    SimDevice& device = headset ? static_cast<SimDevice&>(m_rig->addHeadset(Mode::Normal))
                                : static_cast<SimDevice&>(m_rig->addReceiver(Mode::Normal));
    QCOMPARE(m_rig->mediator->getVersionString(type), QStringLiteral("1.40"));
    QVERIFY(m_rig->mediator->canUpdate(type));

    QVERIFY(m_rig->mediator->update(type));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Finished);
    QCOMPARE(m_rig->updateStatuses.join(' '),
             QStringLiteral("Started Updating Rebooting Finished"));
    QCOMPARE(m_rig->progress.last(), 100);
    QCOMPARE(count(m_rig->writes(device.id(), 0), kHeadsetPostUpdate), headset ? 1 : 0);

    QCOMPARE(m_rig->mediator->getVersionString(type), QStringLiteral("1.41"));
    QVERIFY(!m_rig->mediator->canUpdate(type));
    checkReleased(device.id());
}

void TestUpdateWorker::refused_data()
{
    QTest::addColumn<QStringList>("plugged");
    QTest::addColumn<DeviceType>("type");
    QTest::newRow("no device") << QStringList() << DeviceType::TessolinReceiver;
    QTest::newRow("two receivers") << QStringList{"R", "RU"} << DeviceType::TessolinReceiver;
    QTest::newRow("two headsets") << QStringList{"H", "H"} << DeviceType::TessolinHeadset;
    QTest::newRow("only a headset") << QStringList{"H"} << DeviceType::TessolinReceiver;
    QTest::newRow("unknown type") << QStringList{"R", "H"} << DeviceType::Unknown;
}

void TestUpdateWorker::refused()
{
    QFETCH(QStringList, plugged);
    QFETCH(DeviceType, type);
    m_rig->plug(plugged);
    QVERIFY(!m_rig->mediator->update(type));
    m_rig->checkRefused();
    QCOMPARE(WorkerRig::sim().count(Event::Write), 0);
}

void TestUpdateWorker::refusedBeforeTheSwitch_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("file"); // how the picked file is made
    QTest::addColumn<QString>("cause");

    const auto R = DeviceType::TessolinReceiver;
    const auto H = DeviceType::TessolinHeadset;
    const QString wrongReceiver = QStringLiteral("This file is not firmware for your receiver.");
    QTest::newRow("headset image for the receiver")
        << R << Mode::Normal << "headset image" << wrongReceiver;
    QTest::newRow("receiver image for the headset")
        << H << Mode::Normal << "receiver image"
        << "This file is not firmware for your headset.";
    QTest::newRow("damaged") << R << Mode::Normal << "damaged"
                             << "This file is damaged.";
    QTest::newRow("no suffix") << H << Mode::Normal << "no suffix"
                               << "This is not a firmware file.";
    QTest::newRow("missing") << R << Mode::Normal << "missing"
                             << "This file can’t be read.";
#ifdef Q_OS_UNIX // special files in the file system; Windows has none
    QTest::newRow("pipe") << R << Mode::Normal << "pipe"
                          << "This is not a firmware file.";
    QTest::newRow("/dev/zero") << H << Mode::Normal << "/dev/zero"
                               << "This is not a firmware file.";
#endif
    QTest::newRow("device already in update mode")
        << R << Mode::Update << "headset image" << wrongReceiver;
}

// A file that cannot be installed is refused before a single report: the device stays as it was
// (a device switched into update mode would stay there), and the cause is there for the page.
void TestUpdateWorker::refusedBeforeTheSwitch()
{
    QFETCH(DeviceType, type);
    QFETCH(Mode, mode);
    QFETCH(QString, file);
    QFETCH(QString, cause);

    const bool headset = type == DeviceType::TessolinHeadset;
    SimDevice& device = headset ? static_cast<SimDevice&>(m_rig->addHeadset(mode))
                                : static_cast<SimDevice&>(m_rig->addReceiver(mode));
    QString picked;
    if (file == QLatin1String("headset image") || file == QLatin1String("receiver image")) {
        picked = m_rig->writeImage(file.startsWith(QLatin1Char('h'))
                                       ? WorkerRig::kHeadsetUpdateProduct
                                       : WorkerRig::kReceiverUpdateProduct,
                                   kSmallImage);
    } else if (file == QLatin1String("damaged")) {
        QFile good(m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, kSmallImage));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QByteArray bytes = good.readAll();
        bytes[10] = char(bytes[10] ^ 0x40);
        picked = m_rig->writeFile(QStringLiteral("damaged_T1.41.0.dfu"), bytes);
    } else if (file == QLatin1String("no suffix")) {
        picked = m_rig->writeFile(QStringLiteral("plain.dfu"), QByteArray(kSmallImage, '\x5a'));
    } else if (file == QLatin1String("missing")) {
        picked = m_rig->folder() + QStringLiteral("/missing.dfu");
#ifdef Q_OS_UNIX
    } else if (file == QLatin1String("pipe")) {
        picked = m_rig->folder() + QStringLiteral("/pipe.dfu");
        QCOMPARE(::mkfifo(QFile::encodeName(picked).constData(), 0600), 0);
#endif
    } else {
        picked = file;
    }
    QVERIFY(!picked.isEmpty());
    WorkerRig::sim().clearEvents();

    QVERIFY(!m_rig->mediator->update(type, picked));
    QCOMPARE(m_rig->mediator->failureCause(), cause);
    QVERIFY(!m_rig->mediator->isRunning());
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::None);
    QCOMPARE(WorkerRig::sim().count(Event::Write), 0);
    QCOMPARE(device.mode(), mode);
    QVERIFY(device.isPlugged());
    QCOMPARE(device.dfuTarget().transfersStarted(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->types.size(), 0); // no status signal at all
}

void TestUpdateWorker::causeClearedWhenARunStarts()
{
    m_rig->addReceiver(Mode::Normal);
    QSignalSpy changes(m_rig->mediator.get(), &WorkerRig::Mediator::failureCauseChanged);
    QVERIFY(
        !m_rig->mediator->update(DeviceType::TessolinReceiver,
                                 m_rig->writeImage(WorkerRig::kHeadsetUpdateProduct, kSmallImage)));
    QCOMPARE(changes.count(), 1);
    QVERIFY(!m_rig->mediator->failureCause().isEmpty());

    QVERIFY(m_rig->mediator->update(DeviceType::TessolinReceiver));
    QCOMPARE(m_rig->mediator->failureCause(), QString());
    QCOMPARE(changes.count(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Finished);
    QCOMPARE(m_rig->mediator->failureCause(), QString());
    QCOMPARE(changes.count(), 2);
}

void TestUpdateWorker::secondUpdateAfterUnplugMidTransfer()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    const QString picked = m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, kSmallImage);
    SimDfuTarget::Faults faults;
    faults.unplugAtPercent = 30;
    receiver.dfuTarget().setFaults(faults);

    QVERIFY(m_rig->mediator->update(DeviceType::TessolinReceiver, picked));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Failed);
    QTRY_VERIFY_WITH_TIMEOUT(!receiver.isPlugged(), WorkerRig::kRunTimeoutMs);

    // Plugged in again it is still in update mode, where a second update finds it.
    receiver.dfuTarget().setFaults(SimDfuTarget::Faults());
    receiver.plug();
    QVERIFY(m_rig->mediator->isDFU(DeviceType::TessolinReceiver));
    m_rig->updateStatuses.clear();
    m_rig->progress.clear();
    m_rig->final = Status::None;
    QVERIFY(m_rig->mediator->update(DeviceType::TessolinReceiver, picked));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Finished);
    QCOMPARE(m_rig->updateStatuses.join(' '),
             QStringLiteral("Started Updating Rebooting Finished"));
    QCOMPARE(count(m_rig->writes(receiver.id(), 0), kReceiverSwitch), 1); // the first run's only
    QCOMPARE(m_rig->mediator->getVersionString(DeviceType::TessolinReceiver),
             QStringLiteral("1.41"));
    checkReleased(receiver.id());
}

// A slow memory holds each percentage for several polls: each one still reaches the interface
// once.
void TestUpdateWorker::unchangedPercentageEmittedOnce()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Update);
    SimDfuTarget::Faults faults;
    faults.flashMsPerBlock = 20; // a progress report every 500 ms or so: several polls apart
    receiver.dfuTarget().setFaults(faults);
    QVERIFY(
        m_rig->mediator->update(DeviceType::TessolinReceiver,
                                m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, 100 * 61)));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Finished);
    QVERIFY2(m_rig->progress.size() >= 4, "the transfer was too fast to hold a percentage");
    for (int i = 1; i < m_rig->progress.size(); ++i) {
        QVERIFY2(m_rig->progress[i] > m_rig->progress[i - 1],
                 qPrintable(QStringLiteral("emitted again: %1").arg(m_rig->progress[i])));
    }
    QCOMPARE(m_rig->progress.last(), 100);
}

// A memory whose erases take 2 s, longer than a device's usual report interval: the device says
// so, and the update waits it out to the end instead of failing.
void TestUpdateWorker::slowMemoryIsWaitedOut()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Update);
    const HidSim::FlashPart& part = HidSim::kFlashParts[2];
    HidSim::FlashTiming flash = part.timing;
    QVERIFY(flash.eraseMsPerSector >= 2000);
    flash.sectorBytes = 4096; // two of its erases on a short image
    receiver.dfuTarget().setFlashTiming(flash);
    QVERIFY(
        m_rig->mediator->update(DeviceType::TessolinReceiver,
                                m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, 4096 + 100)));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Finished);
    QCOMPARE(receiver.dfuTarget().sectorsErased(), 2);
    QVERIFY(receiver.dfuTarget().verified());
}

void TestUpdateWorker::versionAfterUpdate_data()
{
    QTest::addColumn<quint16>("bcdDevice");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("answersVersion"); // the device answers its version request when back
    QTest::addColumn<Status>("final");
    QTest::addColumn<bool>("transferred");
    QTest::addColumn<QString>("runsAfter");
    QTest::addColumn<QString>("cause"); // a part of the cause line

    QTest::newRow("suffix and name agree")
        << quint16(0x0141) << "picked_T1.41.0.dfu" << true << Status::Finished << true << "1.41"
        << "";
    QTest::newRow("suffix alone names it")
        << quint16(0x0142) << "picked.dfu" << true << Status::Finished << true << "1.42"
        << "";
    // The cause names the version as the device reports it (and as list shows it).
    QTest::newRow("name says 1.41, the device runs another")
        << quint16(0xFFFF) << "picked_T1.41.0.dfu" << true << Status::Failed << true << "65.65"
        << "came back running firmware 65.65, not 1.41.";
    QTest::newRow("neither names it")
        << quint16(0xFFFF) << "picked.dfu" << true << Status::Finished << true << ""
        << "";
    QTest::newRow("suffix contradicts name")
        << quint16(0x0142) << "picked_T1.41.0.dfu" << true << Status::None << false << "1.40"
        << "doesn’t match the version in its name";
    QTest::newRow("version not readable")
        << quint16(0x0141) << "picked_T1.41.0.dfu" << false << Status::Failed << true << "1.41"
        << "didn’t tell which firmware it runs";
}

// The run ends as Finished only when the device, back in normal mode, runs the version that was
// sent: the image's suffix says it, else its file name. An image whose two disagree is not sent.
void TestUpdateWorker::versionAfterUpdate()
{
    QFETCH(quint16, bcdDevice);
    QFETCH(QString, fileName);
    QFETCH(bool, answersVersion);
    QFETCH(Status, final);
    QFETCH(bool, transferred);
    QFETCH(QString, runsAfter);
    QFETCH(QString, cause);

    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Update);
    if (!answersVersion) {
        receiver.setWriteHandler(Mode::Normal, HidSim::SimReceiver::kMainInterface,
                                 HidSim::WriteHandler());
    }
    std::vector<std::uint8_t> payload(6100, 0x5A);
    const std::vector<std::uint8_t> file = HidDfu::DfuImage::build(
        payload, bcdDevice, WorkerRig::kReceiverUpdateProduct, Settings::kVendorId);
    const QString picked = m_rig->writeFile(
        fileName, QByteArray(reinterpret_cast<const char*>(file.data()), int(file.size())));

    if (final == Status::None) {
        // Refused before anything reached the device, and so described beforehand.
        const QVariantMap described =
            m_rig->mediator->describeFirmwareFile(DeviceType::TessolinReceiver, picked);
        QCOMPARE(described.value(QStringLiteral("usable")).toBool(), false);
        QCOMPARE(described.value(QStringLiteral("cause")).toString(),
                 UIMediator::ImageVersion::contradictionText());
        QVERIFY(!m_rig->mediator->update(DeviceType::TessolinReceiver, picked));
        QCOMPARE(WorkerRig::sim().count(Event::Write, receiver.id()), 0);
        QVERIFY2(m_rig->mediator->failureCause().contains(cause),
                 qPrintable(m_rig->mediator->failureCause()));
        return;
    }
    QVERIFY(m_rig->mediator->update(DeviceType::TessolinReceiver, picked));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, final);
    QVERIFY2(m_rig->mediator->failureCause().contains(cause),
             qPrintable(m_rig->mediator->failureCause()));
    QCOMPARE(m_rig->mediator->failureCause().isEmpty(), cause.isEmpty());
    QCOMPARE(receiver.dfuTarget().transfersStarted(), transferred ? 1 : 0);
    if (!runsAfter.isEmpty()) {
        QCOMPARE(WorkerRig::text(receiver.firmware()), runsAfter);
        if (final == Status::Finished || answersVersion) {
            QCOMPARE(m_rig->mediator->getVersionString(DeviceType::TessolinReceiver), runsAfter);
        }
    }
    if (transferred) {
        QCOMPARE(receiver.mode(), Mode::Normal);
    }
    checkReleased(receiver.id());
}

// The worker's own guard, for a run that did not come through update()'s check.
void TestUpdateWorker::contradictoryImageRefusedByTheWorkerToo()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Update);
    const std::vector<std::uint8_t> file =
        HidDfu::DfuImage::build(std::vector<std::uint8_t>(6100, 0x5A), 0x0142,
                                WorkerRig::kReceiverUpdateProduct, Settings::kVendorId);
    const QString picked =
        m_rig->writeFile(QStringLiteral("picked_T1.41.0.dfu"),
                         QByteArray(reinterpret_cast<const char*>(file.data()), int(file.size())));
    QVERIFY(m_rig->mediator->startUpdateWorker(idOfKind(DeviceKind::ReceiverDfu),
                                               receiver.serialNumber(), picked));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Failed);
    QCOMPARE(receiver.dfuTarget().transfersStarted(), 0);
    QCOMPARE(m_rig->mediator->failureCause(), UIMediator::ImageVersion::contradictionText());
    checkReleased(receiver.id());
}

void TestUpdateWorker::cancelDuringTransfer()
{
    HidSim::SimHeadset& headset = m_rig->addHeadset(Mode::Update);
    // The transfer is held in its last step, the check of the whole image, until the stop request
    // has been stored; that check never reaches the device, so the transfer cannot end on its own
    // before the worker sees the request.
    const auto held = m_rig->holdReport(headset, Mode::Update, 0, kDfuVerify, Status::Canceled,
                                        WorkerRig::Held::Lost);
    QVERIFY(
        m_rig->mediator->update(DeviceType::TessolinHeadset,
                                m_rig->writeImage(WorkerRig::kHeadsetUpdateProduct, kSmallImage)));
    QTRY_VERIFY_WITH_TIMEOUT(held->load(), WorkerRig::kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig->progress.isEmpty(), WorkerRig::kRunTimeoutMs);

    QVERIFY(m_rig->mediator->cancel());
    QVERIFY(!m_rig->mediator->isRunning());
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Canceled);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->final, Status::Canceled);
    QCOMPARE(m_rig->updateStatuses.join(' '), QStringLiteral("Started Updating Canceled"));
    QVERIFY(m_rig->progress.last() < 100);
    // The device was still told to restart; without a whole image it comes back in update mode.
    const QVector<QByteArray> commands = m_rig->writes(headset.id(), 0);
    QVERIFY(std::any_of(commands.begin(), commands.end(),
                        [](const QByteArray& c) { return c.size() > 1 && c[1] == kDfuReset; }));
    QVERIFY(!headset.dfuTarget().verified());
    QCOMPARE(headset.mode(), Mode::Update);
    QVERIFY(!m_rig->mediator->cancel()); // nothing runs any more
    checkReleased(headset.id());
}

void TestUpdateWorker::cancelWhileWaitingForUpdateModeIsOverwritten()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    // The worker is held in its switch request until the stop request has been stored: it then
    // waits for the device in update mode.
    const auto held = m_rig->holdReport(receiver, Mode::Normal, HidSim::SimReceiver::kMainInterface,
                                        kReceiverSwitch, Status::Canceled);
    QVERIFY(
        m_rig->mediator->update(DeviceType::TessolinReceiver,
                                m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, kSmallImage)));
    QTRY_VERIFY_WITH_TIMEOUT(held->load(), WorkerRig::kRunTimeoutMs);
    // Stored while the worker waits for the device: its next store wins and the run goes on.
    QVERIFY(m_rig->mediator->cancel());
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Finished);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->updateStatuses.join(' '),
             QStringLiteral("Started Updating Rebooting Finished"));
    QCOMPARE(WorkerRig::text(receiver.firmware()), QStringLiteral("1.41"));
}

void TestUpdateWorker::destroyedDuringTransfer()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Update);
    // Held as a cancel holds it: the mediator's end stores the same stop request.
    const auto held = m_rig->holdReport(receiver, Mode::Update, 0, kDfuVerify, Status::Canceled,
                                        WorkerRig::Held::Lost);
    QVERIFY(
        m_rig->mediator->update(DeviceType::TessolinReceiver,
                                m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, kSmallImage)));
    QTRY_VERIFY_WITH_TIMEOUT(held->load(), WorkerRig::kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig->progress.isEmpty(), WorkerRig::kRunTimeoutMs);

    m_rig->mediator.reset();
    QVERIFY(!receiver.dfuTarget().verified());
    checkReleased(receiver.id());
}

void TestUpdateWorker::otherDeviceInUpdateModeDuringTheSwitch_data()
{
    QTest::addColumn<int>("otherAt");
    QTest::addColumn<int>("chosenBackAt");
    QTest::newRow("other one enumerated first") << 0 << -1;
    QTest::newRow("other one enumerated last") << -1 << 0;
}

void TestUpdateWorker::otherDeviceInUpdateModeDuringTheSwitch()
{
    QFETCH(int, otherAt);
    QFETCH(int, chosenBackAt);
    HidSim::SimReceiver& chosen = m_rig->addReceiver(Mode::Normal);
    // The chosen receiver leaves the bus for its update mode and stays away until the case plugs
    // it back, so that the second one turns up while it is away whatever the threads' pace.
    chosen.setModeSwitchDelayMs(-1);
    QVERIFY(
        m_rig->mediator->update(DeviceType::TessolinReceiver,
                                m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, kSmallImage)));
    QTRY_VERIFY_WITH_TIMEOUT(!chosen.isPlugged(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(chosen.mode(), Mode::Update);
    // While the chosen receiver is off the bus switching over, a second one turns up in update
    // mode; then the chosen one comes back, before or after it in enumeration order.
    HidSim::SimReceiver& other = m_rig->addReceiver(Mode::Update, WorkerRig::version(1, 30),
                                                    otherAt);
    chosen.plug(chosenBackAt);
    QCOMPARE(WorkerRig::sim().devices().indexOf(other.id()), otherAt == 0 ? 0 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);

    QCOMPARE(m_rig->final, Status::Finished);
    QCOMPARE(WorkerRig::text(chosen.firmware()), QStringLiteral("1.41"));
    QCOMPARE(chosen.mode(), Mode::Normal);
    QCOMPARE(other.mode(), Mode::Update);
    QCOMPARE(other.dfuTarget().transfersStarted(), 0);
    QCOMPARE(WorkerRig::writes(other.id(), 0), QVector<QByteArray>());
    checkReleased(chosen.id());
}

QTEST_GUILESS_MAIN(TestUpdateWorker)
#include "tst_updateworker.moc"
