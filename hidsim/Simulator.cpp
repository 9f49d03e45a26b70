/*
 * Keeps simulated devices, their open handles and a queue of timed work behind one mutex. The
 * public methods that touch this state lock it, while the Private helpers that plug, unplug,
 * record and take faults expect the caller to hold it already. A scheduler thread runs due tasks
 * with the mutex released, so a task may call the public methods. Listeners are called with it
 * held, so they must not call methods that lock it. A device keeps its entry after an unplug, and
 * a token in it tells a delayed comeback whether it is still wanted.
 */
#include "hidsim/SimulatorPrivate.h"

#include <algorithm>

// The simulator's control side: plugging, unplugging and re-enumerating devices, faults, the
// scheduler and the record of traffic. The hidapi functions over the same state are in
// HidApiSim.cpp.

namespace HidSim {

qint64 Simulator::Private::nowUs() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

void Simulator::Private::record(Event::Type type, DeviceId device, int interfaceIndex,
                                const QByteArray& path, const QByteArray& data, int result)
{
    Event e;
    e.type = type;
    e.device = device;
    e.interfaceIndex = interfaceIndex;
    e.path = path;
    e.data = data;
    e.result = result;
    e.timeUs = nowUs();
    e.thread = std::this_thread::get_id();
    if (recordLimit <= 0) {
        return;
    }
    while (int(events.size()) >= recordLimit) {
        events.pop_front();
    }
    events.push_back(std::move(e));
}

// Needs the lock held, which keeps the listener map still during the loop. One call goes out per
// interface and listener: a device with 3 interfaces and 2 listeners makes 6 calls.
void Simulator::Private::announce(int interfaces)
{
    if (notificationsLost) {
        return;
    }
    for (int i = 0; i < interfaces; ++i) {
        for (const auto& entry : listeners) {
            entry.second();
        }
    }
}

namespace {

// The watched thread and its calls: apart from the simulator's lock, which a hid_* call may
// already hold when it is noted.
struct WatchedThread {
    std::atomic<bool> active{false};
    std::mutex mutex;
    std::thread::id thread;
    QStringList calls;
};

WatchedThread& watchedThread()
{
    static WatchedThread watched;
    return watched;
}

} // namespace

void noteCall(const char* function)
{
    WatchedThread& watched = watchedThread();
    if (!watched.active.load(std::memory_order_relaxed)) {
        return;
    }
    const std::lock_guard<std::mutex> guard(watched.mutex);
    if (watched.thread == std::this_thread::get_id()) {
        watched.calls.append(QString::fromLatin1(function));
    }
}

// Faults are tried in the order they were added. A positive count is used up one call at a time, a
// negative one does not run down, and a spent fault stays in the list at 0 and is passed over.
// With counts 2 and then 1 of the same kind, three calls succeed and the fourth returns false.
bool Simulator::Private::takeFault(DeviceId device, int interfaceIndex, Fault::Kind kind,
                                   int* value)
{
    auto it = faults.find({device, interfaceIndex});
    if (it == faults.end()) {
        return false;
    }
    for (Fault& f : it->second) {
        if (f.kind == kind && f.count != 0) {
            if (f.count > 0) {
                --f.count;
            }
            if (value) {
                *value = f.value;
            }
            return true;
        }
    }
    return false;
}

// The caller makes sure the device is not plugged, or its id would stand in order twice. An
// existing entry is reused, so its token survives, while the interfaces are built afresh, one per
// interface in the spec.
void Simulator::Private::plugLocked(DeviceId id, const DeviceSpec& spec, int position)
{
    Device& dev = devices[id];
    dev.spec = spec;
    dev.plugged = true;
    dev.interfaces.clear();
    // A link starts when the device comes: its frames count from then.
    const qint64 now = nowUs();
    for (const InterfaceSpec& is : spec.interfaces) {
        Interface iface;
        const int interval = is.link.outIntervalUs;
        // Output starts on a frame boundary: with now at 1300 and an interval of 1000, the first
        // frame is at 2000. Input needs no rounding here because sendInput() rounds each report.
        iface.nextOutUs = interval > 0 ? frameAtOrAfter(now, interval) : now;
        iface.nextInUs = now;
        iface.path = is.path.isEmpty() ? QByteArray("sim/hidraw") + QByteArray::number(nextPath++)
                                       : is.path;
        dev.interfaces.append(iface);
    }
    if (position < 0 || position > order.size()) {
        order.append(id);
    } else {
        order.insert(position, id);
    }
    record(Event::Plug, id, -1, QByteArray(), QByteArray(), 0);
    announce(dev.interfaces.size());
}

// Leaves the entry with its spec in place for spec() and a later comeback. Open handles are only
// marked gone, not freed, and notifying changed wakes those who wait on them. An unknown or
// already unplugged device gives false, with nothing recorded or announced.
bool Simulator::Private::unplugLocked(DeviceId id)
{
    auto it = devices.find(id);
    if (it == devices.end() || !it->second.plugged) {
        return false;
    }
    it->second.plugged = false;
    order.removeAll(id);
    for (hid_device* h : handles) {
        if (h->device == id && !h->gone) {
            h->gone = true;
            h->error = L"Device disconnected";
        }
    }
    record(Event::Unplug, id, -1, QByteArray(), QByteArray(), 0);
    announce(it->second.interfaces.size());
    changed.notify_all();
    return true;
}

// A gone handle gives null even after its device is plugged again under the same id. The pointer
// leads into the device's spec, so use it only while the lock is held.
const InterfaceSpec* Simulator::Private::interfaceOf(const hid_device* h) const
{
    if (h->gone) {
        return nullptr;
    }
    auto it = devices.find(h->device);
    if (it == devices.end() || !it->second.plugged
        || h->interfaceIndex >= it->second.spec.interfaces.size()) {
        return nullptr;
    }
    return &it->second.spec.interfaces[h->interfaceIndex];
}

// Work is keyed by due time, and equal times keep the order they were added in. After each wait
// the loop starts over, because an earlier item, a reset or the stop may have come meanwhile. Work
// still queued at the stop is not run.
void Simulator::Private::runScheduler()
{
    std::unique_lock<std::mutex> guard(mutex);
    while (!stopping) {
        if (work.empty()) {
            scheduled.wait(guard);
            continue;
        }
        const auto first = work.begin();
        const qint64 due = first->first;
        if (due > nowUs()) {
            scheduled.wait_until(guard, start + std::chrono::microseconds(due));
            continue;
        }
        const quint64 itemEpoch = first->second.first;
        std::function<void()> task = std::move(first->second.second);
        work.erase(first);
        if (itemEpoch != epoch) {
            continue;
        }
        guard.unlock();
        task();
        guard.lock();
    }
}

Simulator& Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

Simulator::Simulator()
    : d(new Private)
{
    d->scheduler = std::thread([this] { d->runScheduler(); });
}

// The flag is set under the lock so that the scheduler cannot miss it between its check and its
// wait. The join lets a running task finish before the state it uses is deleted.
Simulator::~Simulator()
{
    {
        std::lock_guard<std::mutex> guard(d->mutex);
        d->stopping = true;
        d->scheduled.notify_all();
    }
    d->scheduler.join();
    for (hid_device* h : d->handles) {
        freeInfo(h->info);
        delete h;
    }
    delete d;
}

void Simulator::reset()
{
    std::lock_guard<std::mutex> guard(d->mutex);
    for (const DeviceId id : QVector<DeviceId>(d->order)) {
        d->unplugLocked(id);
    }
    // Clearing the work does not stop a comeback that the scheduler has already taken out and that
    // waits for the lock; the new token makes it return without plugging.
    for (auto& entry : d->devices) {
        ++entry.second.token;
    }
    d->faults.clear();
    d->work.clear();
    ++d->epoch;
    d->events.clear();
    d->initFails = false;
    d->notificationsAvailable = true;
    d->notificationsLost = false;
    d->scheduled.notify_all();
}

DeviceId Simulator::plug(const DeviceSpec& spec, int position)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const DeviceId id = d->nextId++;
    d->plugLocked(id, spec, position);
    return id;
}

