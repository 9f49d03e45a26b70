#pragma once

// The update-mode side of a simulated headset or receiver: it speaks the firmware transfer
// protocol (docs/dfu-protocol.md) on one interface, writes the image into its memory, checks the
// CRC and, when told to reset, hands over to the owning device model, which re-enumerates it.

#include "hidsim/FlashParts.h"
#include "hidsim/HidSim.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace HidSim {

class SimDfuTarget {
public:
    // Faults on demand. Percentages are of the payload written to memory.
    struct Faults {
        int unplugAtPercent = -1;   // the device leaves the bus
        int errorAtPercent = -1;    // the device sends an error report and drops the transfer
        int silentFromPercent = -1; // the device stops answering; 0: it never answers at all
        bool corruptBlock = false;  // one block is stored damaged, so the final CRC check fails
        bool resetFails = false;    // a reset request gets an error report
        bool staysAway = false;     // after a reset the device leaves the bus for good
        int flashMsPerBlock = 0;    // slow memory: each block takes this much longer to write
    };

    // How long the memory takes and how much it buffers (FlashParts.h). The device erases each
    // sector just before it first writes into it (the first at Start), while the blocks that
    // arrive meanwhile wait in its buffer; it announces the buffer as its window. Times all zero:
    // an instant memory.
    using FlashTiming = HidSim::FlashTiming;

    struct Reboot {
        bool updated = false;  // the whole image was written and its CRC checked
        quint16 bcdDevice = 0; // the image's firmware version, when `updated`
    };
    // Runs on the simulator's scheduler thread shortly after the reset was acknowledged; the
    // owner re-enumerates the device (normal mode when `updated`, update mode otherwise).
    using RebootHandler = std::function<void(const Reboot&)>;

    static constexpr int kRebootDelayMs = 20;
    // The device's own reaction time: a report leaves it this long after what it tells of (a
    // command received, a block written).
    static constexpr int kAnswerDelayUs = 1000;

    explicit SimDfuTarget(quint32 capacity, RebootHandler onReboot = RebootHandler());

    // The behaviour of the update-mode interface: put it into InterfaceSpec::onWrite and the
    // interface's link timing to LinkTiming{1000, 1000}.
    WriteHandler writeHandler() const;

    void setFaults(const Faults& faults);
    // Takes effect at the next GetInfo (the window) and Start.
    void setFlashTiming(const FlashTiming& timing);
    FlashTiming flashTiming() const;
    // The protocol version the device speaks, 2 unless set (1: the older Data reports).
    void setProtocolVersion(quint8 version);
    int window() const;        // blocks, as Info announces it
    QByteArray memory() const; // what the current or last transfer wrote, in order
    bool verified() const;     // the last transfer's CRC matched
    int overruns() const;      // Data reports that arrived with the device's buffer full
    int sectorsErased() const; // by the current or last transfer
    int transfersStarted() const;

    static int bcdToDecimal(quint8 bcd); // 0x41 -> 41

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace HidSim
