#pragma once

#include "app/Version.h"
#include "hidsim/SimDevice.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Which simulated devices the demonstration program starts with. Read from a JSON file:
//   { "devices": [ { "name": "receiver", "kind": "receiver", "serial": "RX-0001",
//                    "firmware": "1.40", "mode": "normal", "plugged": true,
//                    "modeSwitchDelayMs": 1000 }, ... ] }
// Only "kind" is required. Keys it does not know are ignored, so that behaviour settings can be
// added under each device later.
class DemoScenario {
public:
    enum class Kind { Receiver, Headset };

    struct Device {
        QString name;
        Kind kind = Kind::Receiver;
        QString serialNumber;
        Version firmware;
        HidSim::Mode mode = HidSim::Mode::Normal;
        bool plugged = true;
        int modeSwitchDelayMs = 1000;
    };

    // The receiver and the headset, plugged in, at firmware 1.40.
    static DemoScenario builtIn();
    // On failure the scenario is empty and `error` says why.
    static DemoScenario fromJson(const QByteArray& json, QString* error);
    static DemoScenario fromFile(const QString& path, QString* error);

    const QVector<Device>& devices() const { return devices_; }

    static QString kindName(Kind kind);

private:
    QVector<Device> devices_;
};
