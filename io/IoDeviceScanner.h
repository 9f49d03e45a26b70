#pragma once

#include "io/DeviceWatch.h"
#include "io/IIoContext.h"
#include "io/IoDeviceInfoList.h"
#include "utils/SmartType.h"

#include <QObject>

#include <memory>

namespace Io {

// Enumerates every HID interface and groups them by physical device: scan() enumerates anew,
// synchronously, under the HID access lock. Once watching, it also keeps the current list on a
// thread of its own (DeviceWatch), which devices() then answers from without enumerating.
class IoDeviceScanner : public QObject, public Utils::SmartType<IoDeviceScanner> {
    Q_OBJECT

public:
    explicit IoDeviceScanner(IIoContext::Shared context, QObject* parent = nullptr);
    ~IoDeviceScanner() override;

    IoDeviceScanner(const IoDeviceScanner&) = delete;
    IoDeviceScanner& operator=(const IoDeviceScanner&) = delete;

    // One entry per physical device (vendor ID, product ID, serial number), in the order of its
    // first enumerated interface; interfaces with an empty path are left out.
    IoDeviceInfoList scan();

    // Starts keeping the current list; returns once the first enumeration is in.
    void startWatching(const DeviceWatch::Timing& timing = DeviceWatch::Timing());
    bool isWatching() const;
    // The current list when watching; otherwise a scan().
    IoDeviceInfoList devices();
    // Watching: waits up to `timeoutMs` for a list newer than `seen` and returns the generation
    // then (see generation()). Otherwise sleeps `timeoutMs` and returns `seen` + 1: every devices()
    // is new.
    quint64 waitForChange(quint64 seen, int timeoutMs);
    quint64 generation() const;
    // Asks the watch for an enumeration soon; nothing when not watching.
    void refresh();
    // Called on the watch's thread with every list it takes (DeviceWatch::addListener).
    int addListener(DeviceWatch::Listener listener);
    void removeListener(int token);

signals:
    // Every list the watch takes, from the watch's thread.
    void detected(IoDeviceInfoList device_info_list);

private:
    IIoContext::Shared m_context;
    std::unique_ptr<DeviceWatch> m_watch; // started by startWatching
    bool m_watching = false;
};

} // namespace Io
