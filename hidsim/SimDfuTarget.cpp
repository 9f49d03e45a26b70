/*
 * Plays the device end of a firmware transfer: host reports come in through the write handler, are
 * decoded under one mutex and move a phase from idle through receiving to written or failed. Start
 * opens a transfer, Data blocks queue in a buffer, and a simulated flash memory erases sectors and
 * writes the blocks in order, reporting progress. Verify is accepted once the last block is
 * written, and Reset leads to a reboot that tells the owner the outcome. When the memory takes
 * time, its work runs in steps on the simulator's scheduler, and a generation counter voids
 * outdated steps.
 */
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

// Failed lasts until the next Start, Abort or reboot; while it lasts, Data reports are dropped
// without an answer.
enum class Phase { Idle, Receiving, Written, Failed };

} // namespace

// onWrite and reboot take the mutex themselves; the other methods count on the caller holding it.
// It is not recursive, so calling either of those two from the others would deadlock.
struct SimDfuTarget::State : std::enable_shared_from_this<SimDfuTarget::State> {
    State(quint32 cap, RebootHandler handler)
        : capacity(cap)
        , onReboot(std::move(handler))
    {
    }

    void onWrite(Port& port, const QByteArray& bytes);
    void handle(const std::uint8_t* command);
    void handleStart(const std::uint8_t* command);
    void handleData(const std::uint8_t* command, std::uint16_t sequence, bool compact);
    std::size_t blockSize() const { return P::blockSize(version); }
    // Rounds up so that a short last block counts: at 60 bytes a block, an image of 121 bytes has
    // 3 blocks.
    std::size_t blocks() const { return (size + blockSize() - 1) / blockSize(); }
    std::size_t windowBlocks() const;
    // Progress with what is written, ready at `atUs`, saying the device may be silent for
    // `busyMs` (0: the usual interval).
    void progress(qint64 atUs, int busyMs = 0);
    void store(std::size_t block);
    // Runs the memory's operations that are due by now, back to back on the simulator's clock,
    // and schedules the next one; with the lock held.
    void runFlash();
    bool instantFlash() const;
    void afterWrite();
    // Sends a report that is ready at `atUs` (-1: an answer to the command being handled).
    void answer(const Report& report, qint64 atUs = -1);
    void error(std::uint8_t code, std::uint8_t command, std::uint32_t detail = 0);
    void reboot();

    mutable std::mutex mutex;
    const quint32 capacity;
    const RebootHandler onReboot;
    Faults faults;
    DeviceId device = -1; // known from the first report the host writes
    int interfaceIndex = -1;
    quint8 version = P::kVersion2;
    qint64 commandUs = 0; // when the command being handled reached the device
    qint64 lastReportUs = 0;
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
    FlashTiming flash = kDefaultFlashPart.timing;
    std::size_t window = 0; // blocks, fixed at GetInfo and Start
    qint64 busyUntilUs = 0; // when the memory's last operation ends
    bool flashScheduled = false;
    bool operationAnnounced = false; // the next operation was announced by a Progress
    std::size_t erased = 0;          // sectors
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
    // The handler shares ownership of the state, so it still works after the SimDfuTarget itself
    // is gone. Scheduled work holds weak pointers instead and does nothing once the state is
    // destroyed.
    std::shared_ptr<State> state = d;
    return [state](Port& port, const QByteArray& report) { state->onWrite(port, report); };
}

void SimDfuTarget::setFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults = faults;
    // Setting faults also ends an earlier silence, unless the new value is 0; Start, Abort and a
    // reboot leave it in force.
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

void SimDfuTarget::setProtocolVersion(quint8 version)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->version = version;
}

int SimDfuTarget::window() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Worked out from the timing now set, so it can differ from the window a running transfer
    // uses.
    return int(d->windowBlocks());
}

std::size_t SimDfuTarget::State::windowBlocks() const
{
    // At least one window's worth of a version-1 device, whose buffer was 64 blocks.
    const std::size_t blocks = std::size_t(std::max(flash.bufferBytes, 0)) / blockSize();
    // Kept within 1 to 0xFFFF: a window of 0 would turn the first Data block into an overrun, and
    // Info carries the number in 16 bits.
    return std::min<std::size_t>(std::max<std::size_t>(blocks, 1), 0xFFFF);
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
    // Zero-filled first, so a short report reads as if padded with zeros; bytes beyond the report
    // size are dropped.
    Report command{};
    const int length = std::min<int>(bytes.size() - 1, int(P::kReportSize));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 1, length,
                command.begin());
    std::lock_guard<std::mutex> lock(mutex);
    device = writtenTo.device();
    interfaceIndex = writtenTo.interfaceIndex();
    commandUs = writtenTo.receivedUs();
    handle(command.data());
}

