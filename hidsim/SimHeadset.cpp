/*
 * Models a headset by answering version requests and update-mode requests on its one normal-mode
 * interface, and by naming the interface and product it presents in each mode; plugging, mode
 * switching and the update transfer are left to SimDevice.
 */
#include "hidsim/SimHeadset.h"

namespace HidSim {

namespace {

// No numbered reports: the host writes report ID 0 in front.
const QByteArray kVersionRequest = QByteArray::fromHex("000100");
const QByteArray kEnterUpdateMode = QByteArray::fromHex("00ce020200");
constexpr int kAnswerLength = knownInterface(DeviceKind::Headset).inputReportSize;

} // namespace

SimHeadset::SimHeadset(const QString& serialNumber, const Version& firmware, Mode mode,
                       FamilyId family)
    : SimDevice(serialNumber, firmware, mode)
    , m_family(*familyById(static_cast<int>(family)))
{
    setWriteHandler(Mode::Normal, kInterface,
                    [this](Port& port, const QByteArray& report) { onReport(port, report); });
}

void SimHeadset::onReport(Port& port, const QByteArray& report)
{
    // Only the leading bytes are compared, so padding after a request does not matter; a report
    // that matches neither prefix gets no answer.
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
    // The headset family gets a fixed product name; other families use the name in their table
    // entry.
    const QString product = m_family.id == FamilyId::Headset ? QStringLiteral("Wireless Headset")
                                                             : QString::fromLatin1(m_family.name);
    if (mode == Mode::Update) {
        return {{m_family.updateMode}, product + QStringLiteral(" (update)")};
    }
    return {{m_family.normalMode}, product};
}

} // namespace HidSim
