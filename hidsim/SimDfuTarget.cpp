#include "hidsim/SimDfuTarget.h"

#include "hiddfu/DfuImage.h"
#include "hiddfu/DfuProtocol.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace HidSim {

namespace P = HidDfu::Protocol;

namespace {

using Report = std::array<std::uint8_t, P::kReportSize>;

enum class Phase { Idle, Receiving, Written, Failed };

} // namespace

struct SimDfuTarget::State : std::enable_shared_from_this<SimDfuTarget::State> {
    State(quint32 cap, RebootHandler handler)
        : capacity(cap)
        , onReboot(std::move(handler))
    {
    }

    void onWrite(Port& port, const QByteArray& bytes);
    void handle(const std::uint8_t* command);
    void handleStart(const std::uint8_t* command);
    void handleData(const std::uint8_t* command);
    void store(std::size_t block);
    void flashNext(quint64 forGeneration);
    void afterWrite();
    void answer(const Report& report);
    void error(std::uint8_t code, std::uint8_t command, std::uint32_t detail = 0);
    void reboot();

    mutable std::mutex mutex;
    const quint32 capacity;
    const RebootHandler onReboot;
    Faults faults;
    DeviceId device = -1; // known from the first report the host writes
    int interfaceIndex = -1;
    Phase phase = Phase::Idle;
    quint64 generation = 0; // bumped by Start and Abort: scheduled work of an older one is void
    QByteArray memory;
    QByteArray pendingData; // received, not yet written
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    quint16 bcdDevice = 0;
    std::size_t received = 0; // blocks
    std::size_t written = 0;  // blocks
    std::size_t reported = 0; // blocks covered by the last Progress
    bool flashBusy = false;
    bool verified = false;
    bool muted = false;
    bool unplugScheduled = false;
    int overruns = 0;
    int starts = 0;
};

SimDfuTarget::SimDfuTarget(quint32 capacity, RebootHandler onReboot)
    : d(std::make_shared<State>(capacity, std::move(onReboot)))
{
}

WriteHandler SimDfuTarget::writeHandler() const
{
    std::shared_ptr<State> state = d;
    return [state](Port& port, const QByteArray& report) { state->onWrite(port, report); };
}

void SimDfuTarget::setFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults = faults;
    d->muted = faults.silentFromPercent == 0;
}

QByteArray SimDfuTarget::memory() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->memory;
}

bool SimDfuTarget::verified() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->verified;
}

int SimDfuTarget::overruns() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->overruns;
}

int SimDfuTarget::transfersStarted() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->starts;
}

int SimDfuTarget::bcdToDecimal(quint8 bcd)
{
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

void SimDfuTarget::State::onWrite(Port& writtenTo, const QByteArray& bytes)
{
    // The host writes a leading 0 in place of a report ID, then the 64-byte report.
    if (bytes.size() < 2)
        return;
    Report command{};
    const int length = std::min<int>(bytes.size() - 1, int(P::kReportSize));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 1, length,
                command.begin());
    std::lock_guard<std::mutex> lock(mutex);
    device = writtenTo.device();
    interfaceIndex = writtenTo.interfaceIndex();
    handle(command.data());
}

void SimDfuTarget::State::handle(const std::uint8_t* command)
{
    switch (command[0]) {
    case P::CmdGetInfo: {
        Report info{};
        info[0] = P::AnsInfo;
        info[P::kInfoVersion] = P::kVersion;
        P::putU32(&info[P::kInfoCapacity], capacity);
        P::putU16(&info[P::kInfoWindow], kWindowBlocks);
        info[P::kInfoBlockSize] = static_cast<std::uint8_t>(P::kBlockSize);
        answer(info);
        return;
    }
    case P::CmdStart:
        handleStart(command);
        return;
    case P::CmdData:
        handleData(command);
        return;
    case P::CmdVerify: {
        if (phase != Phase::Written) {
            error(P::ErrBadState, P::CmdVerify);
            return;
        }
        const std::uint32_t actual = HidDfu::DfuImage::crc32(
            reinterpret_cast<const std::uint8_t*>(memory.constData()), std::size_t(memory.size()));
        if (actual != crc) {
            phase = Phase::Failed;
            error(P::ErrCrcMismatch, P::CmdVerify, actual);
            return;
        }
        verified = true;
        Report done{};
        done[0] = P::AnsVerified;
        P::putU32(&done[P::kValue], actual);
        answer(done);
        return;
    }
    case P::CmdReset: {
        if (faults.resetFails) {
            error(P::ErrResetFailed, P::CmdReset);
            return;
        }
        if (muted)
            return;
        Report ack{};
        ack[0] = P::AnsResetAck;
        answer(ack);
        std::weak_ptr<State> self = shared_from_this();
        Simulator::instance().schedule(kRebootDelayMs, [self] {
            if (auto state = self.lock())
                state->reboot();
        });
        return;
    }
    case P::CmdAbort:
        ++generation;
        phase = Phase::Idle;
        pendingData.clear();
        return;
    default:
        error(P::ErrUnknownCommand, command[0]);
        return;
    }
}

