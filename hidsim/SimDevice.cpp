/*
 * Models one physical device on the simulated bus by turning a mode, a firmware version and
 * registered callbacks into the DeviceSpec that the simulator enumerates. Plugging and mode
 * switches build a fresh spec from the shared State, and the spec's callbacks find their handlers
 * in that State when a report arrives. A reboot requested by the DFU target comes back through
 * switchMode(), so a finished update changes both the firmware and the enumerated identity.
 * State's mutex is released before each call into the simulator or a handler, since those can lead
 * back here.
 */
#include "hidsim/SimDevice.h"

#include "PelloraSettings.h"

#include <map>
#include <mutex>
#include <utility>

namespace HidSim {

namespace {

constexpr int kDefaultModeSwitchDelayMs = 1000;
constexpr quint32 kDfuCapacity = 2 * 1024 * 1024;

// Packs the last two decimal digits into one byte: 13 becomes 0x13, and 123 becomes 0x23 because
// the hundreds are dropped.
quint8 bcd(quint8 value)
{
    return quint8(((value / 10) % 10) << 4 | (value % 10));
}

} // namespace

// Kept behind a shared_ptr so that callbacks held by the simulator can watch it through weak
// pointers and find out that the device is gone. The mutex is not recursive, so code holding it
// must not call the locking accessors.
struct SimDevice::State {
    mutable std::mutex mutex;
    QString serialNumber;
    Version firmware;
    Mode mode = Mode::Normal;
    DeviceId id = -1;
    LinkTiming link;
    // One packet of up to 64 bytes per millisecond each way, so a 130-byte report takes three
    // frames.
    LinkTiming updateLink{1000, 1000};
    int modeSwitchDelayMs = kDefaultModeSwitchDelayMs;
    std::map<std::pair<Mode, int>, WriteHandler> writeHandlers;
    std::map<std::pair<Mode, int>, FeatureHandler> featureHandlers;
    std::unique_ptr<SimDfuTarget> dfu;
    // Held by a reboot for its whole run, which the simulator's scheduler thread makes; a device
    // being destroyed takes it in retire(), so it waits for a reboot in flight and stops later
    // ones.
    std::mutex lifeMutex;
    // Guarded by lifeMutex, not by mutex, and never cleared once set.
    bool retired = false;
};

SimDevice::SimDevice(const QString& serialNumber, const Version& firmware, Mode mode)
    : m_state(std::make_shared<State>())
{
    m_state->serialNumber = serialNumber;
    m_state->firmware = firmware;
    m_state->mode = mode;
    // The State owns the DFU target, which is given this callback; a shared pointer in the capture
    // could form a cycle that keeps both alive.
    const std::weak_ptr<State> weak = m_state;
    m_state->dfu = std::make_unique<SimDfuTarget>(
        kDfuCapacity, [this, weak](const SimDfuTarget::Reboot& reboot) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state) {
                return;
            }
            // Holding this lock with retired still false is what keeps the captured this valid. It
            // has to be separate from mutex, which setFirmware() and switchMode() take themselves.
            const std::lock_guard<std::mutex> life(state->lifeMutex);
            if (state->retired) {
                return;
            }
            if (reboot.updated) {
                // The version as the device's version answer carries it, in two BCD digits a
                // field: an image's 0xFFFF (no version) is no BCD, and the device runs what its
                // answer says, nothing its answer cannot say.
                const auto field = [](quint8 byte) {
                    return quint8(SimDfuTarget::bcdToDecimal(byte) % 100);
                };
                setFirmware(Version(Version::makeNumber(field(quint8(reboot.bcdDevice >> 8)),
                                                        field(quint8(reboot.bcdDevice)), 0),
                                    0));
            }
            // Comes after setFirmware() because the spec built here copies the version into
            // releaseNumber.
            switchMode(reboot.updated ? Mode::Normal : Mode::Update, kRebootDelayMs);
        });
    m_state->writeHandlers[{Mode::Update, 0}] = m_state->dfu->writeHandler();
}

SimDevice::~SimDevice()
{
    retire();
}

void SimDevice::retire()
{
    {
        const std::lock_guard<std::mutex> life(m_state->lifeMutex);
        // Set before unplugging, so a reboot that starts later returns without changing the
        // firmware or mode.
        m_state->retired = true;
    }
    unplug();
}

QString SimDevice::serialNumber() const
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->serialNumber;
}

Version SimDevice::firmware() const
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->firmware;
}

// Both offset and offset + 1 must lie inside length. Firmware 2.13 with length 8 and offset 3
// gives 0x02 at index 3, 0x13 at index 4 and zeros elsewhere.
QByteArray SimDevice::versionAnswer(int length, int offset) const
{
    const Version version = firmware();
    QByteArray answer(length, '\0');
    answer[offset] = char(bcd(version.major()));
    answer[offset + 1] = char(bcd(version.minor()));
    return answer;
}

void SimDevice::setFirmware(const Version& firmware)
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->firmware = firmware;
}

Mode SimDevice::mode() const
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->mode;
}

DeviceId SimDevice::id() const
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->id;
}

