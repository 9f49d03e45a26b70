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
    // Runs the memory's operations that are due by now, back to back on the simulator's clock,
    // and schedules the next one; with the lock held.
    void runFlash();
    bool instantFlash() const;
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
    FlashTiming flash;
    qint64 busyUntilUs = 0; // when the memory's last operation ends
    bool flashScheduled = false;
    std::size_t erased = 0; // sectors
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

void SimDfuTarget::setFlashTiming(const FlashTiming& timing)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->flash = timing;
}

SimDfuTarget::FlashTiming SimDfuTarget::flashTiming() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->flash;
}

int SimDfuTarget::sectorsErased() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->erased);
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
    flashScheduled = false;
    erased = 0;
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
    // Ready at once: the first sector is erased while the first blocks arrive.
    Report ready{};
    ready[0] = P::AnsReady;
    P::putU32(&ready[P::kValue], size);
    answer(ready);
    if (!instantFlash()) {
        busyUntilUs = std::max(busyUntilUs, Simulator::instance().nowUs());
        runFlash();
    }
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
    if (instantFlash()) {
        store(written);
        afterWrite();
        return;
    }
    if (!flashScheduled) {
        // The memory was idle: its next operation starts now.
        busyUntilUs = std::max(busyUntilUs, Simulator::instance().nowUs());
        runFlash();
    }
}

bool SimDfuTarget::State::instantFlash() const
{
    return faults.flashMsPerBlock <= 0 && flash.writeUsPerKiB <= 0 && flash.eraseMsPerSector <= 0;
}

void SimDfuTarget::State::runFlash()
{
    flashScheduled = false;
    const std::size_t blocks = (size + P::kBlockSize - 1) / P::kBlockSize;
    const qint64 now = Simulator::instance().nowUs();
    while (phase == Phase::Receiving && written < blocks) {
        const std::size_t offset = written * P::kBlockSize;
        const bool erase = flash.eraseMsPerSector > 0 && flash.sectorBytes > 0
            && offset / std::size_t(flash.sectorBytes) >= erased;
        if (!erase && written >= received)
            return; // idle until the next block arrives
        const std::size_t length = std::min<std::size_t>(P::kBlockSize, size - offset);
        const qint64 cost = erase ? qint64(flash.eraseMsPerSector) * 1000
                                  : qint64(length) * std::max(flash.writeUsPerKiB, 0) / 1024
                + qint64(std::max(faults.flashMsPerBlock, 0)) * 1000;
        const qint64 end = busyUntilUs + cost;
        if (end > now) {
            // Due on the absolute clock: a late wake-up of the scheduler costs no memory time.
            flashScheduled = true;
            std::weak_ptr<State> self = shared_from_this();
            const quint64 current = generation;
            Simulator::instance().scheduleAt(end, [self, current] {
                if (auto state = self.lock()) {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    if (current == state->generation)
                        state->runFlash();
                }
            });
            return;
        }
        busyUntilUs = end;
        if (erase) {
            ++erased;
        } else {
            store(written);
            afterWrite();
        }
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
