#include "uimediator/RepairWorker.h"

#include "io/HIDDevice.h"
#include "io/KnownDevices.h"
#include "uimediator/DeviceProtocol.h"
#include "uimediator/DeviceReports.h"
#include "uimediator/MediatorLogging.h"
#include "uimediator/OperationRunner.h"

#include <QElapsedTimer>
#include <QThread>

#include <vector>

namespace UIMediator {

namespace {

constexpr int kPollPauseMs = 100;

template <std::size_t N>
bool writeReport(Io::HIDDevice& device, const std::array<quint8, N>& report, int expected)
{
    return device.write(report.data(), report.size()) == expected;
}

} // namespace

RepairWorker::RepairWorker(const WorkerContext& context, const IoDeviceId& receiverId,
                           const QByteArray& path, const QString& serialNumber, int timeLimitMs)
    : m_context(context)
    , m_deviceType(UIFirmwareUpdateMediator::deviceTypeOf(receiverId))
    , m_receiverId(receiverId)
    , m_path(path)
    , m_serialNumber(serialNumber)
    , m_timeLimitMs(timeLimitMs)
{
}

void RepairWorker::store(Status value) const
{
    m_context.runner->store(static_cast<qint32>(value));
}

RepairWorker::Status RepairWorker::current() const
{
    return static_cast<Status>(m_context.runner->status());
}

void RepairWorker::fail(Status status, const QString& step, const QString& why,
                        const QString& cause) const
{
    const QString receiver = m_serialNumber.isEmpty()
        ? QStringLiteral("the receiver")
        : QStringLiteral("the receiver %1").arg(m_serialNumber);
    qCWarning(lcRepair).noquote() << QStringLiteral("%1 %2: %3")
                                         .arg(step, receiver,
                                              why.isEmpty() ? QStringLiteral("no answer") : why);
    if (!cause.isEmpty()) {
        m_context.runner->setFailureCause(cause);
    }
    store(status);
}

void RepairWorker::run() const
{
    QElapsedTimer clock;
    clock.start();
    Io::HIDDevice device(m_context.io, m_receiverId, m_path);
    if (!device.open()) {
        fail(Status::IOError, QStringLiteral("opening"), device.errorText(),
             tr("Pellora couldn’t open your receiver."));
        return;
    }
    const int out = outputReportSize(m_receiverId);
    const int in = inputReportSize(m_receiverId);
    if (!writeReport(device, Reports::kReceiverLeadIn, out)
        || !writeReport(device, Reports::kReceiverPairingStart, out)) {
        fail(Status::IOError, QStringLiteral("starting the pairing of"), device.errorText(),
             tr("Your receiver didn’t take the pairing request."));
        return;
    }

    // A stop request that arrived while the pairing was being started is kept: written over, it
    // would be lost, and a receiver that never ends its pairing would keep this run, and the
    // cancel() or destructor waiting for it, going for good.
    if (m_context.runner->replace(static_cast<qint32>(Status::Started),
                                  static_cast<qint32>(Status::Repairing))) {
        emit m_context.mediator->repairStatusChanged(Status::Repairing, m_deviceType);
    }

    std::vector<quint8> answer(static_cast<std::size_t>(in));
    for (;;) {
        if (!writeReport(device, Reports::kReceiverPairingStatusRequest, out)
            || device.read(answer.data(), answer.size(), Reports::kReadTimeoutMs) != in) {
            fail(Status::IOError, QStringLiteral("asking for the pairing status of"),
                 device.errorText(), tr("Your receiver stopped answering."));
            break;
        }
        const Reports::PairingState state = Reports::pairingStateFromAnswer(answer.data(),
                                                                            answer.size());
        if (state == Reports::PairingState::Failed) {
            fail(Status::Failed, QStringLiteral("pairing"), QStringLiteral("it found no headset"),
                 QString());
        } else if (state == Reports::PairingState::Paired) {
            store(Status::Finished);
        } else {
            QThread::msleep(kPollPauseMs);
            // A receiver that keeps pairing for ever would hold the window, which cannot be
            // closed meanwhile: past the limit the run ends as a pairing that found no headset.
            // A stop request that has come in is kept.
            if (clock.elapsed() > m_timeLimitMs
                && m_context.runner->replace(static_cast<qint32>(Status::Repairing),
                                             static_cast<qint32>(Status::Failed))) {
                qCWarning(lcRepair).noquote()
                    << QStringLiteral("pairing the receiver %1: no outcome within its time limit "
                                      "of %2 ms")
                           .arg(m_serialNumber)
                           .arg(m_timeLimitMs);
                m_context.runner->setFailureCause(
                    tr("Your receiver found no headset in the time a pairing may take."));
            }
        }
        const Status now = current();
        if (now == Status::IOError || now == Status::Failed || now == Status::Canceled
            || now == Status::Finished) {
            break;
        }
    }

    const Status ended = current();
    if (ended == Status::Failed || ended == Status::Canceled) {
        // The pairing reports use the first interface; it is closed before the second one is
        // opened for the pairing end.
        device.close();
        m_context.protocol->sendPairingEndCommand(m_receiverId, m_serialNumber);
    }
}

} // namespace UIMediator
