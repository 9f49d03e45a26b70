#include "uimediator/UpdateWorker.h"

#include "io/KnownDevices.h"
#include "uimediator/DfuSession.h"
#include "uimediator/FirmwareFileCheck.h"
#include "uimediator/ImageVersion.h"
#include "uimediator/MediatorLogging.h"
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

} // namespace

void UpdateWorker::setDeviceWaitMs(int waitMs)
{
    deviceWait.store(waitMs);
}

int UpdateWorker::deviceWaitMs()
{
    return deviceWait.load();
}

UpdateWorker::UpdateWorker(UIFirmwareUpdateMediator* mediator_, const IoDeviceId& updateId_,
                           const QString& serialNumber_, const QString& firmwarePath_,
                           const IoDeviceId& switchId_, const QByteArray& switchPath_)
    : mediator(mediator_)
    , deviceType(UIFirmwareUpdateMediator::deviceTypeOf(updateId_))
    , updateId(updateId_)
    , serialNumber(serialNumber_)
    , firmwarePath(firmwarePath_)
    , switchId(switchId_)
    , switchPath(switchPath_)
{
}

void UpdateWorker::store(Status value) const
{
    mediator->status.exchange(static_cast<qint32>(value));
}

UpdateWorker::Status UpdateWorker::current() const
{
    return static_cast<Status>(mediator->status.load());
}

void UpdateWorker::run() const
{
    qCDebug(lcUpdate).noquote() << "update of" << updateId.toString() << "serial" << serialNumber;
    // The switch is device I/O, so it is made here rather than on the GUI thread; a device that
    // cannot be switched ends the run as Failed.
    if (switchId.isValid() && !mediator->enterUpdateMode(switchId, switchPath)) {
        qCWarning(lcUpdate).noquote()
            << "the device could not be switched to update mode:" << switchId.toString();
        store(Status::Failed);
        return;
    }
    if (!mediator->waitForDevice(updateId, serialNumber, deviceWaitMs())) {
        qCWarning(lcUpdate).noquote()
            << "the device did not appear in update mode:" << updateId.toString();
        fail(Status::Timeout, tr("Your receiver didn’t switch to its update mode in time."),
             tr("Your headset didn’t switch to its update mode in time."));
        return;
    }
    // Declared in this order so that they go in the reverse one at the end of the run: the
    // temporary copy is removed, and only then is the library disconnected.
    DfuSession session(mediator->io_context);
    QTemporaryFile copy;
    if (transfer(session, copy)) {
        // What was sent is the copy: its suffix, under the original's name.
        finishAfterReset(ImageVersion::fromFile(copy.fileName(), imagePath()));
    }
}

QString UpdateWorker::imagePath() const
{
    return firmwarePath.isEmpty() ? mediator->firmwarePath(updateId) : firmwarePath;
}

void UpdateWorker::fail(Status status, const QString& receiverCause,
                        const QString& headsetCause) const
{
    mediator->setFailureCause(deviceType == DeviceType::TessolinHeadset ? headsetCause
                                                                        : receiverCause);
    store(status);
}

bool UpdateWorker::transfer(DfuSession& session, QTemporaryFile& copy) const
{
    // By serial number: another device in update mode that turned up meanwhile is not this one.
    if (session.connectDevice(updateId, serialNumber) != kConnected) {
        fail(Status::Failed, tr("Pellora couldn’t connect to your receiver in its update mode."),
             tr("Pellora couldn’t connect to your headset in its update mode."));
        return false;
    }
    // Read with a bound, and only if it is a regular file: a pipe or a device in place of the
    // image can neither hold the run nor fill the memory.
    const QString path = firmwarePath.isEmpty() ? mediator->firmwarePath(updateId) : firmwarePath;
    QByteArray image;
    if (RegularFileReader::read(path, FirmwareFileCheck::kMaxFileBytes, &image)
        != RegularFileReader::Outcome::Read) {
        qCWarning(lcUpdate).noquote() << "the image cannot be read:" << path;
        const QString cause = tr("The firmware file can’t be read.");
        fail(Status::IOError, cause, cause);
        return false;
    }
    if (!copy.open() || copy.write(image) != image.size() || !copy.flush()) {
        qCWarning(lcUpdate).noquote() << "no temporary copy of the image:" << copy.errorString();
        const QString cause = tr("Pellora couldn’t write a temporary copy of the firmware.");
        fail(Status::IOError, cause, cause);
        return false;
    }
    // An image whose suffix names another version than its file name is not what it claims to
    // be: which version would the device run? It is not sent.
    if (ImageVersion::fromFile(copy.fileName(), path).isContradictory()) {
        const QString cause = ImageVersion::contradictionText();
        fail(Status::Failed, cause, cause);
        return false;
    }
    if (!session.startUpgrade(copy.fileName())) {
        fail(Status::Failed, tr("Your receiver refused this firmware."),
             tr("Your headset refused this firmware."));
        return false;
    }

    store(Status::Updating);
    emit mediator->updateStatusChanged(current(), deviceType);

    int last = 0;
    for (;;) {
        const int percent = session.progress() & 0xFF;
        if (percent != last) {
            last = percent;
            if (session.hasFailed()) {
                failTransfer();
                break;
            }
            emit mediator->updateProgressChanged(percent, deviceType);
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
        fail(Status::Failed, tr("Your receiver didn’t restart after the update."),
             tr("Your headset didn’t restart after the update."));
        return false;
    }
    return true;
}

void UpdateWorker::failTransfer() const
{
    // A device that is gone from the bus in either mode was pulled out.
    const bool present = mediator->waitForDevice(updateId, serialNumber, 0)
        || mediator->waitForDevice(normalModeIdOf(updateId), serialNumber, 0);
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
    emit mediator->updateStatusChanged(Status::Rebooting, deviceType);
    const IoDeviceId normal = normalModeIdOf(updateId);
    if (!mediator->waitForDevice(normal, serialNumber, deviceWaitMs())) {
        qCWarning(lcUpdate).noquote()
            << "the device did not come back in normal mode:" << normal.toString();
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
        running = mediator->readFirmwareVersion(normal, serialNumber);
    }
    mediator->sendPostUpdateCommand(normal, serialNumber);
    if (expected.isValid() && !running.isValid()) {
        fail(Status::Failed, tr("Your receiver came back but didn’t tell which firmware it runs."),
             tr("Your headset came back but didn’t tell which firmware it runs."));
        return;
    }
    if (expected.isValid() && !ImageVersion::sameRelease(running, expected)) {
        const QString runs = running.toString(QStringLiteral("M.m"), 10);
        const QString sentVersion = expected.toString(QStringLiteral("M.m"), 10);
        fail(Status::Failed,
             tr("Your receiver came back running firmware %1, not %2.").arg(runs, sentVersion),
             tr("Your headset came back running firmware %1, not %2.").arg(runs, sentVersion));
        return;
    }
    qCDebug(lcUpdate) << "update finished";
    store(Status::Finished);
}

} // namespace UIMediator
