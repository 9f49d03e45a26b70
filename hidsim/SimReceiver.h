#pragma once

#include "hidsim/SimDevice.h"

namespace HidSim {

// The USB receiver: in normal mode two vendor interfaces (usage pages 0xFFA0 and 0xFFA1) under
// one serial number, in update mode one. On its main interface it answers the version request with
// its firmware in BCD (bytes 1 and 2 of a 7-byte report) and switches into update mode on request;
// what reaches the second interface is only recorded by the simulator.
class SimReceiver : public SimDevice {
public:
    // Interface indexes in normal mode; update mode has only interface 0.
    static constexpr int kMainInterface = 0;
    static constexpr int kAuxInterface = 1;
    static constexpr int kUpdateInterface = 0;

    explicit SimReceiver(const QString& serialNumber, const Version& firmware = Version(),
                         Mode mode = Mode::Normal);
    ~SimReceiver() override;

protected:
    Identity identity(Mode mode) const override;

private:
    void onMainReport(Port& port, const QByteArray& report);
};

} // namespace HidSim
