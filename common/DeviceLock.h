#pragma once

#include <QString>

#include <memory>

namespace Common {

// The machine's one claim on the devices: every Pellora of every user (root's included) takes it
// before it switches, writes to or pairs a device, so that only one drives them at a time. The
// window holds it for its whole life, a command while it runs; readers (`list`) share it, and
// only while nobody drives the devices. The system lets it go when its process ends, however it
// ends. A second driver is told who holds it.
//
// One object per process: the lock belongs to the process, and a second object would let it go.
class DeviceLock {
public:
    enum class Role {
        Window,  // drives the devices while it runs
        Command, // drives them for one update or re-pair
        Reader,  // only reads them; shares the lock with other readers
    };
    enum class Result {
        Acquired,
        Busy,     // another Pellora holds it: holder() says who
        Unusable, // the lock cannot be taken at all: problem() says why
    };

    // `key` names the lock; PELLORA_DEVICE_LOCK, when set, is the lock file's path instead (for
    // tests, whose runs must not meet the machine's Pellora).
    explicit DeviceLock(const QString& key);
    ~DeviceLock();

    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    Result acquire(Role role);
    bool isHeld() const;
    // Whether another process holds the lock now, without taking it (holder() then says who).
    bool isHeldElsewhere();
    // Who holds the lock, after Busy: "the window of user alice (process 4242)".
    QString holder() const { return m_holder; }
    // Whether that holder is the same user's window, which `pellora --close` reaches.
    bool heldByOwnWindow() const { return m_ownWindow; }
    // After Unusable: one line for the user.
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }

private:
    bool open();
    void describeHolder(bool reader);

    struct Handle;
    QString m_path;
    QString m_holder;
    QString m_problem;
    bool m_ownWindow = false;
    std::unique_ptr<Handle> m_handle;
};

} // namespace Common
