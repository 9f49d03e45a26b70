#pragma once

#include "io/IIoContext.h"
#include "io/IIoDevice.h"

#include <QByteArray>
#include <QString>

struct hid_device_;

namespace Io {

// One HID interface opened by its system path. Created closed; the constructor touches nothing.
class HIDDevice : public IIoDevice {
public:
    HIDDevice(IIoContext::Shared context, const IoDeviceId& id, const QByteArray& path);
    ~HIDDevice() override;

    HIDDevice(const HIDDevice&) = delete;
    HIDDevice& operator=(const HIDDevice&) = delete;

    int sendFeatureReport(const unsigned char* data, size_t length) override;
    int getFeatureReport(unsigned char* buffer, size_t length) override;
    int read(unsigned char* buffer, size_t length, int timeoutMs) override;
    // A report shorter than the interface's output report length is padded with zero bytes up
    // to it, so a successful write returns the full length.
    int write(const unsigned char* data, size_t length) override;
    int skipInput(int size) override;
    bool setNonBlocking(bool on) override;
    IoDeviceId id() const override;
    IoStatus status() const override;
    bool isValid() const override;
    bool isOpen() const override;
    bool open() override;
    bool close() override;

    // hidapi's text for the last failed call, empty while none has failed.
    QString errorText() const;
    // hidapi's text for the last open that failed on this thread, by anyone (the transfer library
    // too), read under the context's lock.
    static QString lastOpenError(IIoContext& context);

private:
    // Stores the status a counting call's result gives; the caller holds the lock.
    void settle(int result, IoStatus failure);
    void setStatus(IoStatus status);
    // Keeps and logs hidapi's text for a failed call; the caller holds the lock.
    void noteError(const char* call);

    IIoContext::Shared m_context;
    IoDeviceId m_id;
    QByteArray m_path;
    hid_device_* m_handle = nullptr;
    IoStatus m_status = IoStatus::Ok;
    QString m_errorText;
};

} // namespace Io
