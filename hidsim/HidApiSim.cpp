/*
 * Runs the hidapi calls against the simulator's shared state, which one mutex protects. A path
 * from the enumeration opens a handle; the handle carries its own queue, error text and blocking
 * mode until hid_close. A write may wait for its slot on the link, then passes the report to the
 * interface's handler with the mutex released, and the handler can answer through a Port. Reads
 * take reports from the handle's queue once they are due. Injected faults are taken at fixed
 * points along these paths, and most outcomes are recorded as events.
 */
#include "hidsim/SimulatorPrivate.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>

// The hidapi C functions over the simulator, with the semantics of hidapi's Linux hidraw backend.
// The simulator's control side, on the same state, is in Simulator.cpp.

namespace {

// The kernel refuses writes outside these sizes (a report ID and at least one byte, at most the
// HID core's buffer).
constexpr size_t kMinWriteLength = 2;
// Feature reports use this limit too: sending refuses a longer one, getting copies at most this
// much of the request.
constexpr size_t kMaxWriteLength = 4096;

// A null string stays null, so a property the device lacks can be told from an empty one. The copy
// comes from calloc because freeInfo releases it with std::free, and the extra zeroed element is
// the terminator.
wchar_t* copyWide(const QString& text)
{
    if (text.isNull()) {
        return nullptr;
    }
    const std::wstring wide = text.toStdWString();
    auto* out = static_cast<wchar_t*>(std::calloc(wide.size() + 1, sizeof(wchar_t)));
    if (out) {
        std::wmemcpy(out, wide.c_str(), wide.size());
    }
    return out;
}

// Unlike copyWide, this makes no difference between null and empty: both give a one-byte buffer
// holding the terminator. An interface with emptyPath is therefore listed with an empty path, not
// a null one.
char* copyBytes(const QByteArray& bytes)
{
    auto* out = static_cast<char*>(std::calloc(size_t(bytes.size()) + 1, 1));
    if (out) {
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    }
    return out;
}

// Cuts the text to fit and still reports success: with maxlen 4, "ABCDE" is stored as "ABC" and
// its terminator. A null text is stored as an empty string.
int copyString(const QString& text, wchar_t* out, size_t maxlen)
{
    if (!out || maxlen == 0) {
        return -1;
    }
    const std::wstring wide = text.toStdWString();
    const size_t n = std::min(wide.size(), maxlen - 1);
    std::wmemcpy(out, wide.c_str(), n);
    out[n] = L'\0';
    return 0;
}

// Holds the outcome of calls that have no handle to keep it in. Each thread has its own, so it is
// read and written without regard to the mutex, and another thread's failure does not show up
// here.
thread_local std::wstring globalError = L"Success";

} // namespace

namespace HidSim {

// Accepts null and entries whose strings could not be allocated, since free ignores null. The link
// must be read before its node is released.
void freeInfo(hid_device_info* info)
{
    while (info) {
        hid_device_info* next = info->next;
        std::free(info->path);
        std::free(info->serial_number);
        std::free(info->manufacturer_string);
        std::free(info->product_string);
        std::free(info);
        info = next;
    }
}

namespace {

// The handler's way back to the device that received the report. It keeps the device id and
// interface index instead of pointers into the simulator's state, because it is used while the
// mutex is released.
class PortImpl final : public Port {
public:
    PortImpl(DeviceId device, int interfaceIndex, qint64 receivedUs)
        : m_device(device)
        , m_interfaceIndex(interfaceIndex)
        , m_receivedUs(receivedUs)
    {
    }
    DeviceId device() const override { return m_device; }
    int interfaceIndex() const override { return m_interfaceIndex; }
    void sendInput(const QByteArray& report) override
    {
        Simulator::instance().sendInput(m_device, m_interfaceIndex, report);
    }
    qint64 receivedUs() const override { return m_receivedUs; }

private:
    DeviceId m_device;
    int m_interfaceIndex;
    // On the simulator's clock, the moment the device has the whole report. On a timed link this
    // can lie ahead of the moment the handler is called.
    qint64 m_receivedUs;
};

} // namespace

} // namespace HidSim