void SimDfuTarget::State::handleStart(const std::uint8_t* command)
{
    // Whatever came before is dropped: a new transfer always starts from the beginning.
    ++generation;
    ++starts;
    const std::uint32_t requested = P::getU32(command + P::kStartSize);
    phase = Phase::Idle;
    memory.clear();
    pendingData.clear();
    received = written = reported = 0;
    flashBusy = false;
    verified = false;
    unplugScheduled = false;
    if (requested == 0) {
        error(P::ErrEmpty, P::CmdStart);
        return;
    }
    if (requested > capacity) {
        error(P::ErrTooLarge, P::CmdStart, capacity);
        return;
    }
    size = requested;
    crc = P::getU32(command + P::kStartCrc);
    bcdDevice = P::getU16(command + P::kStartBcdDevice);
    memory.reserve(int(size));
    phase = Phase::Receiving;
    Report ready{};
    ready[0] = P::AnsReady;
    P::putU32(&ready[P::kValue], size);
    answer(ready);
}

void SimDfuTarget::State::handleData(const std::uint8_t* command)
{
    if (phase == Phase::Failed)
        return; // the error was reported once; the host is expected to stop
    if (phase != Phase::Receiving) {
        phase = Phase::Failed;
        error(P::ErrBadState, P::CmdData);
        return;
    }
    const std::size_t blocks = (size + P::kBlockSize - 1) / P::kBlockSize;
    const std::uint16_t sequence = P::getU16(command + P::kDataSequence);
    if (received >= blocks || sequence != static_cast<std::uint16_t>(received)) {
        phase = Phase::Failed;
        error(P::ErrBadSequence, P::CmdData, std::uint32_t(received));
        return;
    }
    if (received - written >= std::size_t(kWindowBlocks)) {
        ++overruns;
        phase = Phase::Failed;
        error(P::ErrOverrun, P::CmdData, std::uint32_t(received));
        return;
    }
    const std::size_t at = received * P::kBlockSize;
    const std::size_t length = std::min<std::size_t>(P::kBlockSize, size - at);
    pendingData.append(reinterpret_cast<const char*>(command + P::kDataOffset), int(length));
    ++received;
    if (faults.flashMsPerBlock <= 0) {
        store(written);
        afterWrite();
        return;
    }
    if (!flashBusy) {
        flashBusy = true;
        std::weak_ptr<State> self = shared_from_this();
        const quint64 current = generation;
        Simulator::instance().schedule(faults.flashMsPerBlock, [self, current] {
            if (auto state = self.lock())
                state->flashNext(current);
        });
    }
}

void SimDfuTarget::State::flashNext(quint64 forGeneration)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (forGeneration != generation || phase != Phase::Receiving)
        return;
    store(written);
    afterWrite();
    if (phase == Phase::Receiving && written < received) {
        std::weak_ptr<State> self = shared_from_this();
        Simulator::instance().schedule(faults.flashMsPerBlock, [self, forGeneration] {
            if (auto state = self.lock())
                state->flashNext(forGeneration);
        });
    } else {
        flashBusy = false;
    }
}

void SimDfuTarget::State::store(std::size_t block)
{
    const std::size_t length = std::min<std::size_t>(P::kBlockSize, size - block * P::kBlockSize);
    QByteArray data = pendingData.left(int(length));
    pendingData.remove(0, int(length));
    const std::size_t blocks = (size + P::kBlockSize - 1) / P::kBlockSize;
    if (faults.corruptBlock && block == blocks / 2)
        data[0] = char(data[0] ^ 0x01);
    memory.append(data);
    ++written;
}

void SimDfuTarget::State::afterWrite()
{
    const int percent = int(quint64(memory.size()) * 100 / size);
    if (faults.unplugAtPercent >= 0 && percent >= faults.unplugAtPercent && !unplugScheduled) {
        unplugScheduled = true;
        const DeviceId id = device;
        Simulator::instance().schedule(0, [id] { Simulator::instance().unplug(id); });
    }
    if (faults.silentFromPercent >= 0 && percent >= faults.silentFromPercent)
        muted = true;
    if (faults.errorAtPercent >= 0 && percent >= faults.errorAtPercent) {
        phase = Phase::Failed;
        error(P::ErrWriteFailed, P::CmdData, std::uint32_t(memory.size()));
        return;
    }
    const bool complete = std::uint32_t(memory.size()) == size;
    if (complete)
        phase = Phase::Written;
    if (complete || written - reported >= std::size_t(kWindowBlocks / 4)) {
        reported = written;
        Report progress{};
        progress[0] = P::AnsProgress;
        P::putU32(&progress[P::kValue], std::uint32_t(memory.size()));
        answer(progress);
    }
}

void SimDfuTarget::State::answer(const Report& report)
{
    if (muted || device < 0)
        return;
    Simulator::instance().sendInput(
        device, interfaceIndex,
        QByteArray(reinterpret_cast<const char*>(report.data()), int(report.size())));
}

void SimDfuTarget::State::error(std::uint8_t code, std::uint8_t command, std::uint32_t detail)
{
    Report report{};
    report[0] = P::AnsError;
    report[P::kErrorCode] = code;
    report[P::kErrorCommand] = command;
    P::putU32(&report[P::kErrorDetail], detail);
    answer(report);
}

void SimDfuTarget::State::reboot()
{
    Reboot outcome;
    DeviceId id = -1;
    bool leave = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        outcome.updated = verified;
        outcome.bcdDevice = verified ? bcdDevice : 0;
        id = device;
        leave = faults.staysAway;
        ++generation;
        phase = Phase::Idle;
        pendingData.clear();
    }
    if (leave)
        Simulator::instance().unplug(id);
    else if (onReboot)
        onReboot(outcome);
}

} // namespace HidSim
