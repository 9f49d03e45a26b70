#include "uimediator/UpdateWorker.h"

#include "io/KnownDevices.h"
#include "uimediator/DeviceProtocol.h"
#include "uimediator/DfuSession.h"
#include "uimediator/FirmwareFileCheck.h"
#include "uimediator/ImageVersion.h"
#include "uimediator/MediatorLogging.h"
#include "uimediator/OperationRunner.h"
#include "uimediator/RegularFileReader.h"

#include <QTemporaryFile>
#include <QThread>

#include <atomic>

namespace UIMediator {

namespace {

constexpr int kDeviceWaitMs = 30000;
std::atomic<int> deviceWait{kDeviceWaitMs};
constexpr int kProgressPollMs = 100;
constexpr int kComplete = 100;
constexpr quint16 kConnected = 1;
// A device just back on the bus may need a moment before it answers its first request.
constexpr int kVersionReadAttempts = 3;
constexpr int kVersionReadPauseMs = 200;

// A wait as the log lines write it: "30 s", or "1.5 s".
QString seconds(int ms)
{
    return QStringLiteral("%1 s").arg(ms / 1000.0);
}

} // namespace

void UpdateWorker::setDeviceWaitMs(int waitMs)
{
    deviceWait.store(waitMs);
}

int UpdateWorker::deviceWaitMs()
{
    return deviceWait.load();
}

UpdateWorker::UpdateWorker(const WorkerContext& context, const IoDeviceId& updateId,
                           const QString& serialNumber, const QString& firmwarePath,
                           const IoDeviceId& switchId, const QByteArray& switchPath)
    : m_context(context)
    , m_deviceType(UIFirmwareUpdateMediator::deviceTypeOf(updateId))
    , m_updateId(updateId)
    , m_serialNumber(serialNumber)
    , m_firmwarePath(firmwarePath)
    , m_switchId(switchId)
    , m_switchPath(switchPath)
{
}

void UpdateWorker::store(Status value) const
{
    m_context.runner->store(static_cast<qint32>(value));
}

UpdateWorker::Status UpdateWorker::current() const
{
    return static_cast<Status>(m_context.runner->status());
}

QString UpdateWorker::device() const
{
    const DeviceFamily* family = familyOf(m_updateId);
    const QString name = family ? QString::fromLatin1(family->name) : QStringLiteral("device");
    return m_serialNumber.isEmpty() ? QStringLiteral("the %1").arg(name)
                                    : QStringLiteral("the %1 %2").arg(name, m_serialNumber);
}

void UpdateWorker::run() const
{
    qCDebug(lcUpdate).noquote() << "updating" << device() << "in update mode as"
                                << m_updateId.toString();
    // The switch is device I/O, so it is made here rather than on the GUI thread; a device that
    // cannot be switched ends the run as Failed.
    if (m_switchId.isValid() && !m_context.protocol->enterUpdateMode(m_switchId, m_switchPath)) {
        qCWarning(lcUpdate).noquote() << QStringLiteral("switching %1 into update mode: it cannot "
                                                        "be opened or did not take the report")
                                             .arg(device());
        store(Status::Failed);
        return;
    }
    if (!m_context.protocol->waitForDevice(m_updateId, m_serialNumber, deviceWaitMs())) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("switching %1 into update mode: it did not appear as %2 within %3")
                   .arg(device(), m_updateId.toString(), seconds(deviceWaitMs()));
        fail(Status::Timeout, tr("Your receiver didn’t switch to its update mode in time."),
             tr("Your headset didn’t switch to its update mode in time."));
        return;
    }
    // Declared in this order so that they go in the reverse one at the end of the run: the
    // temporary copy is removed, and only then is the library disconnected.
    DfuSession session(m_context.io);
    QTemporaryFile copy;
    if (transfer(session, copy)) {
        // What was sent is the copy: its suffix, under the original's name.
        finishAfterReset(ImageVersion::fromFile(copy.fileName(), imagePath()));
    }
}

QString UpdateWorker::imagePath() const
{
    return m_firmwarePath.isEmpty() ? m_context.mediator->firmwarePath(m_updateId) : m_firmwarePath;
}

void UpdateWorker::fail(Status status, const QString& receiverCause,
                        const QString& headsetCause) const
{
    m_context.runner->setFailureCause(m_deviceType == DeviceType::TessolinHeadset ? headsetCause
                                                                                  : receiverCause);
    store(status);
}

