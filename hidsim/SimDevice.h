#pragma once

#include "base/Version.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimDfuTarget.h"
#include "io/KnownDevices.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace HidSim {

enum class Mode { Normal, Update };

// One physical simulated device of this product family: a serial number, a firmware version, the
// mode it runs in, and per mode the interfaces it presents. Behaviour is set per mode and
// interface; the handlers may be replaced while the device is plugged in. Thread-safe.
class SimDevice {
public:
    virtual ~SimDevice();

    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    QString serialNumber() const;
    Version firmware() const;
    void setFirmware(const Version& firmware);
    Mode mode() const;
    // The simulator's id of this device; -1 until it is first plugged in.
    DeviceId id() const;
    bool isPlugged() const;

    // Plugs it in, in its current mode, at `position` in enumeration order (-1: at the end).
    void plug(int position = -1);
    void unplug();
    // The device leaves the bus and comes back in `mode` after `delayMs`, under the same serial
    // number. Unplugged, it only changes mode.
    void switchMode(Mode mode, int delayMs);
    void switchMode(Mode mode) { switchMode(mode, modeSwitchDelayMs()); }

    // The identity the device presents in a mode; its interface index i is interface i below.
    DeviceSpec spec(Mode mode) const;
    void setWriteHandler(Mode mode, int interfaceIndex, WriteHandler handler);
    // The handler in place, so that a test can wrap the device's own behaviour.
    WriteHandler writeHandler(Mode mode, int interfaceIndex) const;
    void setFeatureHandler(Mode mode, int interfaceIndex, FeatureHandler handler);
    void setLinkTiming(const LinkTiming& link);
    // Update mode runs on its own link, full-speed interrupt by default (LinkTiming{1000, 1000}).
    void setUpdateLinkTiming(const LinkTiming& link);
    // The firmware transfer in update mode (interface 0, unless a test installs its own handler
    // there). After a reset the device comes back in normal mode running the image's version when
    // an image was written and checked, otherwise in update mode again.
    SimDfuTarget& dfuTarget();
    // Time the device takes to come back after a reset at the end of a transfer (ms).
    static constexpr int kRebootDelayMs = 500;
    // Time the device takes to come back after switchMode when none is given (ms).
    int modeSwitchDelayMs() const;
    void setModeSwitchDelayMs(int delayMs);

protected:
    // The device's interfaces in one mode, as rows of the known-interface table, in interface
    // order: they give the product ID, usage pages and usages.
    struct Identity {
        QVector<DeviceKind> interfaces;
        QString product;
    };
    SimDevice(const QString& serialNumber, const Version& firmware, Mode mode);
    virtual Identity identity(Mode mode) const = 0;
    // Off the bus for good, after any reboot in flight: the first thing a derived destructor
    // does, while this object is still whole for the reboot that may be running on another thread.
    void retire();
    // The answer to a version request: `length` zero bytes with the firmware's major and minor
    // number in BCD at `offset` and the byte after it, as both devices report it.
    QByteArray versionAnswer(int length, int offset) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace HidSim
