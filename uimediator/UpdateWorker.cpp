#include "uimediator/UpdateWorker.h"

#include "io/KnownDevices.h"
#include "uimediator/DfuSession.h"

#include <QFile>
#include <QTemporaryFile>
#include <QThread>

namespace UIMediator {

namespace {

constexpr int kDeviceWaitMs = 30000;
constexpr int kProgressPollMs = 100;
constexpr int kComplete = 100;
constexpr quint16 kConnected = 1;

IoDeviceId normalModeIdOf(const IoDeviceId& updateId)
{
    switch (kindOf(updateId)) {
    case DeviceKind::HeadsetDfu:
        return idOfKind(DeviceKind::Headset);
    case DeviceKind::ReceiverDfu:
        return idOfKind(DeviceKind::Receiver);
    default:
        return IoDeviceId();
    }
}

} // namespace

UpdateWorker::UpdateWorker(UIFirmwareUpdateMediator* mediator_, const IoDeviceId& updateId_,
                           const QString& serialNumber_, const QString& firmwarePath_)
    : mediator(mediator_),
      deviceType(UIFirmwareUpdateMediator::deviceTypeOf(updateId_)),
      updateId(updateId_),
      serialNumber(serialNumber_),
      firmwarePath(firmwarePath_)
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
    if (!mediator->waitForDevice(updateId, serialNumber, kDeviceWaitMs)) {
        store(Status::Timeout);
        return;
    }
    // Declared in this order so that they go in the reverse one at the end of the run: the
    // temporary copy is removed, then the image is closed, and only then is the library
    // disconnected.
    DfuSession session;
    QFile image;
    QTemporaryFile copy;
    if (transfer(session, image, copy)) {
        finishAfterReset();
    }
}

bool UpdateWorker::transfer(DfuSession& session, QFile& image, QTemporaryFile& copy) const
{
    if (session.connectDevice(updateId) != kConnected) {
        store(Status::Failed);
        return false;
    }
    image.setFileName(firmwarePath.isEmpty() ? mediator->firmwarePath(updateId) : firmwarePath);
    if (image.fileName().isEmpty() || !image.open(QIODevice::ReadOnly)) {
        store(Status::IOError);
        return false;
    }
    if (!copy.open()) {
        store(Status::IOError);
        return false;
    }
    copy.write(image.readAll());
    copy.flush();
    if (!session.startUpgrade(copy.fileName())) {
        store(Status::Failed);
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
                store(Status::Failed);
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
        store(Status::Failed);
        return false;
    }
    return true;
}

void UpdateWorker::finishAfterReset() const
{
    // Only emitted: the status word keeps Updating until the final store.
    emit mediator->updateStatusChanged(Status::Rebooting, deviceType);
    const IoDeviceId normal = normalModeIdOf(updateId);
    if (!mediator->waitForDevice(normal, serialNumber, kDeviceWaitMs)) {
        store(Status::Timeout);
        return;
    }
    mediator->sendPostUpdateCommand(normal, serialNumber);
    store(Status::Finished);
}

} // namespace UIMediator
