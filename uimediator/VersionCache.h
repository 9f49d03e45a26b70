#pragma once

#include "base/Version.h"
#include "io/IoDeviceId.h"
#include "io/IoDeviceInfoList.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace UIMediator {

// The firmware versions of the plugged-in devices, read on a thread of its own so that nobody
// waits for a device to answer: each device is asked once when it appears (an interface identity,
// serial number and path that were not there before), again when told (after an update or a mode
// switch), and forgotten when it goes.
class VersionCache {
public:
    enum class Access {
        Pending,  // not asked yet, or the answer is still awaited
        Ok,       // the version is the device's answer
        NoAccess, // the interface could not be opened
        NoAnswer, // opened, but the version could not be read
    };
    struct Reading {
        Access access = Access::Pending;
        Version version;
    };
    // Asks one interface; runs on the cache's thread.
    using Reader = std::function<Reading(const IoDeviceId& id, const QByteArray& path)>;

    // Told on the cache's thread, without its lock held, after each reading that is kept.
    using Read = std::function<void()>;

    // `ids` are the interfaces whose version is read, `reader` reads one.
    VersionCache(QList<IoDeviceId> ids, Reader reader, Read read = Read());
    // Waits for a reading under way to end.
    ~VersionCache();

    VersionCache(const VersionCache&) = delete;
    VersionCache& operator=(const VersionCache&) = delete;

    // The devices now present: new ones are queued for reading, gone ones forgotten. Any thread.
    void track(const IoDeviceInfoList& devices);
    // Forgets every reading and asks the present devices again.
    void rereadAll();
    // What is known of the interface `id` of the device with `serialNumber` at `path`.
    Reading reading(const IoDeviceId& id, const QString& serialNumber,
                    const QByteArray& path) const;
    // How many readings have been made; for tests.
    int readingsMade() const;
    // Blocks until nothing is pending (or `timeoutMs` passed); for tests. True when idle.
    bool waitIdle(int timeoutMs) const;

private:
    using Key = std::tuple<quint32, quint32, QString, QByteArray>;
    static Key keyOf(const IoDeviceId& id, const QString& serialNumber, const QByteArray& path);
    void run();

    const QList<IoDeviceId> m_ids;
    const Reader m_reader;
    const Read m_read;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<Key, Reading> m_readings;
    std::map<Key, IoDeviceId> m_present;
    std::deque<Key> m_queue;
    bool m_reading = false;
    quint64 m_epoch = 0; // bumped by rereadAll: a reading begun before it is not kept
    bool m_stopping = false;
    int m_made = 0;
    std::thread m_thread;
};

} // namespace UIMediator
