#pragma once

#include <QString>

#include <memory>

namespace Common {

// The single-instance marker of one user's session and the name of that session's instance
// channel. A held marker is released by the system when its process ends, however it ends.
// Instances meet only when they share the user and, on Linux, the same XDG_RUNTIME_DIR.
class InstanceMarker {
public:
    explicit InstanceMarker(const QString& key);
    ~InstanceMarker();

    InstanceMarker(const InstanceMarker&) = delete;
    InstanceMarker& operator=(const InstanceMarker&) = delete;

    // Takes the marker for this object's life: false when another process holds it, or when it
    // cannot be made at all.
    bool acquire();
    bool isHeld() const;

    // The local server name of the session's running instance; empty when there is none to reach.
    QString channelName() const;
    // Why there is no place for the marker and the channel at all (one line, for the user);
    // empty when there is one.
    QString problem() const;

private:
    struct Handle;
    QString m_key;
    std::unique_ptr<Handle> m_handle;
};

} // namespace Common
