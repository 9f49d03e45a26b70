#include "io/IoDeviceScanner.h"

#include <hidapi/hidapi.h>

#include <QThread>

#include <algorithm>
#include <utility>

namespace Io {

IoDeviceScanner::IoDeviceScanner(IIoContext::Shared context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
{
}

// The watch goes first: its thread enumerates through this scanner.
IoDeviceScanner::~IoDeviceScanner()
{
    watch_.reset();
}

void IoDeviceScanner::startWatching(const DeviceWatch::Timing& timing)
{
    if (watching_) {
        return;
    }
    if (watch_) {
        // Listeners were added before: keep them, under the timing asked for now.
        watch_->setTiming(timing);
    } else {
        watch_ = std::make_unique<DeviceWatch>([this] { return scan(); }, timing);
    }
    watch_->addListener([this](const IoDeviceInfoList& list) { emit detected(list); });
    watching_ = true;
    watch_->start();
}

bool IoDeviceScanner::isWatching() const
{
    return watching_;
}

IoDeviceInfoList IoDeviceScanner::devices()
{
    return watching_ ? watch_->current() : scan();
}

quint64 IoDeviceScanner::waitForChange(quint64 seen, int timeoutMs)
{
    if (watching_) {
        return watch_->waitForGeneration(seen, timeoutMs);
    }
    QThread::msleep(static_cast<unsigned long>(std::max(timeoutMs, 0)));
    return seen + 1;
}

quint64 IoDeviceScanner::generation() const
{
    return watching_ ? watch_->generation() : 0;
}

void IoDeviceScanner::refresh()
{
    if (watching_) {
        watch_->refresh();
    }
}

int IoDeviceScanner::addListener(DeviceWatch::Listener listener)
{
    if (!watch_) {
        watch_ = std::make_unique<DeviceWatch>([this] { return scan(); });
    }
    return watch_->addListener(std::move(listener));
}

void IoDeviceScanner::removeListener(int token)
{
    if (watch_) {
        watch_->removeListener(token);
    }
}

IoDeviceInfoList IoDeviceScanner::scan()
{
    const IoLock lock = m_context->lock();
    IoDeviceInfoList result;
    hid_device_info* devices = hid_enumerate(0, 0);
    for (const hid_device_info* entry = devices; entry; entry = entry->next) {
        const IoDeviceId id(entry->vendor_id, entry->product_id, entry->usage_page, entry->usage);
        const QString serial = entry->serial_number ? QString::fromWCharArray(entry->serial_number)
                                                    : QString();
        const QByteArray path(entry->path ? entry->path : "");

        bool joined = false;
        for (IoDeviceInfo& info : result) {
            if (info.matches(entry->vendor_id, entry->product_id, serial) && info.path(id).isEmpty()) {
                info.addInterface(id, path);
                joined = true;
                break;
            }
        }
        if (!joined) {
            IoDeviceInfo info(entry->vendor_id, entry->product_id, serial);
            if (info.addInterface(id, path)) {
                result.append(info);
            }
        }
    }
    hid_free_enumeration(devices);
    return result;
}

} // namespace Io
