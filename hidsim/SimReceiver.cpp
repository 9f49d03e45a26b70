#include "hidsim/SimReceiver.h"

namespace HidSim {

namespace {

const QByteArray kVersionRequest = QByteArray::fromHex("020080");
const QByteArray kEnterUpdateMode = QByteArray::fromHex("020200");
const QByteArray kPairingStart = QByteArray::fromHex("020800");
const QByteArray kPairingStatusRequest = QByteArray::fromHex("028000");
constexpr int kPairingStateOffset = 2;
constexpr quint8 kPairedState = 0x40;
constexpr int kAnswerLength = 7;
constexpr char kReportId = 0x02;

char bcd(quint8 value)
{
    return char(((value / 10) % 10) << 4 | (value % 10));
}

} // namespace

SimReceiver::SimReceiver(const QString& serialNumber, const Version& firmware, Mode mode)
    : SimDevice(serialNumber, firmware, mode)
{
    setWriteHandler(Mode::Normal, kMainInterface,
                    [this](Port& port, const QByteArray& report) { onMainReport(port, report); });
}

void SimReceiver::onMainReport(Port& port, const QByteArray& report)
{
    if (report.startsWith(kVersionRequest)) {
        const Version version = firmware();
        QByteArray answer(kAnswerLength, '\0');
        answer[0] = kReportId;
        answer[1] = bcd(version.major());
        answer[2] = bcd(version.minor());
        port.sendInput(answer);
    } else if (report.startsWith(kEnterUpdateMode)) {
        switchMode(Mode::Update);
    } else if (report.startsWith(kPairingStart)) {
        std::lock_guard<std::mutex> guard(mutex_);
        answered_ = 0;
        ++starts_;
    } else if (report.startsWith(kPairingStatusRequest)) {
        bool answers = false;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            answers = pairing_.answers;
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
    std::lock_guard<std::mutex> guard(mutex_);
    const int index = answered_++;
    if (pairing_.outcome == Pairing::StillPairing || index < pairing_.pendingAnswers) {
        return kStillPairing;
    }
    return pairing_.outcome == Pairing::Paired ? kPairedState : pairing_.failureCode;
}

void SimReceiver::setPairing(const Pairing& pairing)
{
    std::lock_guard<std::mutex> guard(mutex_);
    pairing_ = pairing;
}

int SimReceiver::pairingStarts() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return starts_;
}

// Off the bus before the handlers that point at this object can outlive it.
SimReceiver::~SimReceiver()
{
    retire();
}

SimDevice::Identity SimReceiver::identity(Mode mode) const
{
    if (mode == Mode::Update) {
        return {0x0A92, {0xFF00}, QStringLiteral("Headset Receiver (update)")};
    }
    return {0x0A90, {0xFFA0, 0xFFA1}, QStringLiteral("Headset Receiver")};
}

} // namespace HidSim
