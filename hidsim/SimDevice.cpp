#include "hidsim/SimDevice.h"

#include "PelloraSettings.h"

#include <map>
#include <mutex>
#include <utility>

namespace HidSim {

namespace {

constexpr quint16 kUsage = 1;
constexpr int kDefaultModeSwitchDelayMs = 1000;
constexpr quint32 kUpdateCapacity = 2 * 1024 * 1024;
constexpr int kUpdateInterface = 0;

quint8 bcd(quint8 value)
{
    return quint8(((value / 10) % 10) << 4 | (value % 10));
}

} // namespace

struct SimDevice::State {
    mutable std::mutex mutex;
    QString serialNumber;
    Version firmware;
    Mode mode = Mode::Normal;
    DeviceId id = -1;
    LinkTiming link;
    int modeSwitchDelayMs = kDefaultModeSwitchDelayMs;
    std::map<std::pair<Mode, int>, WriteHandler> writeHandlers;
    std::map<std::pair<Mode, int>, FeatureHandler> featureHandlers;
};

struct SimDevice::Owner {
    std::mutex mutex;
    SimDevice* device = nullptr;
};

SimDevice::SimDevice(const QString& serialNumber, const Version& firmware, Mode mode)
    : state_(std::make_shared<State>()),
      owner_(std::make_shared<Owner>()),
      dfu_(kUpdateCapacity, [owner = std::weak_ptr<Owner>(owner_)](const SimDfuTarget::Reboot& r) {
          if (const auto o = owner.lock()) {
              std::lock_guard<std::mutex> guard(o->mutex);
              if (o->device) {
                  o->device->rebooted(r);
              }
          }
      })
{
    state_->serialNumber = serialNumber;
    state_->firmware = firmware;
    state_->mode = mode;
    owner_->device = this;
    setWriteHandler(Mode::Update, kUpdateInterface, dfu_.writeHandler());
}

SimDevice::~SimDevice()
{
    retire();
}

void SimDevice::retire()
{
    {
        std::lock_guard<std::mutex> guard(owner_->mutex);
        owner_->device = nullptr;
    }
    unplug();
}

void SimDevice::rebooted(const SimDfuTarget::Reboot& reboot)
{
    if (reboot.updated) {
        const int major = SimDfuTarget::bcdToDecimal(quint8(reboot.bcdDevice >> 8));
        const int minor = SimDfuTarget::bcdToDecimal(quint8(reboot.bcdDevice & 0xFF));
        setFirmware(Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0));
        switchMode(Mode::Normal);
    } else {
        switchMode(Mode::Update);
    }
}

QString SimDevice::serialNumber() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->serialNumber;
}

Version SimDevice::firmware() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->firmware;
}

void SimDevice::setFirmware(const Version& firmware)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->firmware = firmware;
}

Mode SimDevice::mode() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->mode;
}

DeviceId SimDevice::id() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->id;
}

bool SimDevice::isPlugged() const
{
    const DeviceId device = id();
    return device >= 0 && Simulator::instance().isPlugged(device);
}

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
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->id = fresh;
}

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
        std::lock_guard<std::mutex> guard(state_->mutex);
        state_->mode = mode;
    }
    if (isPlugged()) {
        Simulator::instance().reenumerate(id(), spec(mode), delayMs);
    }
}

DeviceSpec SimDevice::spec(Mode mode) const
{
    const Identity ident = identity(mode);
    DeviceSpec spec;
    spec.vendorId = Settings::kVendorId;
    spec.productId = ident.productId;
    spec.manufacturer = QStringLiteral("Kestrova");
    spec.product = ident.product;
    std::lock_guard<std::mutex> guard(state_->mutex);
    spec.serialNumber = state_->serialNumber;
    spec.releaseNumber = quint16(bcd(state_->firmware.major()) << 8 | bcd(state_->firmware.minor()));
    // The handlers are looked up at each report, so they can change while the device is plugged.
    const std::weak_ptr<State> weak = state_;
    for (int i = 0; i < ident.usagePages.size(); ++i) {
        InterfaceSpec is;
        is.usagePage = ident.usagePages[i];
        is.usage = kUsage;
        is.interfaceNumber = i;
        is.link = state_->link;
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

void SimDevice::setWriteHandler(Mode mode, int interfaceIndex, WriteHandler handler)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->writeHandlers[{mode, interfaceIndex}] = std::move(handler);
}

void SimDevice::setFeatureHandler(Mode mode, int interfaceIndex, FeatureHandler handler)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->featureHandlers[{mode, interfaceIndex}] = std::move(handler);
}

void SimDevice::setLinkTiming(const LinkTiming& link)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->link = link;
}

int SimDevice::modeSwitchDelayMs() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->modeSwitchDelayMs;
}

void SimDevice::setModeSwitchDelayMs(int delayMs)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->modeSwitchDelayMs = delayMs;
}

} // namespace HidSim
