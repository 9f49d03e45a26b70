#pragma once

#include "hidsim/SimDevice.h"

namespace HidSim {

// The USB receiver: in normal mode two vendor interfaces (usage pages 0xFFA0 and 0xFFA1) under
// one serial number, in update mode one.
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
};

} // namespace HidSim