using HidSim::Clock;
using HidSim::Event;
using HidSim::Fault;
using HidSim::freeInfo;
using HidSim::Simulator;

using SimPrivate = HidSim::Access::Private;

namespace {

SimPrivate* sim()
{
    return HidSim::Access::d();
}

// One interface's entry as hidapi hands it out (calloc'ed, freed by hid_free_enumeration);
// null when out of memory.
hid_device_info* newDeviceInfo(const HidSim::DeviceSpec& spec, int interfaceIndex,
                               const QByteArray& path)
{
    const HidSim::InterfaceSpec& is = spec.interfaces[interfaceIndex];
    // The zeroed memory matters: it leaves `next` null, which ends the list wherever building
    // stops.
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (!info) {
        return nullptr;
    }
    // A string that cannot be allocated leaves its field null; the entry is handed out all the
    // same.
    info->path = copyBytes(path);
    info->vendor_id = spec.vendorId;
    info->product_id = spec.productId;
    info->serial_number = copyWide(spec.serialNumber);
    info->release_number = spec.releaseNumber;
    info->manufacturer_string = copyWide(spec.manufacturer);
    info->product_string = copyWide(spec.product);
    info->usage_page = is.usagePage;
    info->usage = is.usage;
    // A negative number means none was specified, and the position in the list takes its place: -1
    // on the third interface is reported as 2.
    info->interface_number = is.interfaceNumber >= 0 ? is.interfaceNumber : interfaceIndex;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

// Builds the enumeration list; the caller holds the simulator's lock.
hid_device_info* enumerateLocked(SimPrivate* p, unsigned short vendorId, unsigned short productId)
{
    hid_device_info* head = nullptr;
    // Points at the link to be filled next, first `head` and then the last node's `next`, so
    // entries are appended in the order of p->order with no special case for the first.
    hid_device_info** tail = &head;
    for (const HidSim::DeviceId id : p->order) {
        const auto& dev = p->devices.at(id);
        const HidSim::DeviceSpec& spec = dev.spec;
        // A zero ID matches everything, and the two filters work independently: vendor 0 with a
        // product ID finds that product from any vendor.
        if ((vendorId && vendorId != spec.vendorId) || (productId && productId != spec.productId)) {
            continue;
        }
        // Each interface gets an entry of its own, so a device with three interfaces appears three
        // times.
        for (int i = 0; i < spec.interfaces.size(); ++i) {
            const HidSim::InterfaceSpec& is = spec.interfaces[i];
            hid_device_info* info =
                newDeviceInfo(spec, i, is.emptyPath ? QByteArray() : dev.interfaces[i].path);
            // Out of memory: the entries built so far form a complete list and are still returned.
            if (!info) {
                return head;
            }
            *tail = info;
            tail = &info->next;
        }
    }
    return head;
}

int countInfo(const hid_device_info* info)
{
    int n = 0;
    for (; info; info = info->next) {
        ++n;
    }
    return n;
}

} // namespace

extern "C" {

// Sets nothing up that later calls rely on; it reports and records the outcome that initFails
// selects.
int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    HidSim::noteCall("hid_init");
    SimPrivate* p = sim();
    std::lock_guard<std::mutex> guard(p->mutex);
    const int result = p->initFails ? -1 : 0;
    globalError = p->initFails ? L"Failed to initialize" : L"Success";
    p->record(Event::Init, -1, -1, QByteArray(), QByteArray(), result);
    return result;
}

// Closes no handles and frees nothing; handles that are still open must go through hid_close.
int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    HidSim::noteCall("hid_exit");
    SimPrivate* p = sim();
    std::lock_guard<std::mutex> guard(p->mutex);
    p->record(Event::Exit, -1, -1, QByteArray(), QByteArray(), 0);
    return 0;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id)
{
    HidSim::noteCall("hid_enumerate");
    SimPrivate* p = sim();
    std::lock_guard<std::mutex> guard(p->mutex);
    // The list is built and counted under one lock, so the recorded count matches what the caller
    // receives.
    hid_device_info* list = enumerateLocked(p, vendor_id, product_id);
    p->record(Event::Enumerate, -1, -1, QByteArray(), QByteArray(), countInfo(list));
    if (!list) {
        globalError = (vendor_id == 0 && product_id == 0)
            ? L"No HID devices found in the system."
            : L"No HID devices with requested VID/PID found in the system.";
    } else {
        globalError = L"Success";
    }
    // The caller owns this list. It consists of copies, so plugging or unplugging devices later
    // does not affect it.
    return list;
}

