#pragma once

#include "io/IoDeviceId.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace UIMediator {

// One re-pair of the receiver with the headset, built on the GUI thread and run on the worker
// thread. The run reports through the mediator's status word and signals only; it never emits its
// final status itself.
class RepairWorker {
    Q_DECLARE_TR_FUNCTIONS(RepairWorker)

public:
    using DeviceType = UIFirmwareUpdateMediator::DeviceType;

    RepairWorker(UIFirmwareUpdateMediator* mediator, const IoDeviceId& receiverId,
                 const QByteArray& path, const QString& serialNumber);

    void run() const;

    UIFirmwareUpdateMediator* mediator; // not owned; outlives every run
    DeviceType deviceType;
    IoDeviceId receiverId; // the receiver's first vendor interface, normal mode
    QByteArray path;
    QString serialNumber;
    // The run ends as a failed pairing once it has gone on this long without an outcome.
    int timeLimitMs;

private:
    using Status = UIFirmwareUpdateMediator::Status;

    void store(Status value) const;
    Status current() const;
};

} // namespace UIMediator
