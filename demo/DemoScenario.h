#pragma once

#include "base/Version.h"
#include "hidsim/SimDevice.h"
#include "hidsim/SimDfuTarget.h"
#include "hidsim/SimReceiver.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Which simulated devices the demonstration program starts with. Read from a JSON file:
//   { "devices": [ { "name": "receiver", "kind": "receiver", "serial": "RX-0001",
//                    "firmware": "1.40", "mode": "normal", "plugged": true,
//                    "modeSwitchDelayMs": 1000 }, ... ] }
// Only "kind" is required. Keys it does not know are ignored.
// A receiver may say how it pairs, and either device how its firmware transfer goes wrong:
//   "pairing": { "outcome": "paired" | "failed" | "forever" | "no-answer",
//                "after": 3, "failureCode": 8 | 32 }
//   "update": { "unplugAtPercent": 40, "errorAtPercent": 40, "silentFromPercent": 40,
//               "corruptBlock": true, "resetFails": true, "staysAway": true,
//               "flashMsPerBlock": 2 }
// "after" is the number of "still pairing" answers before the outcome; a failed pairing answers
// 0x08 unless "failureCode" is 32 (0x20).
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
        HidSim::SimReceiver::Pairing pairing; // receivers only
        HidSim::SimDfuTarget::Faults updateFaults;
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