void SimDfuTarget::State::handle(const std::uint8_t* command)
{
    // Tested before the switch because the first byte of compact Data holds the sequence number
    // beside the flag, so it has no fixed value to match.
    if (version == P::kVersion2 && (command[0] & P::CmdDataCompact)) {
        handleData(command, command[0] & P::kCompactSequenceMask, true);
        return;
    }
    switch (command[0]) {
    case P::CmdGetInfo: {
        window = windowBlocks();
        Report info{};
        info[0] = P::AnsInfo;
        info[P::kInfoVersion] = version;
        P::putU32(&info[P::kInfoCapacity], capacity);
        P::putU16(&info[P::kInfoWindow], std::uint16_t(window));
        info[P::kInfoBlockSize] = static_cast<std::uint8_t>(blockSize());
        answer(info);
        return;
    }
    case P::CmdStart:
        handleStart(command);
        return;
    case P::CmdData:
        // Under any other version this command leaves the switch and is reported as unknown.
        if (version != P::kVersion1)
            break;
        handleData(command, P::getU16(command + P::kDataSequence), false);
        return;
    case P::CmdVerify: {
        // A Verify that comes while blocks still wait to be written is refused, but the phase is
        // kept, so the host can ask again later.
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
        // A muted device ignores the request entirely: no acknowledgement and no reboot.
        if (muted)
            return;
        Report ack{};
        ack[0] = P::AnsResetAck;
        answer(ack);
        // No verified image is needed: without one the reboot still happens and reports `updated`
        // as false.
        std::weak_ptr<State> self = shared_from_this();
        Simulator::instance().schedule(kRebootDelayMs, [self] {
            if (auto state = self.lock())
                state->reboot();
        });
        return;
    }
    case P::CmdAbort:
        // Abort sends no answer and keeps what memory already holds; the raised generation stops a
        // flash step already scheduled.
        ++generation;
        phase = Phase::Idle;
        pendingData.clear();
        return;
    default:
        break;
    }
    error(P::ErrUnknownCommand, command[0]);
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
    window = windowBlocks();
    // The step this flag stood for is void under the new generation. Left set, it would make
    // handleData wait for a wake-up that does nothing.
    flashScheduled = false;
    operationAnnounced = false;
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
    lastReportUs = commandUs;
    if (!instantFlash()) {
        // The memory starts at the later of its last operation's end and this command's arrival.
        busyUntilUs = std::max(busyUntilUs, commandUs);
        runFlash();
    }
}

