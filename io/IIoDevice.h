#pragma once

#include "io/IoDeviceId.h"
#include "utils/SmartType.h"

#include <QMetaType>
#include <QObject>
#include <QtGlobal>

#include <cstddef>

// Outcome of a device's last transfer or open.
enum class IoStatus : quint8 {
    Ok = 0,
    ReadFailed = 1,
    WriteFailed = 2,
    OpenFailed = 3,
};

namespace Io {

// One openable HID interface. Each transfer is one call into hidapi under the HID access lock;
// an exchange of several reports is not atomic.
class IIoDevice : public QObject, public Utils::SmartType<IIoDevice> {
    Q_OBJECT

public:
    ~IIoDevice() override = default;

    // `data` starts with the report ID. Bytes sent, or -1.
    virtual int sendFeatureReport(const unsigned char* data, size_t length) = 0;
    // `buffer` holds the report ID on entry. Bytes received, or -1.
    virtual int getFeatureReport(unsigned char* buffer, size_t length) = 0;
    // Bytes read, 0 on timeout, or -1.
    virtual int read(unsigned char* buffer, size_t length, int timeoutMs) = 0;
    // `data` starts with the report ID. Bytes written, or -1.
    virtual int write(const unsigned char* data, size_t length) = 0;
    // Reads and discards one input report of up to `size` bytes, waiting up to a second.
    virtual int skipInput(int size) = 0;
    virtual bool setNonBlocking(bool on) = 0;
    virtual IoDeviceId id() const = 0;
    virtual IoStatus status() const = 0;
    virtual bool isValid() const = 0;
    virtual bool isOpen() const = 0;
    virtual bool open() = 0;
    virtual bool close() = 0;

signals:
    // Emitted on the calling thread while it still holds the HID access lock.
    void statusChanged();

protected:
    IIoDevice() = default;
};

} // namespace Io

Q_DECLARE_METATYPE(Io::IIoDevice::Shared)
