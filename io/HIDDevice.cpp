/*
 * Carries reports to and from one hidapi handle, which lives from open() until close() or the
 * destructor. A transfer without a handle returns -1 at once; otherwise it takes the context's
 * lock, makes one hidapi call and hands the result to settle(), which derives the status and, on
 * an error, stores the text. The lock is held through settle(), so another thread using the same
 * context cannot replace hidapi's error text before it is copied.
 */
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
    : m_context(std::move(context))
    , m_id(id)
    , m_path(path)
{
}

HIDDevice::~HIDDevice()
{
    if (m_handle) {
        const IoLock lock = m_context->lock();
        hid_close(m_handle);
        m_handle = nullptr;
    }
}

// Emits only on a change, so a run of failures with the same status raises one signal, not one
// each.
void HIDDevice::setStatus(IoStatus status)
{
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
    }
}

// Zero bytes count as a failure for the status but not for the text: a read that times out with 0
// sets ReadFailed, while errorText() keeps its earlier value. Only a negative result reaches
// noteError().
void HIDDevice::settle(int result, IoStatus failure)
{
    setStatus(result > 0 ? IoStatus::Ok : failure);
    if (result < 0) {
        noteError(failure == IoStatus::WriteFailed ? "write" : "read");
    } else if (result == 0) {
        qCDebug(lcIo).noquote() << (failure == IoStatus::WriteFailed ? "write" : "read") << "on"
                                << m_id.toString() << m_path << ": no bytes";
    }
}

void HIDDevice::noteError(const char* call)
{
    // Without a handle hidapi answers with the text of its last failed open.
    const wchar_t* text = hid_error(m_handle);
    m_errorText = text ? QString::fromWCharArray(text) : QString();
    qCDebug(lcIo).noquote() << call << "failed on" << m_id.toString() << m_path << ":"
                            << m_errorText;
}

QString HIDDevice::errorText() const
{
    return m_errorText;
}

QString HIDDevice::lastOpenError(IIoContext& context)
{
    const IoLock lock = context.lock();
    const wchar_t* text = hid_error(nullptr);
    return text ? QString::fromWCharArray(text) : QString();
}

int HIDDevice::sendFeatureReport(const unsigned char* data, size_t length)
{
    if (!m_handle) {
        return -1;
    }
    const IoLock lock = m_context->lock();
    const int result = hid_send_feature_report(m_handle, data, length);
    settle(result, IoStatus::WriteFailed);
    return result;
}

int HIDDevice::getFeatureReport(unsigned char* buffer, size_t length)
{
    if (!m_handle) {
        return -1;
    }
    const IoLock lock = m_context->lock();
    const int result = hid_get_feature_report(m_handle, buffer, length);
    settle(result, IoStatus::ReadFailed);
    return result;
}

int HIDDevice::read(unsigned char* buffer, size_t length, int timeoutMs)
{
    if (!m_handle) {
        return -1;
    }
    const IoLock lock = m_context->lock();
    const int result = hid_read_timeout(m_handle, buffer, length, timeoutMs);
    settle(result, IoStatus::ReadFailed);
    return result;
}

int HIDDevice::write(const unsigned char* data, size_t length)
{
    if (!m_handle) {
        return -1;
    }
    // Linux hidraw sends only the bytes it is given, and the devices expect whole reports.
    const size_t reportLength = outputReportSize(m_id);
    // Declared outside the block because data may point into it until hid_write() returns.
    QByteArray padded;
    // With an output length of 3, a 2-byte report goes out as 3 bytes, the last one zero. Where
    // outputReportSize() gives 0 the test cannot hold, and the data goes out as given.
    if (data && length > 0 && length < reportLength) {
        padded = QByteArray(int(reportLength), '\0');
        std::memcpy(padded.data(), data, length);
        data = reinterpret_cast<const unsigned char*>(padded.constData());
        length = reportLength;
    }
    const IoLock lock = m_context->lock();
    const int result = hid_write(m_handle, data, length);
    settle(result, IoStatus::WriteFailed);
    return result;
}

int HIDDevice::skipInput(int size)
{
    QByteArray scratch(size > 0 ? size : 0, Qt::Uninitialized);
    if (!m_handle) {
        return -1;
    }
    const IoLock lock = m_context->lock();
    const int result = hid_read_timeout(m_handle, reinterpret_cast<unsigned char*>(scratch.data()),
                                        size_t(scratch.size()), kSkipInputTimeoutMs);
    settle(result, IoStatus::ReadFailed);
    return result;
}

bool HIDDevice::setNonBlocking(bool on)
{
    if (!m_handle) {
        return false;
    }
    const IoLock lock = m_context->lock();
    // hidapi answers 0 for success here, unlike the transfers, whose result is a byte count.
    return hid_set_nonblocking(m_handle, on ? 1 : 0) == 0;
}

IoDeviceId HIDDevice::id() const
{
    return m_id;
}

IoStatus HIDDevice::status() const
{
    return m_status;
}

bool HIDDevice::isValid() const
{
    return m_context && m_context->isInitialized() && m_id.isValid() && !m_path.isEmpty();
}

bool HIDDevice::isOpen() const
{
    return m_handle != nullptr;
}

bool HIDDevice::open()
{
    // Opening over a live handle would leak it, so a second open() returns false and leaves the
    // status alone.
    if (m_handle) {
        return false;
    }
    const IoLock lock = m_context->lock();
    m_handle = hid_open_path(m_path.constData());
    setStatus(m_handle ? IoStatus::Ok : IoStatus::OpenFailed);
    if (!m_handle) {
        noteError("open");
    }
    return m_status == IoStatus::Ok;
}

// Keeps the last status and emits nothing, so isOpen(), not status(), tells whether a handle
// exists.
bool HIDDevice::close()
{
    if (!m_handle) {
        return false;
    }
    const IoLock lock = m_context->lock();
    hid_close(m_handle);
    m_handle = nullptr;
    return true;
}

} // namespace Io
