#pragma once

#include "io/IoDeviceId.h"
#include "uimediator/UIFirmwareUpdateMediator.h"
#include "uimediator/WorkerContext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QTemporaryFile;

namespace UIMediator {

class DfuSession;
class ImageVersion;

// One firmware update, built on the GUI thread and run on the worker thread. The run reports
// through the runner's status word and the mediator's signals only; it never emits its final
// status itself.
class UpdateWorker {
    Q_DECLARE_TR_FUNCTIONS(UpdateWorker)

public:
    using DeviceType = UIFirmwareUpdateMediator::DeviceType;

    // A valid `switchId` (the normal-mode interface at `switchPath`) is switched into update mode
    // first, on the worker's thread.
    UpdateWorker(const WorkerContext& context, const IoDeviceId& updateId,
                 const QString& serialNumber, const QString& firmwarePath,
                 const IoDeviceId& switchId = IoDeviceId(),
                 const QByteArray& switchPath = QByteArray());

    void run() const;
    DeviceType deviceType() const { return m_deviceType; }

    // How long each run waits for the device to appear in update mode and to come back after
    // its restart; 30 s unless the demonstration program's scenario shortens it.
    static void setDeviceWaitMs(int waitMs);
    static int deviceWaitMs();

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
    // "the receiver RX-0001", for the log lines that say which step failed on which device.
    QString device() const;
    void store(Status value) const;
    Status current() const;

    WorkerContext m_context;
    DeviceType m_deviceType;
    IoDeviceId m_updateId;
    QString m_serialNumber; // keeps the run on one physical device across re-enumerations
    QString m_firmwarePath; // empty: the catalogue's image
    IoDeviceId m_switchId;  // invalid: the device is in update mode already
    QByteArray m_switchPath;
};

} // namespace UIMediator
