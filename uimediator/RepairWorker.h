#pragma once

#include "io/IoDeviceId.h"
#include "uimediator/UIFirmwareUpdateMediator.h"
#include "uimediator/WorkerContext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace UIMediator {

// One re-pair of the receiver with the headset, built on the GUI thread and run on the worker
// thread. The run reports through the runner's status word and the mediator's signals only; it
// never emits its final status itself.
class RepairWorker {
    Q_DECLARE_TR_FUNCTIONS(RepairWorker)

public:
    using DeviceType = UIFirmwareUpdateMediator::DeviceType;

    // The run ends as a failed pairing once it has gone on for `timeLimitMs` without an outcome.
    RepairWorker(const WorkerContext& context, const IoDeviceId& receiverId, const QByteArray& path,
                 const QString& serialNumber, int timeLimitMs);

    void run() const;
    DeviceType deviceType() const { return m_deviceType; }

private:
    using Status = UIFirmwareUpdateMediator::Status;

    // Ends the run with `status` and the cause; the log line names the step and the receiver.
    void fail(Status status, const QString& step, const QString& why, const QString& cause) const;
    void store(Status value) const;
    Status current() const;

    WorkerContext m_context;
    DeviceType m_deviceType;
    IoDeviceId m_receiverId; // the receiver's first vendor interface, normal mode
    QByteArray m_path;
    QString m_serialNumber;
    int m_timeLimitMs;
};

} // namespace UIMediator
