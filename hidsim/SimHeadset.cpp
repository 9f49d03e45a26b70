#include "hidsim/SimHeadset.h"

namespace HidSim {

namespace {

// No numbered reports: the host writes report ID 0 in front.
const QByteArray kVersionRequest = QByteArray::fromHex("000100");
const QByteArray kEnterUpdateMode = QByteArray::fromHex("00ce020200");
constexpr int kAnswerLength = 63;

char bcd(quint8 value)
{
    return char(((value / 10) % 10) << 4 | (value % 10));
}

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
        const Version version = firmware();
        QByteArray answer(kAnswerLength, '\0');
        answer[3] = bcd(version.major());
        answer[4] = bcd(version.minor());
        port.sendInput(answer);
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
        return {0x0A93, {0xFF00}, QStringLiteral("Wireless Headset (update)")};
    }
    return {0x0A91, {0xFFC0}, QStringLiteral("Wireless Headset")};
}

} // namespace HidSim
