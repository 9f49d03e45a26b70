#pragma once

#include "app/Version.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimDfuTarget.h"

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
    void setFeatureHandler(Mode mode, int interfaceIndex, FeatureHandler handler);
    void setLinkTiming(const LinkTiming& link);
    // Time the device takes to come back after switchMode when none is given (ms).
    int modeSwitchDelayMs() const;
    void setModeSwitchDelayMs(int delayMs);

    // The firmware transfer side of update mode, on interface 0 of that mode. After a reset the
    // device comes back, after modeSwitchDelayMs, in normal mode running the image when it was
    // written whole and verified, otherwise in update mode again.
    SimDfuTarget& dfuTarget() { return dfu_; }

protected:
    struct Identity {
        quint16 productId = 0;
        QVector<quint16> usagePages;
        QString product;
    };
    SimDevice(const QString& serialNumber, const Version& firmware, Mode mode);
    virtual Identity identity(Mode mode) const = 0;
    // Off the bus, and out of reach of the transfer side's reboot: the first thing a derived
    // destructor does, before the handlers that point at it can outlive it.
    void retire();

private:
    struct State;
    struct Owner;
    void rebooted(const SimDfuTarget::Reboot& reboot);

    std::shared_ptr<State> state_;
    // Lets the transfer side's reboot, which runs on the simulator's scheduler, reach this object
    // only while it exists.
    std::shared_ptr<Owner> owner_;
    SimDfuTarget dfu_;
};

} // namespace HidSim
