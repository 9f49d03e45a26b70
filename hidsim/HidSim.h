#pragma once

// Simulated HID devices. The library that carries this header also provides the C functions of
// hidapi (hid_init, hid_enumerate, hid_open_path, hid_write, hid_read_timeout, ...) over devices
// that exist only in memory, with the semantics of hidapi's Linux hidraw backend. Tests and the
// demonstration program link it in place of the real hidapi; this header is how they plug devices
// in and out, give them behaviour, inject faults and read back what crossed the bus.
//
// Everything here is thread-safe: devices can be plugged, unplugged and re-enumerated from any
// thread while other threads are inside hid_* calls.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <thread>

namespace HidSim {

using DeviceId = int; // one physical device; stays the same across re-enumerations

class Port;

// Called on the writing thread for every output report that reaches an interface, after the
// link has accepted it. `report` is exactly the bytes the host wrote (report ID first). The
// simulator's own lock is not held, so a handler may call back into the simulator.
using WriteHandler = std::function<void(Port& port, const QByteArray& report)>;
// Answers hid_get_feature_report: `request` holds the report ID and the caller's length; an empty
// answer fails the call with -1. Unset: every feature request fails.
using FeatureHandler = std::function<QByteArray(Port& port, const QByteArray& request)>;

// Timing of the USB link of one interface. 0 is instantaneous. USB full-speed interrupt endpoints
// move one packet of up to 64 bytes per 1 ms frame each way: 1000 us for both.
//
// The link is cut into frames of the interval, counted on the simulator's clock. A report takes one
// frame per 64 bytes that cross the wire (the leading 0 that hidapi writes in place of a missing
// report ID does not), starting at a frame boundary. Writes are synchronous, as hidraw's are:
// hid_write waits for the first frame that is free both of the previous report and of the time the
// call was made, and returns as that frame begins, so a host that writes again within the frame
// keeps the link busy, and one that comes back late has lost the frames it missed (nothing is sent
// for it meanwhile). An input report takes the first free frame after the device has it ready,
// which is when the host can read it.
struct LinkTiming {
    int outIntervalUs = 0; // hid_write blocks until the link takes the report
    int inIntervalUs = 0;  // input reports reach the host at most one packet per interval
    static constexpr int kPacketSize = 64;
};

struct InterfaceSpec {
    quint16 usagePage = 0;
    quint16 usage = 0;
    int interfaceNumber = -1;
    QByteArray path;        // empty: a unique path is generated at plug time
    bool emptyPath = false; // fault: enumeration reports this interface with an empty path
    LinkTiming link;
    WriteHandler onWrite;
    FeatureHandler onGetFeature;
};

struct DeviceSpec {
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber; // a null string: the enumeration entry has no serial number
    QString manufacturer;
    QString product;
    quint16 releaseNumber = 0; // bcdDevice
    QVector<InterfaceSpec> interfaces;
};

// A device's side of one of its interfaces, handed to the behaviour callbacks.
class Port {
public:
    virtual ~Port() = default;
    virtual DeviceId device() const = 0;
    virtual int interfaceIndex() const = 0;
    // Queues an input report for every handle open on this interface (hidraw gives each open file
    // its own copy), subject to the link timing. A host queue holds at most 64 reports, as hidraw's
    // does; a report that finds it full is dropped and recorded as Event::InputDropped.
    virtual void sendInput(const QByteArray& report) = 0;
    // When the report being handled reached the device, on the simulator's clock
    // (Simulator::nowUs): the end of the last frame it crossed the link in. A device that answers
    // after a delay of its own counts it from here (Simulator::sendInput with a time).
    virtual qint64 receivedUs() const = 0;
};

// One thing that crossed the simulated bus, in the order it happened.
struct Event {
    enum Type {
        Init,         // hid_init
        Exit,         // hid_exit
        Enumerate,    // hid_enumerate (device -1)
        Open,         // hid_open_path that got a handle
        OpenFailed,   // hid_open_path that did not
        Close,        // hid_close
        Write,        // hid_write: data as it reached the device (the host's bytes when the
                      // write failed), result as returned
        Read,         // hid_read_timeout / hid_read that returned a report: data as delivered
        ReadTimeout,  // a read that returned 0
        ReadFailed,   // a read that returned -1 (device gone, handle closed)
        SendFeature,  // hid_send_feature_report
        GetFeature,   // hid_get_feature_report
        InputDropped, // a device's input report that found a host queue full
        Plug,         // the device appeared on the bus
        Unplug,       // the device left the bus
    };
    Type type = Enumerate;
    DeviceId device = -1;
    int interfaceIndex = -1;
    QByteArray path;
    QByteArray data;
    int result = 0;
    qint64 timeUs = 0; // monotonic, since the simulator was created
    // The thread that made the hidapi call (for a device's own events, the thread it ran on).
    std::thread::id thread;
};

// Faults that the next calls on one interface meet. `count` calls are affected (-1: all of them).
struct Fault {
    enum Kind {
        OpenFails,    // hid_open_path returns null
        VanishOnOpen, // the device leaves the bus when it is opened (between enumeration and open)
        ShortWrite,   // hid_write transfers `value` bytes and returns that count
        WriteFails,   // hid_write returns -1
        ReadTimeout,  // hid_read_timeout waits out its timeout and returns 0, whatever is queued
        ReadLength,   // the next report read is cut or zero-padded to `value` bytes
    };
    Kind kind = OpenFails;
    int value = 0;
    int count = 1;
};

class Simulator {
public:
    static Simulator& instance();

