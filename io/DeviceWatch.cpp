/*
 * Keeps a device list up to date on one thread and hands out copies. run() waits on the monitor,
 * decides whether a wake, a notification or a timeout calls for an enumeration, and passes the
 * result to publish(), which calls the listeners and then stores the list under a new generation
 * number. One mutex guards the list and the flags, another the listeners. The thread reads the
 * timing without a lock, so it is fixed once start() has run.
 */
#include "io/DeviceWatch.h"

#include "io/DeviceMonitor.h"
#include "io/IoLogging.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Io {

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down and never negative: 0.9 ms left gives 0, which ends the
// collecting loop in run().
int msUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

DeviceWatch::DeviceWatch(Enumerate enumerate, const Timing& timing)
    : m_enumerate(std::move(enumerate))
    , m_timing(timing)
    , m_monitor(std::make_unique<DeviceMonitor>())
{
}

// The flag is set before the wake, so the thread finds it when its wait() returns.
DeviceWatch::~DeviceWatch()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
    }
    m_monitor->wake();
    if (m_thread.joinable())
        m_thread.join();
}

int DeviceWatch::addListener(Listener listener)
{
    const std::lock_guard<std::mutex> guard(m_listenerMutex);
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

// Must not be called from a listener, whose thread already holds this mutex.
void DeviceWatch::removeListener(int token)
{
    const std::lock_guard<std::mutex> guard(m_listenerMutex);
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [token](const auto& entry) { return entry.first == token; }),
                      m_listeners.end());
}

void DeviceWatch::setTiming(const Timing& timing)
{
    if (!m_thread.joinable())
        m_timing = timing;
}

void DeviceWatch::start()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] { run(); });
    std::unique_lock<std::mutex> guard(m_mutex);
    m_published.wait(guard, [this] { return m_generation > 0; });
}

IoDeviceInfoList DeviceWatch::current() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_list;
}

quint64 DeviceWatch::generation() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_generation;
}

// Returns at once when a later generation is there: seen 3 with 4 published gives 4. After a
// timeout the result is not above seen.
quint64 DeviceWatch::waitForGeneration(quint64 seen, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_mutex);
    m_published.wait_for(guard, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                         [&] { return m_generation > seen || m_stopping; });
    return m_generation;
}

bool DeviceWatch::isNotified() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_notified;
}

void DeviceWatch::refresh()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_refreshWanted = true;
    }
    m_monitor->wake();
}

// Listeners run before the list is stored, so current() called from one still gives the previous
// list, and whoever sees the new generation knows they have finished with it. m_mutex is not held
// meanwhile, so such a call does not block itself.
void DeviceWatch::publish(IoDeviceInfoList list)
{
    {
        const std::lock_guard<std::mutex> guard(m_listenerMutex);
        for (const auto& entry : m_listeners)
            entry.second(list);
    }
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_list = std::move(list);
        ++m_generation;
        m_notified = m_monitor->isActive();
    }
    m_published.notify_all();
}

void DeviceWatch::run()
{
    m_monitor->start();
    // Taken before each enumeration, so that a change during it shows at the next look.
    quint64 seen = m_monitor->fingerprint();
    publish(m_enumerate());
    bool polling = false;
    for (;;) {
        // Counted from the last enumeration: a notification resets the safety interval.
        const bool notified = m_monitor->isActive();
        if (!notified && !polling) {
            qCWarning(lcIo).noquote()
                << QStringLiteral("no notifications of device changes: looking for changes "
                                  "every %1 ms")
                       .arg(m_timing.pollMs);
        } else if (notified && polling) {
            qCDebug(lcIo) << "notifications of device changes are back";
        }
        polling = !notified;
        const int interval = notified ? m_timing.safetyMs : m_timing.pollMs;
        DeviceMonitor::Wait woke = m_monitor->wait(interval);
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            if (m_stopping)
                return;
            // The flag set by refresh() tells its wake from others; it then takes the same path as
            // a notification.
            if (woke == DeviceMonitor::Wait::Woken && m_refreshWanted)
                woke = DeviceMonitor::Wait::Changed;
            m_refreshWanted = false;
        }
        if (woke == DeviceMonitor::Wait::Woken)
            continue;
        if (woke == DeviceMonitor::Wait::TimedOut) {
            // The safety look, or a poll: enumerating costs far more than the summary.
            const quint64 now = m_monitor->fingerprint();
            // A summary of 0 cannot rule out a change, so the enumeration goes ahead.
            if (now != 0 && now == seen)
                continue;
        }
        if (woke == DeviceMonitor::Wait::Changed) {
            // The rest of this change: until the bus is quiet, or the limit is reached.
            const auto limit = Clock::now() + std::chrono::milliseconds(m_timing.coalesceLimitMs);
            // With quietMs 20 and coalesceLimitMs 100, notifications at 0, 15 and 30 ms lead to an
            // enumeration at about 50 ms; a steady stream every 10 ms is cut off at about 100.
            for (;;) {
                const int left = msUntil(limit);
                if (left == 0)
                    break;
                const DeviceMonitor::Wait next = m_monitor->wait(std::min(m_timing.quietMs, left));
                if (next == DeviceMonitor::Wait::TimedOut)
                    break;
                // The wait above may have taken in the destructor's wake, so the stop is checked
                // here too.
                const std::lock_guard<std::mutex> guard(m_mutex);
                if (m_stopping)
                    return;
            }
        }
        seen = m_monitor->fingerprint();
        publish(m_enumerate());
    }
}

} // namespace Io
