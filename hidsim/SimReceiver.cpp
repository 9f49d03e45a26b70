#include "hidsim/SimReceiver.h"

namespace HidSim {

SimReceiver::SimReceiver(const QString& serialNumber, const Version& firmware, Mode mode)
    : SimDevice(serialNumber, firmware, mode)
{
}

SimReceiver::~SimReceiver() = default;

SimDevice::Identity SimReceiver::identity(Mode mode) const
{
    if (mode == Mode::Update) {
        return {0x0A92, {0xFF00}, QStringLiteral("Headset Receiver (update)")};
    }
    return {0x0A90, {0xFFA0, 0xFFA1}, QStringLiteral("Headset Receiver")};
}

} // namespace HidSim