// Needs no lock, as the list shares no memory with the simulator's state.
void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs)
{
    HidSim::noteCall("hid_free_enumeration");
    freeInfo(devs);
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path)
{
    HidSim::noteCall("hid_open_path");
    SimPrivate* p = sim();
    std::unique_lock<std::mutex> guard(p->mutex);
    const QByteArray wanted(path ? path : "");
    HidSim::DeviceId device = -1;
    int index = -1;
    // Keeps a null or empty path from matching an interface whose stored path is empty.
    if (!wanted.isEmpty()) {
        for (const HidSim::DeviceId id : p->order) {
            const auto& dev = p->devices.at(id);
            for (int i = 0; i < dev.interfaces.size(); ++i) {
                if (dev.interfaces[i].path == wanted) {
                    device = id;
                    index = i;
                }
            }
        }
    }
    if (device < 0) {
        globalError = L"Failed to open a device with path: no such device";
        p->record(Event::OpenFailed, -1, -1, wanted, QByteArray(), -1);
        return nullptr;
    }
    // Plays a device that was listed but is gone by the time it is opened, so the caller sees the
    // same error as for an unknown path. It is checked before OpenFails and returns, which leaves
    // a pending OpenFails untouched by this call.
    if (p->takeFault(device, index, Fault::VanishOnOpen)) {
        p->unplugLocked(device);
        ++p->devices[device].token;
        globalError = L"Failed to open a device with path: no such device";
        p->record(Event::OpenFailed, device, index, wanted, QByteArray(), -1);
        return nullptr;
    }
    if (p->takeFault(device, index, Fault::OpenFails)) {
        globalError = L"Failed to open a device with path: permission denied";
        p->record(Event::OpenFailed, device, index, wanted, QByteArray(), -1);
        return nullptr;
    }
    // Nothing refuses a second handle on the same interface; each one has its own queue and error.
    // The handle belongs to the caller until hid_close, which takes it out of p->handles before
    // deleting it.
    auto* h = new hid_device_;
    h->device = device;
    h->interfaceIndex = index;
    h->path = wanted;
    p->handles.insert(h);
    globalError = L"Success";
    p->record(Event::Open, device, index, wanted, QByteArray(), 0);
    return h;
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id,
                                                 unsigned short product_id,
                                                 const wchar_t* serial_number)
{
    HidSim::noteCall("hid_open");
    QByteArray path;
    {
        // This scope ends the lock before hid_open_path takes the same mutex, which is not
        // recursive. The device may disappear in between, and hid_open_path then fails as for any
        // unknown path.
        SimPrivate* p = sim();
        std::lock_guard<std::mutex> guard(p->mutex);
        hid_device_info* list = enumerateLocked(p, vendor_id, product_id);
        p->record(Event::Enumerate, -1, -1, QByteArray(), QByteArray(), countInfo(list));
        for (hid_device_info* info = list; info; info = info->next) {
            // Without a serial number the first entry is taken. A device whose serial number is
            // null never matches a given one, not even an empty string.
            if (!serial_number
                || (info->serial_number && std::wcscmp(serial_number, info->serial_number) == 0)) {
                // Copied because freeInfo releases the entry's own string before the path is used.
                path = QByteArray(info->path);
                break;
            }
        }
        freeInfo(list);
        // Covers both no matching entry and a matching interface that is listed with an empty
        // path.
        if (path.isEmpty()) {
            globalError = L"Device with requested VID/PID/(SerialNumber) not found";
            return nullptr;
        }
    }
    return hid_open_path(path.constData());
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev)
{
    HidSim::noteCall("hid_close");
    if (!dev) {
        return;
    }
    SimPrivate* p = sim();
    {
        std::lock_guard<std::mutex> guard(p->mutex);
        // Removed under the lock and deleted after it, so code that goes through p->handles cannot
        // reach a freed handle. No other call may still be using `dev`: a read waiting on it would
        // touch freed memory when it woke.
        p->handles.erase(dev);
        p->record(Event::Close, dev->device, dev->interfaceIndex, dev->path, QByteArray(), 0);
        p->changed.notify_all();
    }
    // The entry given out by hid_get_device_info belongs to the handle, so that pointer ends here
    // too.
    freeInfo(dev->info);
    delete dev;
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    HidSim::noteCall("hid_write");
    if (!dev) {
        return -1;
    }
    SimPrivate* p = sim();
    std::unique_lock<std::mutex> guard(p->mutex);
    // Copied ahead of the checks so that refused writes are recorded with the bytes they were
    // given.
    const QByteArray given = data ? QByteArray(reinterpret_cast<const char*>(data), int(length))
                                  : QByteArray();
    const HidSim::InterfaceSpec* is = p->interfaceOf(dev);
    if (!is) {
        dev->error = L"Device disconnected";
        p->record(Event::Write, dev->device, dev->interfaceIndex, dev->path, given, -1);
        return -1;
    }
    if (!data || length < kMinWriteLength || length > kMaxWriteLength) {
        dev->error = L"Invalid argument";
        p->record(Event::Write, dev->device, dev->interfaceIndex, dev->path, given, -1);
        return -1;
    }
    if (p->takeFault(dev->device, dev->interfaceIndex, Fault::WriteFails)) {
        dev->error = L"Broken pipe";
        p->record(Event::Write, dev->device, dev->interfaceIndex, dev->path, given, -1);
        return -1;
    }
    QByteArray delivered = given;
    int shortLength = 0;
    // The device receives only the shortened report and the caller gets the shorter count: 65
    // bytes with a short length of 10 deliver 10 and return 10. A negative length counts as 0, in
    // which case the handler is not called.
    if (p->takeFault(dev->device, dev->interfaceIndex, Fault::ShortWrite, &shortLength)) {
        delivered = given.left(std::max(shortLength, 0));
    }
    const int interval = is->link.outIntervalUs;
    // Stays -1 on a link without an interval, where the report arrives at once and the event keeps
    // the time it was recorded with.
    qint64 acceptedUs = -1;
    qint64 receivedUs = p->nowUs();
    if (interval > 0) {
        auto& iface = p->devices.at(dev->device).interfaces[dev->interfaceIndex];
        // The leading 0 in place of a missing report ID does not cross the wire.
        const int wire = delivered.size() - (!delivered.isEmpty() && delivered.at(0) == 0 ? 1 : 0);
        // Synchronous, as hidraw's write is: the first frame free of the last report that has not
        // begun before this call. The frames a late caller missed went by unused.
        const qint64 slot = std::max(iface.nextOutUs, HidSim::frameAtOrAfter(p->nowUs(), interval));
        // Booked before the wait below, which releases the mutex, so a second writer starts from
        // the moved time instead of claiming the same slot. If the next frame is at 5000 and the
        // link is taken until 7000, the slot is 7000; if it was free from 3000, the slot is 5000.
        iface.nextOutUs = slot + HidSim::linkTimeUs(wire, interval);
        acceptedUs = slot;
        // The report has crossed completely only here, although the call itself waits just until
        // the slot begins.
        receivedUs = iface.nextOutUs;
        // Wakes early only when the device goes away.
        p->changed.wait_until(guard, p->start + std::chrono::microseconds(slot),
                              [&] { return dev->gone; });
        is = p->interfaceOf(dev);
        // Looked up again because the device may have gone while the wait had the mutex released.
        if (!is) {
            dev->error = L"Device disconnected";
            p->record(Event::Write, dev->device, dev->interfaceIndex, dev->path, given, -1);
            return -1;
        }
    }
    const int result = delivered.size();
    p->record(Event::Write, dev->device, dev->interfaceIndex, dev->path, delivered, result);
    // With a recordLimit of 0 there may be no event to correct, so events.back() is left alone.
    if (acceptedUs >= 0 && p->recordLimit > 0) {
        // The time the link took the report, which the wake-up above may trail.
        p->events.back().timeUs = acceptedUs;
    }
    // Copied out while the lock is held, because `is` points into state that may change once it is
    // released.
    const HidSim::WriteHandler handler = is->onWrite;
    const HidSim::DeviceId device = dev->device;
    const int index = dev->interfaceIndex;
    dev->error = L"Success";
    // The handler must run unlocked: a hidapi call made from inside it would lock this same mutex
    // again.
    guard.unlock();
    if (handler && result > 0) {
        HidSim::PortImpl port(device, index, receivedUs);
        handler(port, delivered);
    }
    // The count includes the leading report ID byte, so a 64-byte report sent behind a 0 returns
    // 65.
    return result;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data,
                                                 size_t length, int milliseconds)
{
    HidSim::noteCall("hid_read_timeout");
    if (!dev) {
        return -1;
    }
    SimPrivate* p = sim();
    std::unique_lock<std::mutex> guard(p->mutex);
    const auto fail = [&](const wchar_t* why) {
        dev->error = why;
        p->record(Event::ReadFailed, dev->device, dev->interfaceIndex, dev->path, QByteArray(), -1);
        return -1;
    };
    // Running out of time is not an error in hidapi: the result is 0, where a failure gives -1.
    const auto timeout = [&] {
        dev->error = L"Success";
        p->record(Event::ReadTimeout, dev->device, dev->interfaceIndex, dev->path, QByteArray(), 0);
        return 0;
    };
    if (!p->interfaceOf(dev)) {
        return fail(L"Device disconnected");
    }
    if (!data) {
        return fail(L"Invalid argument");
    }
    const bool blockForever = milliseconds < 0;
    // Fixed once, so wake-ups meant for others do not lengthen the wait. A timeout of 0 makes the
    // deadline now, which turns the call into a poll.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));

    // Sits out the full timeout even when reports are queued, and leaves them in the queue for the
    // next read. A call that blocks forever comes back only when the device goes away, and then
    // with an error.
    if (p->takeFault(dev->device, dev->interfaceIndex, Fault::ReadTimeout)) {
        if (blockForever) {
            p->changed.wait(guard, [&] { return dev->gone; });
        } else {
            p->changed.wait_until(guard, deadline, [&] { return dev->gone; });
        }
        return dev->gone ? fail(L"Device disconnected") : timeout();
    }

    // The condition variable is shared by all handles and events, so a wake-up proves nothing and
    // everything is checked afresh on each round.
    for (;;) {
        // Tested before the queue: reports still waiting when the device goes away are not
        // delivered.
        if (dev->gone) {
            return fail(L"Device disconnected");
        }
        const qint64 now = p->nowUs();
        // A queued report stays invisible until its due time, even to a poll. Only the front is
        // examined, so a later report cannot overtake it.
        if (!dev->queue.empty() && dev->queue.front().atUs <= now) {
            QByteArray report = dev->queue.front().data;
            dev->queue.pop_front();
            int cut = 0;
            // Changes the length in either direction: for a 64-byte report, 10 keeps the first 10
            // bytes and 70 appends six zeros.
            if (p->takeFault(dev->device, dev->interfaceIndex, Fault::ReadLength, &cut)) {
                cut = std::max(cut, 0);
                report = report.left(cut);
                if (report.size() < cut) {
                    report.append(QByteArray(cut - report.size(), '\0'));
                }
            }
            // What does not fit the caller's buffer is lost, as the report has already left the
            // queue: reading 64 bytes into 8 drops the other 56.
            const int n = int(std::min(size_t(report.size()), length));
            std::memcpy(data, report.constData(), size_t(n));
            dev->error = L"Success";
            p->record(Event::Read, dev->device, dev->interfaceIndex, dev->path, report.left(n), n);
            return n;
        }
        // Comes after the queue check, so a poll still gets a report that is already due.
        if (!blockForever && Clock::now() >= deadline) {
            return timeout();
        }
        // Sleeps until the deadline or the front report's due time, whichever is earlier: with 100
        // ms left and a report due in 30 ms, it wakes after 30.
        auto until = blockForever ? Clock::time_point::max() : deadline;
        if (!dev->queue.empty()) {
            until = std::min(until, p->start + std::chrono::microseconds(dev->queue.front().atUs));
        }
        // The maximum time stands for no limit. It goes to the plain wait because converting such
        // a value inside wait_until can overflow.
        if (until == Clock::time_point::max()) {
            p->changed.wait(guard);
        } else {
            p->changed.wait_until(guard, until);
        }
    }
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    HidSim::noteCall("hid_read");
    bool nonBlocking = false;
    if (dev) {
        // Held only to read the flag, since hid_read_timeout locks the mutex itself. A null handle
        // is passed on and gives -1 there.
        std::lock_guard<std::mutex> guard(sim()->mutex);
        nonBlocking = dev->nonBlocking;
    }
    return hid_read_timeout(dev, data, length, nonBlocking ? 0 : -1);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
{
    HidSim::noteCall("hid_set_nonblocking");
    if (!dev) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(sim()->mutex);
    // Read once at the start of hid_read: a read already waiting goes on waiting, and
    // hid_read_timeout takes no notice of it.
    dev->nonBlocking = nonblock != 0;
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device* dev, const unsigned char* data,
                                                        size_t length)
{
    HidSim::noteCall("hid_send_feature_report");
    if (!dev) {
        return -1;
    }
    SimPrivate* p = sim();
    std::lock_guard<std::mutex> guard(p->mutex);
    const QByteArray given = data ? QByteArray(reinterpret_cast<const char*>(data), int(length))
                                  : QByteArray();
    // No handler is involved: an accepted report is only recorded, and its full length is
    // returned. One byte, the report ID alone, is enough here, unlike in hid_write.
    int result = int(length);
    if (!p->interfaceOf(dev) || !data || length < 1 || length > kMaxWriteLength) {
        dev->error = L"Device disconnected or invalid argument";
        result = -1;
    }
    p->record(Event::SendFeature, dev->device, dev->interfaceIndex, dev->path, given, result);
    return result;
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char* data,
                                                       size_t length)
{
    HidSim::noteCall("hid_get_feature_report");
    if (!dev) {
        return -1;
    }
    SimPrivate* p = sim();
    std::unique_lock<std::mutex> guard(p->mutex);
    const HidSim::InterfaceSpec* is = p->interfaceOf(dev);
    if (!is || !data || length < 1) {
        dev->error = L"Device disconnected or invalid argument";
        p->record(Event::GetFeature, dev->device, dev->interfaceIndex, dev->path, QByteArray(), -1);
        return -1;
    }
    const HidSim::FeatureHandler handler = is->onGetFeature;
    const HidSim::DeviceId device = dev->device;
    const int index = dev->interfaceIndex;
    // The buffer serves both ways: what the caller put in it, starting with the report ID, is
    // copied for the handler before the answer overwrites it.
    const QByteArray request(reinterpret_cast<const char*>(data),
                             int(std::min(length, kMaxWriteLength)));
    // Released for the handler for the same reason as in hid_write.
    guard.unlock();
    QByteArray answer;
    if (handler) {
        HidSim::PortImpl port(device, index, p->nowUs());
        answer = handler(port, request);
    }
    guard.lock();
    int result = -1;
    // The device is checked again, as it may have gone while the handler ran. An interface without
    // a handler and a handler that returns nothing both end as a broken pipe.
    if (!answer.isEmpty() && p->interfaceOf(dev)) {
        // An answer longer than the buffer is cut to fit, and the event records only the bytes the
        // caller received.
        result = int(std::min(size_t(answer.size()), length));
        std::memcpy(data, answer.constData(), size_t(result));
        dev->error = L"Success";
    } else {
        dev->error = L"Broken pipe";
    }
    p->record(Event::GetFeature, device, index, dev->path, answer.left(std::max(result, 0)),
              result);
    return result;
}

// Fails whatever it is given and leaves the buffer as it was; a null handle only means there is
// nowhere to keep the error.
int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device* dev, unsigned char*, size_t)
{
    HidSim::noteCall("hid_get_input_report");
    if (dev) {
        std::lock_guard<std::mutex> guard(sim()->mutex);
        dev->error = L"hid_get_input_report: not supported by the simulated devices";
    }
    return -1;
}

} // extern "C"

