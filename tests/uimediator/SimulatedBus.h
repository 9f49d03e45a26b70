#pragma once

#include "base/Version.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimDevice.h"
#include "io/IIoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A fresh simulated bus per test case, with the context and the scanner the mediator works on.
// Devices are written as short texts: "R1.40" a receiver at firmware 1.40, "RU" a receiver in
// update mode, "H1.40" and "HU" the same for the headset. The n-th device of a list gets the serial
// number "SN<n>".
class SimulatedBus {
public:
    SimulatedBus();
    ~SimulatedBus();
    SimulatedBus(const SimulatedBus&) = delete;
    SimulatedBus& operator=(const SimulatedBus&) = delete;

    static HidSim::Simulator& sim() { return HidSim::Simulator::instance(); }

    // False when a text does not describe a device.
    bool plug(const QStringList& devices);
    // -1 when the text does not describe a device.
    HidSim::DeviceId plugDevice(const QString& device, const QString& serialNumber);
    // A device whose version answer carries the bytes `major` and `minor` as they are.
    HidSim::DeviceId plugAnswering(DeviceKind kind, const QString& serialNumber, quint8 major,
                                   quint8 minor);
    // The receiver takes the lead-in of the version request and fails the write after it.
    void failAfterLeadIn(HidSim::DeviceId device);
    // Devices of other makers, one interface each.
    static void plugUnrelated(int interfaces);
    // The USB link of the devices plugged from now on (instantaneous unless set).
    void setLinkTiming(const HidSim::LinkTiming& link) { linkTiming = link; }

    Io::IIoContext::Shared context;
    Io::IoDeviceScanner::Shared scanner;

private:
    HidSim::SimDevice* model(HidSim::DeviceId device) const;

    std::vector<std::unique_ptr<HidSim::SimDevice>> models;
    HidSim::LinkTiming linkTiming;
};