bool Simulator::replug(DeviceId device, const DeviceSpec& spec, int position)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    auto it = d->devices.find(device);
    if (it == d->devices.end() || it->second.plugged) {
        return false;
    }
    ++it->second.token;
    d->plugLocked(device, spec, position);
    return true;
}

// The token moves on even when the device is already away, so an unplug during a re-enumeration
// cancels the comeback; the result is then false.
bool Simulator::unplug(DeviceId device)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    auto it = d->devices.find(device);
    if (it != d->devices.end()) {
        ++it->second.token;
    }
    return d->unplugLocked(device);
}

// Unplugs at once and plugs next after delayMs, at the end of the order; a negative delay leaves
// the device away. If a second call raises the token from 1 to 2 before the first comeback is due,
// the task holding 1 finds the mismatch and does nothing. The lock is released before schedule(),
// which takes it itself.
void Simulator::reenumerate(DeviceId device, const DeviceSpec& next, int delayMs)
{
    quint64 token = 0;
    {
        std::lock_guard<std::mutex> guard(d->mutex);
        auto it = d->devices.find(device);
        if (it == d->devices.end()) {
            return;
        }
        d->unplugLocked(device);
        token = ++it->second.token;
    }
    if (delayMs < 0) {
        return;
    }
    schedule(delayMs, [this, device, next, token] {
        std::lock_guard<std::mutex> guard(d->mutex);
        auto it = d->devices.find(device);
        if (it == d->devices.end() || it->second.plugged || it->second.token != token) {
            return;
        }
        d->plugLocked(device, next, -1);
    });
}

bool Simulator::isPlugged(DeviceId device) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    auto it = d->devices.find(device);
    return it != d->devices.end() && it->second.plugged;
}

DeviceSpec Simulator::spec(DeviceId device) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    auto it = d->devices.find(device);
    return it == d->devices.end() ? DeviceSpec() : it->second.spec;
}

