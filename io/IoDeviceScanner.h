#pragma once

#include "io/IIoContext.h"
#include "io/IoDeviceInfoList.h"
#include "utils/SmartType.h"

#include <QObject>

namespace Io {

// Enumerates every HID interface and groups them by physical device. Keeps no state: every scan
// enumerates anew, synchronously, under the HID access lock.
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

signals:
    // Reserved for a periodic scan; every consumer calls scan() itself.
    void detected(IoDeviceInfoList device_info_list);

private:
    IIoContext::Shared m_context;
};

} // namespace Io
