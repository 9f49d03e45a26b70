#include "io/HIDDevice.h"

#include "io/IoLogging.h"
#include "io/KnownDevices.h"

#include <hidapi/hidapi.h>

#include <cstring>
#include <utility>

namespace {

constexpr int kSkipInputTimeoutMs = 1000;

} // namespace

namespace Io {

HIDDevice::HIDDevice(IIoContext::Shared context, const IoDeviceId& id, const QByteArray& path)
    : context_(std::move(context)), id_(id), path_(path)
{
}

HIDDevice::~HIDDevice()
{
    if (handle_) {
        const IoLock lock = context_->lock();
        hid_close(handle_);
        handle_ = nullptr;
    }
}

void HIDDevice::setStatus(IoStatus status)
{
    if (status != status_) {
        status_ = status;
        emit statusChanged();
    }
}

void HIDDevice::settle(int result, IoStatus failure)
{
    setStatus(result > 0 ? IoStatus::Ok : failure);
    if (result < 0) {
        noteError(failure == IoStatus::WriteFailed ? "write" : "read");
    }
}

void HIDDevice::noteError(const char* call)
{
    // Without a handle hidapi answers with the text of its last failed open.
    const wchar_t* text = hid_error(handle_);
    errorText_ = text ? QString::fromWCharArray(text) : QString();
    qCDebug(lcIo).noquote() << call << "failed on" << id_.toString() << path_ << ":" << errorText_;
}

QString HIDDevice::errorText() const
{
    return errorText_;
}

QString HIDDevice::lastOpenError(IIoContext& context)
{
    const IoLock lock = context.lock();
    const wchar_t* text = hid_error(nullptr);
    return text ? QString::fromWCharArray(text) : QString();
}

int HIDDevice::sendFeatureReport(const unsigned char* data, size_t length)
{
    if (!handle_) {
        return -1;
    }
    const IoLock lock = context_->lock();
    const int result = hid_send_feature_report(handle_, data, length);
    settle(result, IoStatus::WriteFailed);
    return result;
}

int HIDDevice::getFeatureReport(unsigned char* buffer, size_t length)
{
    if (!handle_) {
        return -1;
    }
    const IoLock lock = context_->lock();
    const int result = hid_get_feature_report(handle_, buffer, length);
    settle(result, IoStatus::ReadFailed);
    return result;
}

int HIDDevice::read(unsigned char* buffer, size_t length, int timeoutMs)
{
    if (!handle_) {
        return -1;
    }
    const IoLock lock = context_->lock();
    const int result = hid_read_timeout(handle_, buffer, length, timeoutMs);
    settle(result, IoStatus::ReadFailed);
    return result;
}

int HIDDevice::write(const unsigned char* data, size_t length)
{
    if (!handle_) {
        return -1;
    }
    // Linux hidraw sends only the bytes it is given, and the devices expect whole reports.
    const size_t reportLength = outputReportSize(id_);
    QByteArray padded;
    if (data && length > 0 && length < reportLength) {
        padded = QByteArray(int(reportLength), '\0');
        std::memcpy(padded.data(), data, length);
        data = reinterpret_cast<const unsigned char*>(padded.constData());
        length = reportLength;
    }
    const IoLock lock = context_->lock();
    const int result = hid_write(handle_, data, length);
    settle(result, IoStatus::WriteFailed);
    return result;
}

int HIDDevice::skipInput(int size)
{
    QByteArray scratch(size > 0 ? size : 0, Qt::Uninitialized);
    if (!handle_) {
        return -1;
    }
    const IoLock lock = context_->lock();
    const int result = hid_read_timeout(handle_, reinterpret_cast<unsigned char*>(scratch.data()),
                                        size_t(scratch.size()), kSkipInputTimeoutMs);
    settle(result, IoStatus::ReadFailed);
    return result;
}

bool HIDDevice::setNonBlocking(bool on)
{
    if (!handle_) {
        return false;
    }
    const IoLock lock = context_->lock();
    return hid_set_nonblocking(handle_, on ? 1 : 0) == 0;
}

IoDeviceId HIDDevice::id() const
{
    return id_;
}

IoStatus HIDDevice::status() const
{
    return status_;
}

bool HIDDevice::isValid() const
{
    return context_ && context_->isInitialized() && id_.isValid() && !path_.isEmpty();
}

bool HIDDevice::isOpen() const
{
    return handle_ != nullptr;
}

bool HIDDevice::open()
{
    if (handle_) {
        return false;
    }
    const IoLock lock = context_->lock();
    handle_ = hid_open_path(path_.constData());
    setStatus(handle_ ? IoStatus::Ok : IoStatus::OpenFailed);
    if (!handle_) {
        noteError("open");
    }
    return status_ == IoStatus::Ok;
}

bool HIDDevice::close()
{
    if (!handle_) {
        return false;
    }
    const IoLock lock = context_->lock();
    hid_close(handle_);
    handle_ = nullptr;
    return true;
}

} // namespace Io
