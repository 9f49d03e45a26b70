/*
 * Models a receiver that answers version, update-mode and pairing requests on its main interface.
 * A pairing start resets a counter, and each status answer advances it until the configured
 * outcome is due. The pairing settings and counters are shared between the report handler and the
 * callers of setPairing and pairingStarts, so one mutex guards them.
 */
#include "hidsim/SimReceiver.h"

namespace HidSim {

namespace {

const QByteArray kVersionRequest = QByteArray::fromHex("020080");
const QByteArray kEnterUpdateMode = QByteArray::fromHex("020200");
const QByteArray kPairingStart = QByteArray::fromHex("020800");
const QByteArray kPairingStatusRequest = QByteArray::fromHex("028000");
constexpr int kPairingStateOffset = 2;
constexpr quint8 kPairedState = 0x40;
constexpr int kAnswerLength = knownInterface(DeviceKind::Receiver).inputReportSize;
constexpr char kReportId = 0x02;

} // namespace

SimReceiver::SimReceiver(const QString& serialNumber, const Version& firmware, Mode mode,
                         FamilyId family)
    : SimDevice(serialNumber, firmware, mode)
    , m_family(*familyById(static_cast<int>(family)))
{
    setWriteHandler(Mode::Normal, kMainInterface,
                    [this](Port& port, const QByteArray& report) { onMainReport(port, report); });
}

void SimReceiver::onMainReport(Port& port, const QByteArray& report)
{
    if (report.startsWith(kVersionRequest)) {
        QByteArray answer = versionAnswer(kAnswerLength, 1);
        // The version bytes start at offset 1, which leaves byte 0 free for the report ID.
        answer[0] = kReportId;
        port.sendInput(answer);
    } else if (report.startsWith(kEnterUpdateMode)) {
        switchMode(Mode::Update);
    } else if (report.startsWith(kPairingStart)) {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The pending answers are counted afresh for each pairing start.
        m_answered = 0;
        ++m_starts;
    } else if (report.startsWith(kPairingStatusRequest)) {
        bool answers = false;
        {
            // The lock ends with this block because nextPairingState takes the same non-recursive
            // mutex. While answers are off, the counter does not advance.
            std::lock_guard<std::mutex> guard(m_mutex);
            answers = m_pairing.answers;
        }
        if (answers) {
            QByteArray answer(kAnswerLength, '\0');
            answer[0] = kReportId;
            answer[kPairingStateOffset] = char(nextPairingState());
            port.sendInput(answer);
        }
    }
}

quint8 SimReceiver::nextPairingState()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const int index = m_answered++;
    // With pendingAnswers at 2, indexes 0 and 1 still report pairing and index 2 gives the
    // outcome, as do later requests until the next start.
    if (m_pairing.outcome == Pairing::StillPairing || index < m_pairing.pendingAnswers) {
        return kStillPairing;
    }
    return m_pairing.outcome == Pairing::Paired ? kPairedState : m_pairing.failureCode;
}

void SimReceiver::setPairing(const Pairing& pairing)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_pairing = pairing;
}

int SimReceiver::pairingStarts() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_starts;
}

// Off the bus before the handlers that point at this object can outlive it.
SimReceiver::~SimReceiver()
{
    retire();
}

SimDevice::Identity SimReceiver::identity(Mode mode) const
{
    const QString product = m_family.id == FamilyId::Receiver ? QStringLiteral("Headset Receiver")
                                                              : QString::fromLatin1(m_family.name);
    if (mode == Mode::Update) {
        return {{m_family.updateMode}, product + QStringLiteral(" (update)")};
    }
    // The order sets the interface indexes, so it must agree with kMainInterface (0) and
    // kAuxInterface (1).
    return {{m_family.normalMode, m_family.commandInterface}, product};
}

} // namespace HidSim