    // Unplugs every device, drops faults, pending scheduled work and the record, and makes
    // hid_init succeed again. Tests call it between cases.
    void reset();

    // Plugs a device in at `position` in enumeration order (-1: at the end).
    DeviceId plug(const DeviceSpec& spec, int position = -1);
    // Removes it: open handles fail with -1 from then on, blocked reads wake with -1.
    bool unplug(DeviceId device);
    // The device leaves the bus now and comes back as `next` (a new identity, typically the same
    // serial number) after `delayMs`, keeping its DeviceId: a mode switch or a reboot.
    // A negative delay: it does not come back.
    void reenumerate(DeviceId device, const DeviceSpec& next, int delayMs);
    // Plugs a device that is off the bus back in under its old DeviceId (a replug of the same
    // physical device) under the identity given. False when the device is unknown or plugged.
    bool replug(DeviceId device, const DeviceSpec& spec, int position = -1);
    bool isPlugged(DeviceId device) const;
    DeviceSpec spec(DeviceId device) const;
    QVector<DeviceId> devices() const; // plugged ones, in enumeration order
    // The path under which an interface of a plugged device is enumerated; empty when unplugged.
    QByteArray path(DeviceId device, int interfaceIndex) const;
    // Queues an input report from a device's interface, as its Port does. `readyUs` is when the
    // device has it ready for the link, on the simulator's clock (a device's own delay); a time
    // that has passed, or -1, is now. Reports of one interface keep the order they were queued in.
    void sendInput(DeviceId device, int interfaceIndex, const QByteArray& report,
                   qint64 readyUs = -1);

    // Runs `work` on the simulator's own scheduler thread after `delayMs`. Dropped by reset().
    void schedule(int delayMs, std::function<void()> work);
    // The same at a time on the simulator's clock (microseconds since it was created); a time
    // that has passed runs at once.
    void scheduleAt(qint64 atUs, std::function<void()> work);
    qint64 nowUs() const;

    // Device-change notifications, as a system's device monitor gives them: one per interface
    // that a plug or an unplug adds or removes. A listener runs on the thread that plugged or
    // unplugged, with the simulator's lock held: it may not call back into the simulator. Returns
    // a token for removeNotificationListener, or -1 when notifications are not available.
    int addNotificationListener(std::function<void()> listener);
    void removeNotificationListener(int token);
    // A system without a device monitor: listeners cannot be added. Until reset().
    void setNotificationsAvailable(bool available);
    // Plugs and unplugs from now on are not announced, as when notifications are lost. Until
    // reset().
    void setNotificationsLost(bool lost);

    // Every hid_* call made from `thread` from now on is counted, whatever the record keeps; a
    // default id stops counting. Tests use it to show that a thread never calls into hidapi.
    void watchThread(std::thread::id thread);
    // The names of the hid_* functions called from the watched thread, in order.
    QStringList callsFromWatchedThread() const;

    void addFault(DeviceId device, int interfaceIndex, const Fault& fault);
    void setInitFails(bool fails); // hid_init returns -1

    // The record of traffic: the last `recordLimit` events (a ring; 0 keeps none). reset() keeps
    // the limit.
    void setRecordLimit(int events);
    static constexpr int kDefaultRecordLimit = 200000;
    QVector<Event> events() const;
    QVector<Event> events(Event::Type type, DeviceId device = -1, int interfaceIndex = -1) const;
    int count(Event::Type type, DeviceId device = -1, int interfaceIndex = -1) const;
    void clearEvents();

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

private:
    Simulator();
    ~Simulator();
    struct Private;
    friend struct Access;
    Private* d;
};

} // namespace HidSim
