#include "hidsim/SimHeadset.h"

namespace HidSim {

namespace {

// No numbered reports: the host writes report ID 0 in front.
const QByteArray kVersionRequest = QByteArray::fromHex("000100");
const QByteArray kEnterUpdateMode = QByteArray::fromHex("00ce020200");
constexpr int kAnswerLength = knownInterface(DeviceKind::Headset).inputReportSize;

} // namespace

SimHeadset::SimHeadset(const QString& serialNumber, const Version& firmware, Mode mode)
    : SimDevice(serialNumber, firmware, mode)
{
    setWriteHandler(Mode::Normal, kInterface,
                    [this](Port& port, const QByteArray& report) { onReport(port, report); });
}

void SimHeadset::onReport(Port& port, const QByteArray& report)
{
    if (report.startsWith(kVersionRequest)) {
        port.sendInput(versionAnswer(kAnswerLength, 3));
    } else if (report.startsWith(kEnterUpdateMode)) {
        switchMode(Mode::Update);
    }
}

// Off the bus before the handlers that point at this object can outlive it.
SimHeadset::~SimHeadset()
{
    retire();
}

SimDevice::Identity SimHeadset::identity(Mode mode) const
{
    if (mode == Mode::Update) {
        return {{DeviceKind::HeadsetDfu}, QStringLiteral("Wireless Headset (update)")};
    }
    return {{DeviceKind::Headset}, QStringLiteral("Wireless Headset")};
}

} // namespace HidSim
