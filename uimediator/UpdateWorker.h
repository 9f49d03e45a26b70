#pragma once

#include "io/IoDeviceId.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QTemporaryFile;

namespace UIMediator {

class DfuSession;
class ImageVersion;

// One firmware update, built on the GUI thread and run on the worker thread. The run reports
// through the mediator's status word and signals only; it never emits its final status itself.
class UpdateWorker {
    Q_DECLARE_TR_FUNCTIONS(UpdateWorker)

public:
    using DeviceType = UIFirmwareUpdateMediator::DeviceType;

    // A valid `switchId` (the normal-mode interface at `switchPath`) is switched into update mode
    // first, on the worker's thread.
    UpdateWorker(UIFirmwareUpdateMediator* mediator, const IoDeviceId& updateId,
                 const QString& serialNumber, const QString& firmwarePath,
                 const IoDeviceId& switchId = IoDeviceId(),
                 const QByteArray& switchPath = QByteArray());

    void run() const;

    // How long each run waits for the device to appear in update mode and to come back after
    // its restart; 30 s unless the demonstration program's scenario shortens it.
    static void setDeviceWaitMs(int waitMs);
    static int deviceWaitMs();

    UIFirmwareUpdateMediator* mediator; // not owned; outlives every run
    DeviceType deviceType;
    IoDeviceId updateId;
    QString serialNumber; // keeps the run on one physical device across re-enumerations
    QString firmwarePath; // empty: the catalogue's image
    IoDeviceId switchId;  // invalid: the device is in update mode already
    QByteArray switchPath;

private:
    using Status = UIFirmwareUpdateMediator::Status;

    // From the library connection to the reset; false when the run has ended.
    bool transfer(DfuSession& session, QTemporaryFile& copy) const;
    // `sent` names the version the device must run once it is back.
    void finishAfterReset(const ImageVersion& sent) const;
    // The image to send: the one picked, else the catalogue's.
    QString imagePath() const;
    // Ends the run with `status`, the cause given for the device in question.
    void fail(Status status, const QString& receiverCause, const QString& headsetCause) const;
    // The library reported a failure during the transfer.
    void failTransfer() const;
    void store(Status value) const;
    Status current() const;
};

} // namespace UIMediator
