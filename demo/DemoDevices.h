#pragma once

#include "demo/DemoScenario.h"
#include "hidsim/SimDevice.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The simulated devices of one scenario, and the console's commands over them.
class DemoDevices {
public:
    explicit DemoDevices(const DemoScenario& scenario);
    ~DemoDevices();

    DemoDevices(const DemoDevices&) = delete;
    DemoDevices& operator=(const DemoDevices&) = delete;

    // One line per device: name, kind, serial number, firmware, mode, plugged or not.
    QStringList describe() const;
    // Runs one console command and returns its answer (one or more lines, never empty).
    QString execute(const QString& line);

    static QString help();

private:
    struct Entry {
        QString name;
        DemoScenario::Kind kind;
        std::unique_ptr<HidSim::SimDevice> device;
        DemoScenario::Access access = DemoScenario::Access::Ok;
        bool accessApplied = false;
    };
    // Plugs the device in, and the first time gives it the access of its scenario (the faults
    // stay with the device from then on).
    static void plugIn(Entry& entry);
    QString describe(const Entry& entry) const;
    // The entry a command names, by name or by kind when only one device has it; null if none.
    Entry* find(const QString& what, QString* why);

    std::vector<Entry> entries_;
};
