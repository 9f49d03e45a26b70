#include "io/IoDeviceScanner.h"

#include <hidapi/hidapi.h>

#include <utility>

namespace Io {

IoDeviceScanner::IoDeviceScanner(IIoContext::Shared context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
{
}

IoDeviceScanner::~IoDeviceScanner() = default;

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
