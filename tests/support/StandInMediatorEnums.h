#pragma once

#include <QObject>

// The mediator's enumerations as QML reads them ("Kestrova.UIMediator.Enums" 1.0,
// `UIFirmwareUpdateMediator`), for programs that show the pages without the mediator.
class StandInMediatorEnums : public QObject {
    Q_OBJECT

public:
    enum DeviceType { Unknown = 0, TessolinHeadset = 1, TessolinReceiver = 2 };
    Q_ENUM(DeviceType)

    enum Status {
        None = 0,
        Started = 1,
        Updating = 2,
        Repairing = 3,
        Rebooting = 4,
        Finished = 5,
        Canceled = 6,
        Timeout = 7,
        Failed = 8,
        IOError = 9
    };
    Q_ENUM(Status)

    enum DeviceAccess { Ok = 0, NoAccess = 1, NoAnswer = 2, Absent = 3 };
    Q_ENUM(DeviceAccess)

    // Registers the enumerations unless the mediator's own registration already provides them.
    static void registerUnlessPresent();
};
