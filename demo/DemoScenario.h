#pragma once

#include "base/Version.h"
#include "hidsim/SimDevice.h"
#include "hidsim/SimDfuTarget.h"
#include "hidsim/SimReceiver.h"
#include "io/KnownDevices.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// Which simulated devices the demonstration program starts with. Read from a JSON file:
//   { "devices": [ { "name": "receiver", "kind": "receiver", "serial": "RX-0001",
//                    "firmware": "1.40", "mode": "normal", "plugged": true,
//                    "modeSwitchDelayMs": 1000 }, ... ] }
// Only "kind" is required. Keys it does not know are ignored.
// "linkIntervalUs" is the time each report takes on the device's USB link (1000: full speed; 0 for
// quick runs, in which the device's memory takes no time either). At the top level, "deviceWaitMs"
// shortens the update's waits for a device, and "repairTimeLimitMs" the two minutes a re-pair may
// take. A receiver may say how it pairs, and either device how its firmware transfer goes wrong:
//   "pairing": { "outcome": "paired" | "failed" | "forever" | "no-answer",
//                "after": 3, "failureCode": 8 | 32 }
//   "update": { "unplugAtPercent": 40, "errorAtPercent": 40, "silentFromPercent": 40,
//               "corruptBlock": true, "resetFails": true, "staysAway": true,
//               "flashMsPerBlock": 2 }
// "after" is the number of "still pairing" answers before the outcome; a failed pairing answers
// 0x08 unless "failureCode" is 32 (0x20).
// At the top level, "system": { "osType": "windows", "kernelVersion": "6.1.7601", "platform":
// "windows" } is the system whose rule says whether an update is offered (all three texts), in
// place of the one the program runs on.
// "access": "denied" makes a device that cannot be opened (no udev rule applied), "no-answer" one
// that opens but does not answer; "ok" is the default.
// Firmware files to pick, written to a folder of their own when the program starts:
//   "files": [ { "name": "x_T1.42.0.dfu", "for": "receiver" | "headset" | "any",
//                "firmware": "1.42", "damaged": true } ]
class DemoScenario {
public:
    // A device's family, as the known-device table names it ("receiver", "headset").
    using Kind = FamilyId;
    enum class Access { Ok, Denied, NoAnswer };

    struct Device {
        QString name;
        Kind kind = Kind::Receiver;
        QString serialNumber;
        Version firmware;
        HidSim::Mode mode = HidSim::Mode::Normal;
        bool plugged = true;
        int modeSwitchDelayMs = 1000;
        int linkIntervalUs = 1000;            // each way, in both modes: USB full speed
        HidSim::SimReceiver::Pairing pairing; // receivers only
        HidSim::SimDfuTarget::Faults updateFaults;
        Access access = Access::Ok;
    };

    // QSysInfo's names: productType() ("windows", "debian"), kernelVersion(); and Qt.platform.os's.
    struct System {
        QString osType;
        QString kernelVersion;
        QString platform;
    };

    struct File {
        QString name;
        QString forDevice = QStringLiteral("receiver"); // a family's name, or "any"
        Version firmware;
        bool damaged = false;
    };

    // The receiver and the headset, plugged in, at firmware 1.40.
    static DemoScenario builtIn();
    // On failure the scenario is empty and `error` says why.
    static DemoScenario fromJson(const QByteArray& json, QString* error);
    static DemoScenario fromFile(const QString& path, QString* error);

    const QVector<Device>& devices() const { return m_devices; }
    const QVector<File>& files() const { return m_files; }
    // How long an update waits for a device to appear or come back; -1: the program's own.
    int deviceWaitMs() const { return m_deviceWaitMs; }
    // How long a re-pair may take; -1: the program's own.
    int repairTimeLimitMs() const { return m_repairTimeLimitMs; }
    // The system the update rule asks about, when the scenario names one.
    const std::optional<System>& system() const { return m_system; }

    static QString kindName(Kind kind);

private:
    QVector<Device> m_devices;
    QVector<File> m_files;
    int m_deviceWaitMs = -1;
    int m_repairTimeLimitMs = -1;
    std::optional<System> m_system;
};