bool SimDevice::isPlugged() const
{
    const DeviceId device = id();
    return device >= 0 && Simulator::instance().isPlugged(device);
}

// Does nothing when already plugged, even if position differs. Otherwise it first tries to return
// under the old DeviceId, and takes a new one when there is none or replug() refuses it.
void SimDevice::plug(int position)
{
    const DeviceId device = id();
    if (device >= 0 && Simulator::instance().isPlugged(device)) {
        return;
    }
    const DeviceSpec next = spec(mode());
    if (device >= 0 && Simulator::instance().replug(device, next, position)) {
        return;
    }
    const DeviceId fresh = Simulator::instance().plug(next, position);
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->id = fresh;
}

// Keeps the id, which lets a later plug() bring back the same physical device.
void SimDevice::unplug()
{
    const DeviceId device = id();
    if (device >= 0) {
        Simulator::instance().unplug(device);
    }
}

void SimDevice::switchMode(Mode mode, int delayMs)
{
    {
        std::lock_guard<std::mutex> guard(m_state->mutex);
        // Stored even while the device is off the bus; the next plug() then enumerates it in this
        // mode.
        m_state->mode = mode;
    }
    if (isPlugged()) {
        Simulator::instance().reenumerate(id(), spec(mode), delayMs);
    }
}

DeviceSpec SimDevice::spec(Mode mode) const
{
    const Identity ident = identity(mode);
    DeviceSpec spec;
    spec.vendorId = kDeviceVendorId;
    spec.productId = ident.interfaces.isEmpty()
        ? 0
        : knownInterface(ident.interfaces.first()).id.productId();
    spec.manufacturer = QStringLiteral("Kestrova");
    spec.product = ident.product;
    std::lock_guard<std::mutex> guard(m_state->mutex);
    spec.serialNumber = m_state->serialNumber;
    // Firmware 2.13 gives 0x0213.
    spec.releaseNumber = quint16(bcd(m_state->firmware.major()) << 8
                                 | bcd(m_state->firmware.minor()));
    // The handlers are looked up at each report, so they can change while the device is plugged.
    const std::weak_ptr<State> weak = m_state;
    for (int i = 0; i < ident.interfaces.size(); ++i) {
        const IoDeviceId interfaceId = knownInterface(ident.interfaces[i]).id;
        InterfaceSpec is;
        is.usagePage = interfaceId.usagePage();
        is.usage = interfaceId.usage();
        is.interfaceNumber = i;
        // Timing is copied into the spec, so unlike a handler, a changed link takes effect at the
        // next plug or re-enumeration.
        is.link = mode == Mode::Update ? m_state->updateLink : m_state->link;
        // The captured mode is the one this spec was enumerated with, so reports keep going to
        // that mode's handler. The handler is copied under the lock and called after it is
        // released, which lets it use the device's setters.
        is.onWrite = [weak, mode, i](Port& port, const QByteArray& report) {
            WriteHandler handler;
            if (const auto state = weak.lock()) {
                std::lock_guard<std::mutex> lock(state->mutex);
                const auto it = state->writeHandlers.find({mode, i});
                if (it != state->writeHandlers.end()) {
                    handler = it->second;
                }
            }
            if (handler) {
                handler(port, report);
            }
        };
        is.onGetFeature = [weak, mode, i](Port& port, const QByteArray& request) {
            FeatureHandler handler;
            if (const auto state = weak.lock()) {
                std::lock_guard<std::mutex> lock(state->mutex);
                const auto it = state->featureHandlers.find({mode, i});
                if (it != state->featureHandlers.end()) {
                    handler = it->second;
                }
            }
            return handler ? handler(port, request) : QByteArray();
        };
        spec.interfaces.append(is);
    }
    return spec;
}

// Replaces whatever is registered for the pair, including the DFU handler at Update interface 0.
// An empty handler makes the interface ignore reports.
void SimDevice::setWriteHandler(Mode mode, int interfaceIndex, WriteHandler handler)
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->writeHandlers[{mode, interfaceIndex}] = std::move(handler);
}

// Returns a copy, empty when nothing is registered, so a caller can wrap the current handler and
// set the result.
WriteHandler SimDevice::writeHandler(Mode mode, int interfaceIndex) const
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    const auto it = m_state->writeHandlers.find({mode, interfaceIndex});
    return it != m_state->writeHandlers.end() ? it->second : WriteHandler();
}

void SimDevice::setFeatureHandler(Mode mode, int interfaceIndex, FeatureHandler handler)
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->featureHandlers[{mode, interfaceIndex}] = std::move(handler);
}

void SimDevice::setLinkTiming(const LinkTiming& link)
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->link = link;
}

void SimDevice::setUpdateLinkTiming(const LinkTiming& link)
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->updateLink = link;
}

SimDfuTarget& SimDevice::dfuTarget()
{
    return *m_state->dfu;
}

int SimDevice::modeSwitchDelayMs() const
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->modeSwitchDelayMs;
}

// switchMode() does not read this value; it uses the delay it is passed.
void SimDevice::setModeSwitchDelayMs(int delayMs)
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->modeSwitchDelayMs = delayMs;
}

} // namespace HidSim
