/*
 * Keeps one reading for each listed device interface that is present, made on a background thread
 * so that callers never wait for the supplied reader. track() compares the device list with what
 * is held and queues the new keys; run() takes them one at a time, calls the reader and stores the
 * answer. reading() returns what is held at that moment, a default Reading until an answer is in.
 * The state they share is guarded by m_mutex, and m_changed wakes both the worker and waitIdle().
 */
#include "uimediator/VersionCache.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

namespace UIMediator {

VersionCache::VersionCache(QList<IoDeviceId> ids, Reader reader, Read read)
    : m_ids(std::move(ids))
    , m_reader(std::move(reader))
    , m_read(std::move(read))
{
    // Started in the body, once the members are constructed, because run() uses them at once.
    m_thread = std::thread([this] { run(); });
}

VersionCache::~VersionCache()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // Waits for a reader call in progress to return; keys still queued are not read.
    m_thread.join();
}

VersionCache::Key VersionCache::keyOf(const IoDeviceId& id, const QString& serialNumber,
                                      const QByteArray& path)
{
    // Each pair is packed into 32 bits: vendor 0x1234 and product 0x0001 give 0x12340001.
    return Key(quint32(id.vendorId()) << 16 | id.productId(),
               quint32(id.usagePage()) << 16 | id.usage(), serialNumber, path);
}

void VersionCache::track(const IoDeviceInfoList& devices)
{
    std::map<Key, IoDeviceId> present;
    for (const Io::IoDeviceInfo& device : devices) {
        for (const IoDeviceId& id : m_ids) {
            const QByteArray path = device.path(id);
            if (!path.isEmpty())
                present.emplace(keyOf(id, device.serialNumber(), path), id);
        }
    }
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        for (auto it = m_readings.begin(); it != m_readings.end();) {
            it = present.count(it->first) ? std::next(it) : m_readings.erase(it);
        }
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [&](const Key& key) { return !present.count(key); }),
                      m_queue.end());
        for (const auto& entry : present) {
            // emplace inserts only a missing key, so a device that stayed keeps its answer and is
            // not queued again.
            if (m_readings.emplace(entry.first, Reading()).second)
                m_queue.push_back(entry.first);
        }
        m_present = std::move(present);
    }
    m_changed.notify_all();
}

void VersionCache::rereadAll()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // The keys come back below, so only the new epoch tells run() that an answer begun earlier
        // is stale.
        ++m_epoch;
        m_readings.clear();
        m_queue.clear();
        for (const auto& entry : m_present) {
            m_readings.emplace(entry.first, Reading());
            m_queue.push_back(entry.first);
        }
    }
    m_changed.notify_all();
}

VersionCache::Reading VersionCache::reading(const IoDeviceId& id, const QString& serialNumber,
                                            const QByteArray& path) const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = m_readings.find(keyOf(id, serialNumber, path));
    return it == m_readings.end() ? Reading() : it->second;
}

int VersionCache::readingsMade() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_made;
}

bool VersionCache::waitIdle(int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_mutex);
    // The queue alone is not enough: run() removes a key before reading it. Returns false on
    // timeout.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_queue.empty() && !m_reading; });
}

void VersionCache::run()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    for (;;) {
        m_changed.wait(guard, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        const Key key = m_queue.front();
        m_queue.pop_front();
        const auto present = m_present.find(key);
        if (present == m_present.end())
            continue;
        const IoDeviceId id = present->second;
        const QByteArray path = std::get<3>(key);
        const quint64 epoch = m_epoch;
        m_reading = true;
        // The reader runs unlocked, on copies, since track() or rereadAll() may change the maps
        // meanwhile; hence the fresh lookup afterwards.
        guard.unlock();
        const Reading answer = m_reader(id, path);
        guard.lock();
        m_reading = false;
        ++m_made;
        const auto it = m_readings.find(key);
        // A device that went, or a reread asked for while this one ran, leaves the answer unused.
        const bool kept = it != m_readings.end() && epoch == m_epoch;
        if (kept)
            it->second = answer;
        m_changed.notify_all();
        if (kept && m_read) {
            // Unlocked so that the callback, which runs on this thread, can call reading() without
            // deadlock.
            guard.unlock();
            m_read();
            guard.lock();
        }
    }
}

} // namespace UIMediator
