#include "uimediator/RepairWorker.h"

#include "io/HIDDevice.h"
#include "io/KnownDevices.h"
#include "uimediator/DeviceReports.h"
#include "uimediator/MediatorLogging.h"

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

RepairWorker::RepairWorker(UIFirmwareUpdateMediator* mediator_, const IoDeviceId& receiverId_,
                           const QByteArray& path_, const QString& serialNumber_)
    : mediator(mediator_)
    , deviceType(UIFirmwareUpdateMediator::deviceTypeOf(receiverId_))
    , receiverId(receiverId_)
    , path(path_)
    , serialNumber(serialNumber_)
    , timeLimitMs(mediator_->repairTimeLimitMs())
{
}

void RepairWorker::store(Status value) const
{
    mediator->status.exchange(static_cast<qint32>(value));
}

RepairWorker::Status RepairWorker::current() const
{
    return static_cast<Status>(mediator->status.load());
}

void RepairWorker::run() const
{
    QElapsedTimer clock;
    clock.start();
    Io::HIDDevice device(mediator->io_context, receiverId, path);
    if (!device.open()) {
        qCWarning(lcRepair).noquote() << "the receiver cannot be opened:" << device.errorText();
        mediator->setFailureCause(tr("Pellora couldn’t open your receiver."));
        store(Status::IOError);
        return;
    }
    const int out = outputReportSize(receiverId);
    const int in = inputReportSize(receiverId);
    if (!writeReport(device, Reports::kReceiverLeadIn, out)
        || !writeReport(device, Reports::kReceiverPairingStart, out)) {
        qCWarning(lcRepair).noquote() << "the pairing could not be started:" << device.errorText();
        mediator->setFailureCause(tr("Your receiver didn’t take the pairing request."));
        store(Status::IOError);
        return;
    }

    // A stop request that arrived while the pairing was being started is kept: written over, it
    // would be lost, and a receiver that never ends its pairing would keep this run, and the
    // cancel() or destructor waiting for it, going for good.
    qint32 expected = static_cast<qint32>(Status::Started);
    if (mediator->status.compare_exchange_strong(expected,
                                                 static_cast<qint32>(Status::Repairing))) {
        emit mediator->repairStatusChanged(Status::Repairing, deviceType);
    }

    std::vector<quint8> answer(static_cast<std::size_t>(in));
    for (;;) {
        if (!writeReport(device, Reports::kReceiverPairingStatusRequest, out)
            || device.read(answer.data(), answer.size(), Reports::kReadTimeoutMs) != in) {
            const QString why = device.errorText();
            qCWarning(lcRepair).noquote() << "the receiver's pairing status could not be had:"
                                          << (why.isEmpty() ? QStringLiteral("no answer") : why);
            mediator->setFailureCause(tr("Your receiver stopped answering."));
            store(Status::IOError);
            break;
        }
        const Reports::PairingState state = Reports::pairingStateFromAnswer(answer.data(),
                                                                            answer.size());
        if (state == Reports::PairingState::Failed) {
            qCWarning(lcRepair) << "the receiver found no headset";
            store(Status::Failed);
        } else if (state == Reports::PairingState::Paired) {
            store(Status::Finished);
        } else {
            QThread::msleep(kPollPauseMs);
            // A receiver that keeps pairing for ever would hold the window, which cannot be
            // closed meanwhile: past the limit the run ends as a pairing that found no headset.
            // A stop request that has come in is kept.
            if (clock.elapsed() > timeLimitMs) {
                expected = static_cast<qint32>(Status::Repairing);
                if (mediator->status.compare_exchange_strong(expected,
                                                             static_cast<qint32>(Status::Failed))) {
                    qCWarning(lcRepair)
                        << "the pairing met its time limit of" << timeLimitMs << "ms";
                    mediator->setFailureCause(
                        tr("Your receiver found no headset in the time a pairing may take."));
                }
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
        mediator->sendPairingEndCommand(receiverId, serialNumber);
    }
}

} // namespace UIMediator
