#include "hidsim/SimHeadset.h"

namespace HidSim {

SimHeadset::SimHeadset(const QString& serialNumber, const Version& firmware, Mode mode)
    : SimDevice(serialNumber, firmware, mode)
{
}

SimHeadset::~SimHeadset() = default;

SimDevice::Identity SimHeadset::identity(Mode mode) const
{
    if (mode == Mode::Update) {
        return {0x0A93, {0xFF00}, QStringLiteral("Wireless Headset (update)")};
    }
    return {0x0A91, {0xFFC0}, QStringLiteral("Wireless Headset")};
}

} // namespace HidSim
