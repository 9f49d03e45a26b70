#pragma once

#include "hidsim/SimDevice.h"

namespace HidSim {

// The headset on its USB cable: one vendor interface in either mode.
class SimHeadset : public SimDevice {
public:
    static constexpr int kInterface = 0;

    explicit SimHeadset(const QString& serialNumber, const Version& firmware = Version(),
                        Mode mode = Mode::Normal);
    ~SimHeadset() override;

protected:
    Identity identity(Mode mode) const override;
};

} // namespace HidSim