bool UpdateWorker::transfer(DfuSession& session, QTemporaryFile& copy) const
{
    // By serial number: another device in update mode that turned up meanwhile is not this one.
    if (session.connectDevice(m_updateId, m_serialNumber) != kConnected) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("connecting to %1 in update mode: the transfer library refused")
                   .arg(device());
        fail(Status::Failed, tr("Pellora couldn’t connect to your receiver in its update mode."),
             tr("Pellora couldn’t connect to your headset in its update mode."));
        return false;
    }
    // Read with a bound, and only if it is a regular file: a pipe or a device in place of the
    // image can neither hold the run nor fill the memory.
    const QString path = imagePath();
    QByteArray image;
    if (RegularFileReader::read(path, FirmwareFileCheck::kMaxFileBytes, &image)
        != RegularFileReader::Outcome::Read) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("reading the image for %1: %2 cannot be read").arg(device(), path);
        const QString cause = tr("The firmware file can’t be read.");
        fail(Status::IOError, cause, cause);
        return false;
    }
    if (!copy.open() || copy.write(image) != image.size() || !copy.flush()) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("copying the image for %1: %2").arg(device(), copy.errorString());
        const QString cause = tr("Pellora couldn’t write a temporary copy of the firmware.");
        fail(Status::IOError, cause, cause);
        return false;
    }
    // An image whose suffix names another version than its file name is not what it claims to
    // be: which version would the device run? It is not sent.
    if (ImageVersion::fromFile(copy.fileName(), path).isContradictory()) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("checking the image for %1: %2 names two versions")
                   .arg(device(), path);
        const QString cause = ImageVersion::contradictionText();
        fail(Status::Failed, cause, cause);
        return false;
    }
    if (!session.startUpgrade(copy.fileName())) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("starting the transfer to %1: the library refused the image")
                   .arg(device());
        fail(Status::Failed, tr("Your receiver refused this firmware."),
             tr("Your headset refused this firmware."));
        return false;
    }

    store(Status::Updating);
    emit m_context.mediator->updateStatusChanged(current(), m_deviceType);

    int last = 0;
    for (;;) {
        const int percent = session.progress() & 0xFF;
        if (percent != last) {
            last = percent;
            if (session.hasFailed()) {
                failTransfer();
                break;
            }
            emit m_context.mediator->updateProgressChanged(percent, m_deviceType);
        }
        if (last == kComplete) {
            break;
        }
        QThread::msleep(kProgressPollMs);
        const Status now = current();
        if (now == Status::Failed || now == Status::Canceled) {
            break;
        }
    }

    const Status ended = current();
    if (ended == Status::Failed || ended == Status::Canceled) {
        // The device is asked to restart all the same; the run does not wait for it.
        session.resetDevice();
        return false;
    }
    if (!session.resetDevice()) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("restarting %1 after the transfer: it did not take the reset")
                   .arg(device());
        fail(Status::Failed, tr("Your receiver didn’t restart after the update."),
             tr("Your headset didn’t restart after the update."));
        return false;
    }
    return true;
}

void UpdateWorker::failTransfer() const
{
    // A device that is gone from the bus in either mode was pulled out.
    const bool present = m_context.protocol->waitForDevice(m_updateId, m_serialNumber, 0)
        || m_context.protocol->waitForDevice(normalModeIdOf(m_updateId), m_serialNumber, 0);
    qCWarning(lcUpdate).noquote() << QStringLiteral("transferring the firmware to %1: %2")
                                         .arg(device(),
                                              present ? QStringLiteral("the transfer failed")
                                                      : QStringLiteral("it was unplugged"));
    if (present) {
        fail(Status::Failed, tr("The transfer to your receiver failed."),
             tr("The transfer to your headset failed."));
    } else {
        fail(Status::Failed, tr("Your receiver was unplugged during the update."),
             tr("Your headset was unplugged during the update."));
    }
}

void UpdateWorker::finishAfterReset(const ImageVersion& sent) const
{
    // Only emitted: the status word keeps Updating until the final store.
    emit m_context.mediator->updateStatusChanged(Status::Rebooting, m_deviceType);
    const IoDeviceId normal = normalModeIdOf(m_updateId);
    if (!m_context.protocol->waitForDevice(normal, m_serialNumber, deviceWaitMs())) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("waiting for %1 after its restart: it did not come back as %2 "
                              "within %3")
                   .arg(device(), normal.toString(), seconds(deviceWaitMs()));
        fail(Status::Timeout, tr("Your receiver didn’t come back after the update."),
             tr("Your headset didn’t come back after the update."));
        return;
    }
    // Back in normal mode is not enough: it must run the version that was sent.
    const Version expected = sent.expected();
    Version running;
    for (int attempt = 0; attempt < kVersionReadAttempts && !running.isValid(); ++attempt) {
        if (attempt > 0) {
            QThread::msleep(kVersionReadPauseMs);
        }
        running = m_context.protocol->readFirmwareVersionOf(normal, m_serialNumber);
    }
    m_context.protocol->sendPostUpdateCommand(normal, m_serialNumber);
    if (expected.isValid() && !running.isValid()) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("reading the version of %1 after the update: no answer")
                   .arg(device());
        fail(Status::Failed, tr("Your receiver came back but didn’t tell which firmware it runs."),
             tr("Your headset came back but didn’t tell which firmware it runs."));
        return;
    }
    if (expected.isValid() && !ImageVersion::sameRelease(running, expected)) {
        const QString runs = running.toString(QStringLiteral("M.m"), 10);
        const QString sentVersion = expected.toString(QStringLiteral("M.m"), 10);
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("checking the version of %1 after the update: it runs %2, not %3")
                   .arg(device(), runs, sentVersion);
        fail(Status::Failed,
             tr("Your receiver came back running firmware %1, not %2.").arg(runs, sentVersion),
             tr("Your headset came back running firmware %1, not %2.").arg(runs, sentVersion));
        return;
    }
    qCDebug(lcUpdate) << "update finished";
    store(Status::Finished);
}

} // namespace UIMediator