void SimDfuTarget::State::handleData(const std::uint8_t* command, std::uint16_t sequence,
                                     bool compact)
{
    const std::uint8_t commandByte = command[0];
    if (phase == Phase::Failed)
        return; // the error was reported once; the host is expected to stop
    // Data with no transfer open, or after the last block was written, fails once; later blocks
    // are dropped by the check above.
    if (phase != Phase::Receiving) {
        phase = Phase::Failed;
        error(P::ErrBadState, commandByte);
        return;
    }
    // The expected number wraps with the width of the sequence field: in the older reports block
    // 65536 carries sequence 0.
    const std::uint16_t expected = compact ? std::uint16_t(received & P::kCompactSequenceMask)
                                           : static_cast<std::uint16_t>(received);
    if (received >= blocks() || sequence != expected) {
        phase = Phase::Failed;
        error(P::ErrBadSequence, commandByte, std::uint32_t(received));
        return;
    }
    // Blocks received but not yet written fill the buffer. With a window of 4, blocks 0 to 3 may
    // wait; block 4 arriving before block 0 is written is an overrun.
    if (received - written >= window) {
        ++overruns;
        phase = Phase::Failed;
        error(P::ErrOverrun, commandByte, std::uint32_t(received));
        return;
    }
    const std::size_t at = received * blockSize();
    // The check on `received` above keeps `at` below `size`, so the unsigned subtraction cannot
    // wrap.
    const std::size_t length = std::min<std::size_t>(blockSize(), size - at);
    pendingData.append(
        reinterpret_cast<const char*>(command + (compact ? P::kCompactDataOffset : P::kDataOffset)),
        int(length));
    ++received;
    if (instantFlash()) {
        store(written);
        afterWrite();
        return;
    }
    // If a step is already scheduled, its wake-up goes on to this block by itself.
    if (!flashScheduled) {
        // The memory was idle: its next operation starts as the block arrives.
        busyUntilUs = std::max(busyUntilUs, commandUs);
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
    const qint64 now = Simulator::instance().nowUs();
    // Each turn picks the one operation that comes next, an erase or a block write, and either
    // completes it or schedules a wake-up for its end.
    while (phase == Phase::Receiving && written < blocks()) {
        const std::size_t offset = written * blockSize();
        // The sector of the block's last byte: a block may straddle two.
        const std::size_t length = std::min<std::size_t>(blockSize(), size - offset);
        // Sectors are erased in order, so `erased` is also the index of the next one. With
        // 4096-byte sectors and 60-byte blocks, block 68 covers bytes 4080 to 4139, so sector 1 is
        // erased before that block is written, even if the block has not arrived yet.
        const bool erase = flash.eraseMsPerSector > 0 && flash.sectorBytes > 0
            && (offset + length - 1) / std::size_t(flash.sectorBytes) >= erased;
        if (!erase && written >= received)
            return; // idle until the next block arrives
        // In microseconds: 60 bytes at 2048 us per KiB take 120. The extra delay per block is
        // added to writes, not to erases.
        const qint64 cost = erase ? qint64(flash.eraseMsPerSector) * 1000
                                  : qint64(length) * std::max(flash.writeUsPerKiB, 0) / 1024
                + qint64(std::max(faults.flashMsPerBlock, 0)) * 1000;
        const qint64 end = busyUntilUs + cost;
        // An operation that would keep the device from reporting in time is announced first,
        // with how long it takes: the host then waits that long for the next report.
        if (!operationAnnounced
            && end + kAnswerDelayUs > lastReportUs + qint64(P::kProgressIntervalMs) * 1000) {
            operationAnnounced = true;
            // Rounded up, so 1001 us becomes 2 ms; a time within the usual interval is sent as 0.
            const int busyMs = int((cost + 999) / 1000);
            progress(busyUntilUs, busyMs > P::kProgressIntervalMs ? busyMs : 0);
        }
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
        // Set to the planned end, not to `now`, so a late wake-up catches up: with ends at 1000,
        // 2000 and 3000 us, one at 2600 completes the first two operations and schedules the
        // third.
        busyUntilUs = end;
        operationAnnounced = false;
        if (erase) {
            ++erased;
        } else {
            store(written);
            // This can move the phase to Written or Failed, which ends the loop.
            afterWrite();
        }
    }
}

// Moves the oldest waiting block to memory. `block` must equal `written`, since pendingData starts
// with exactly that block.
void SimDfuTarget::State::store(std::size_t block)
{
    const std::size_t length = std::min<std::size_t>(blockSize(), size - block * blockSize());
    QByteArray data = pendingData.left(int(length));
    pendingData.remove(0, int(length));
    // The middle block: index 5 of 10, or index 0 when there is just one. Flipping a bit keeps the
    // length, so the transfer runs on and the damage shows at Verify.
    if (faults.corruptBlock && block == blocks() / 2)
        data[0] = char(data[0] ^ 0x01);
    memory.append(data);
    ++written;
}

void SimDfuTarget::State::afterWrite()
{
    // Rounded down, so 999 of 1000 bytes give 99 and 100 means complete. The 64-bit product keeps
    // large images from overflowing.
    const int percent = int(quint64(memory.size()) * 100 / size);
    if (faults.unplugAtPercent >= 0 && percent >= faults.unplugAtPercent && !unplugScheduled) {
        unplugScheduled = true;
        const DeviceId id = device;
        // Queued rather than called here, where the mutex is held; the id is copied, so the task
        // needs nothing of this state.
        Simulator::instance().schedule(0, [id] { Simulator::instance().unplug(id); });
    }
    // Comes before the error check: when one block reaches both limits, the transfer fails but no
    // error report goes out.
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
    // Sent every quarter window and after the last block: every 16 blocks for a window of 64,
    // every block for windows below 8. An instant memory does not advance busyUntilUs, so the
    // command's time is used.
    if (complete || written - reported >= std::max<std::size_t>(window / 4, 1))
        progress(instantFlash() ? commandUs : busyUntilUs);
}

void SimDfuTarget::State::progress(qint64 atUs, int busyMs)
{
    reported = written;
    lastReportUs = atUs;
    Report report{};
    report[0] = P::AnsProgress;
    P::putU32(&report[P::kValue], std::uint32_t(memory.size()));
    P::putU16(&report[P::kProgressBusy], std::uint16_t(std::min(busyMs, 0xFFFF)));
    answer(report, atUs);
}

void SimDfuTarget::State::answer(const Report& report, qint64 atUs)
{
    // Callers are not told when nothing is sent: a muted device still stores blocks and changes
    // phase.
    if (muted || device < 0)
        return;
    Simulator::instance().sendInput(
        device, interfaceIndex,
        QByteArray(reinterpret_cast<const char*>(report.data()), int(report.size())),
        (atUs < 0 ? commandUs : atUs) + kAnswerDelayUs);
}

// Only sends the report; a caller that ends the transfer sets the phase itself.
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
        // `verified` stays set until the next Start, so a second Reset without one reports an
        // update again.
        outcome.updated = verified;
        outcome.bcdDevice = verified ? bcdDevice : 0;
        id = device;
        leave = faults.staysAway;
        ++generation;
        phase = Phase::Idle;
        pendingData.clear();
    }
    // The mutex is released by now, so the handler may call this target's getters and setters
    // without deadlock.
    if (leave)
        Simulator::instance().unplug(id);
    else if (onReboot)
        onReboot(outcome);
}

} // namespace HidSim