namespace {

enum class StringKind { Manufacturer, Product, Serial };

// Shared by the three string getters. A string the device lacks arrives as an empty one with
// result 0, whereas hid_get_device_info shows it as null.
int deviceString(hid_device* dev, StringKind kind, wchar_t* string, size_t maxlen)
{
    if (!dev) {
        return -1;
    }
    SimPrivate* p = sim();
    std::lock_guard<std::mutex> guard(p->mutex);
    if (!p->interfaceOf(dev)) {
        dev->error = L"Device disconnected";
        return -1;
    }
    // The reference points into guarded state, so the text is copied to the caller before the lock
    // is released.
    const HidSim::DeviceSpec& spec = p->devices.at(dev->device).spec;
    const QString& text = kind == StringKind::Manufacturer ? spec.manufacturer
        : kind == StringKind::Product                      ? spec.product
                                                           : spec.serialNumber;
    return copyString(text, string, maxlen);
}

} // namespace

extern "C" {

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    HidSim::noteCall("hid_get_manufacturer_string");
    return deviceString(dev, StringKind::Manufacturer, string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    HidSim::noteCall("hid_get_product_string");
    return deviceString(dev, StringKind::Product, string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string,
                                                     size_t maxlen)
{
    HidSim::noteCall("hid_get_serial_number_string");
    return deviceString(dev, StringKind::Serial, string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t)
{
    HidSim::noteCall("hid_get_indexed_string");
    if (dev) {
        std::lock_guard<std::mutex> guard(sim()->mutex);
        dev->error = L"hid_get_indexed_string: not supported by hidraw";
    }
    return -1;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_get_device_info(hid_device* dev)
{
    HidSim::noteCall("hid_get_device_info");
    if (!dev) {
        return nullptr;
    }
    SimPrivate* p = sim();
    std::lock_guard<std::mutex> guard(p->mutex);
    // Built on first use and kept with the handle, so repeated calls return the same pointer. The
    // caller must not free it.
    if (!dev->info) {
        // Looks the device up directly instead of through interfaceOf, so the answer depends on
        // the device's entry and not on the handle still being connected.
        auto it = p->devices.find(dev->device);
        if (it == p->devices.end() || dev->interfaceIndex >= it->second.spec.interfaces.size()) {
            return nullptr;
        }
        const HidSim::DeviceSpec& spec = it->second.spec;
        // A single entry with no successor, carrying the path the handle was opened with. If
        // memory runs out it stays null, and the next call tries again.
        dev->info = newDeviceInfo(spec, dev->interfaceIndex, dev->path);
    }
    return dev->info;
}

HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev)
{
    HidSim::noteCall("hid_error");
    if (!dev) {
        return globalError.c_str();
    }
    std::lock_guard<std::mutex> guard(sim()->mutex);
    // The lock covers only fetching the pointer. The text lives in the handle, so it holds until
    // another call on this handle sets a new error or closes it.
    return dev->error.c_str();
}

HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void)
{
    HidSim::noteCall("hid_version");
    // Static, so the returned pointer stays valid; the numbers are those of the hidapi header this
    // is compiled with.
    static const hid_api_version version{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR,
                                         HID_API_VERSION_PATCH};
    return &version;
}

HID_API_EXPORT const char* HID_API_CALL hid_version_str(void)
{
    HidSim::noteCall("hid_version_str");
    return HID_API_VERSION_STR;
}

} // extern "C"