QVector<DeviceId> Simulator::devices() const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    // A copy of its own: with a shared one, only Qt's reference count would order the caller's
    // reads after the lock before a later plug's change in place, and it does not.
    return QVector<DeviceId>(d->order.begin(), d->order.end());
}

QByteArray Simulator::path(DeviceId device, int interfaceIndex) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    auto it = d->devices.find(device);
    if (it == d->devices.end() || !it->second.plugged || interfaceIndex < 0
        || interfaceIndex >= it->second.interfaces.size()) {
        return QByteArray();
    }
    return it->second.interfaces[interfaceIndex].path;
}

void Simulator::sendInput(DeviceId device, int interfaceIndex, const QByteArray& report,
                          qint64 readyUs)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    auto it = d->devices.find(device);
    if (it == d->devices.end() || !it->second.plugged || interfaceIndex < 0
        || interfaceIndex >= it->second.interfaces.size()) {
        return;
    }
    Private::Interface& iface = it->second.interfaces[interfaceIndex];
    const int interval = it->second.spec.interfaces[interfaceIndex].link.inIntervalUs;
    // The first free frame after the device has the report ready; a longer one takes more frames.
    const qint64 ready = std::max(readyUs, d->nowUs());
    // With an interval of 1000, a report ready at 2300 gets frame 3000, or 5000 if earlier reports
    // fill the link until then. If it takes two packets, the next report can start 2000 later. The
    // frames are used up even when no handle is open. An interval of 0 means no pacing.
    const qint64 at = std::max(frameAtOrAfter(ready, interval), iface.nextInUs);
    if (interval > 0) {
        iface.nextInUs = at + linkTimeUs(report.size(), interval);
    }
    for (hid_device* h : d->handles) {
        if (h->device != device || h->interfaceIndex != interfaceIndex || h->gone) {
            continue;
        }
        // A full queue loses the new report and keeps the old ones; other handles still get
        // theirs.
        if (h->queue.size() >= size_t(kHostQueueLength)) {
            d->record(Event::InputDropped, device, interfaceIndex, h->path, report, 0);
            continue;
        }
        h->queue.push_back({at, report});
    }
    d->changed.notify_all();
}

void Simulator::schedule(int delayMs, std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const qint64 due = d->nowUs() + qint64(std::max(delayMs, 0)) * 1000;
    d->work.emplace(due, std::make_pair(d->epoch, std::move(work)));
    d->scheduled.notify_all();
}

void Simulator::scheduleAt(qint64 atUs, std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->work.emplace(atUs, std::make_pair(d->epoch, std::move(work)));
    d->scheduled.notify_all();
}

qint64 Simulator::nowUs() const
{
    return d->nowUs();
}

int Simulator::addNotificationListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    if (!d->notificationsAvailable) {
        return -1;
    }
    d->listeners.emplace(d->nextListener, std::move(listener));
    return d->nextListener++;
}

// Waits for the lock that listeners run under, so none is still running on return; a listener must
// not remove itself from within its call.
void Simulator::removeNotificationListener(int token)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->listeners.erase(token);
}

// Affects new subscriptions only: listeners already added are still told.
void Simulator::setNotificationsAvailable(bool available)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->notificationsAvailable = available;
}

void Simulator::setNotificationsLost(bool lost)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->notificationsLost = lost;
}

void Simulator::watchThread(std::thread::id thread)
{
    WatchedThread& watched = watchedThread();
    const std::lock_guard<std::mutex> guard(watched.mutex);
    watched.thread = thread;
    watched.calls.clear();
    watched.active = thread != std::thread::id();
}

QStringList Simulator::callsFromWatchedThread() const
{
    WatchedThread& watched = watchedThread();
    const std::lock_guard<std::mutex> guard(watched.mutex);
    return watched.calls;
}

// 0 or less empties the record and turns it off; a smaller limit drops the oldest events at once.
void Simulator::setRecordLimit(int events)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->recordLimit = std::max(events, 0);
    while (int(d->events.size()) > d->recordLimit) {
        d->events.pop_front();
    }
}

void Simulator::addFault(DeviceId device, int interfaceIndex, const Fault& fault)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->faults[{device, interfaceIndex}].push_back(fault);
}

void Simulator::setInitFails(bool fails)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->initFails = fails;
}

QVector<Event> Simulator::events() const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    return QVector<Event>(d->events.begin(), d->events.end());
}

// A negative device or interfaceIndex matches everything. Plug and unplug events carry index -1,
// so asking for interface 0 does not find them.
QVector<Event> Simulator::events(Event::Type type, DeviceId device, int interfaceIndex) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    QVector<Event> out;
    for (const Event& e : d->events) {
        if (e.type == type && (device < 0 || e.device == device)
            && (interfaceIndex < 0 || e.interfaceIndex == interfaceIndex)) {
            out.append(e);
        }
    }
    return out;
}

int Simulator::count(Event::Type type, DeviceId device, int interfaceIndex) const
{
    return events(type, device, interfaceIndex).size();
}

void Simulator::clearEvents()
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->events.clear();
}

} // namespace HidSim
