/*
 * Turns hidapi's flat list of interfaces into one entry per device, either on request or through a
 * DeviceWatch that calls scan() itself. The watch can exist before it runs: addListener() creates
 * it idle, and startWatching() reuses it. That is why m_watching, not m_watch, decides whether
 * devices(), generation() and waitForChange() ask the watch.
 */
#include "io/IoDeviceScanner.h"

#include <hidapi/hidapi.h>

#include <QThread>

#include <algorithm>
#include <utility>

namespace Io {

IoDeviceScanner::IoDeviceScanner(IIoContext::Shared context, QObject* parent)
    : QObject(parent)
    , m_context(std::move(context))
{
}

// The watch goes first: its thread enumerates through this scanner.
IoDeviceScanner::~IoDeviceScanner()
{
    m_watch.reset();
}

void IoDeviceScanner::startWatching(const DeviceWatch::Timing& timing)
{
    if (m_watching) {
        return;
    }
    if (m_watch) {
        // Listeners were added before: keep them, under the timing asked for now.
        m_watch->setTiming(timing);
    } else {
        m_watch = std::make_unique<DeviceWatch>([this] { return scan(); }, timing);
    }
    // Added before start(), so that the first list can reach detected() as well.
    m_watch->addListener([this](const IoDeviceInfoList& list) { emit detected(list); });
    m_watching = true;
    m_watch->start();
}

bool IoDeviceScanner::isWatching() const
{
    return m_watching;
}

IoDeviceInfoList IoDeviceScanner::devices()
{
    return m_watching ? m_watch->current() : scan();
}

quint64 IoDeviceScanner::waitForChange(quint64 seen, int timeoutMs)
{
    if (m_watching) {
        return m_watch->waitForGeneration(seen, timeoutMs);
    }
    // Clamped first, since a negative timeout converted to unsigned long would become a huge
    // sleep.
    QThread::msleep(static_cast<unsigned long>(std::max(timeoutMs, 0)));
    return seen + 1;
}

quint64 IoDeviceScanner::generation() const
{
    return m_watching ? m_watch->generation() : 0;
}

void IoDeviceScanner::refresh()
{
    if (m_watching) {
        m_watch->refresh();
    }
}

int IoDeviceScanner::addListener(DeviceWatch::Listener listener)
{
    if (!m_watch) {
        m_watch = std::make_unique<DeviceWatch>([this] { return scan(); });
    }
    return m_watch->addListener(std::move(listener));
}

void IoDeviceScanner::removeListener(int token)
{
    if (m_watch) {
        m_watch->removeListener(token);
    }
}

IoDeviceInfoList IoDeviceScanner::scan()
{
    const IoLock lock = m_context->lock();
    IoDeviceInfoList result;
    // Zero for both IDs matches every vendor and product.
    hid_device_info* devices = hid_enumerate(0, 0);
    for (const hid_device_info* entry = devices; entry; entry = entry->next) {
        const IoDeviceId id(entry->vendor_id, entry->product_id, entry->usage_page, entry->usage);
        const QString serial = entry->serial_number ? QString::fromWCharArray(entry->serial_number)
                                                    : QString();
        const QByteArray path(entry->path ? entry->path : "");

        bool joined = false;
        // The path test keeps two like units without serial numbers apart: when the second one's
        // interface has an identity the first entry already holds, it moves on to another entry or
        // starts a new one. An entry with an empty path may count as joined although
        // addInterface() refuses it.
        for (IoDeviceInfo& info : result) {
            if (info.matches(entry->vendor_id, entry->product_id, serial)
                && info.path(id).isEmpty()) {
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
