#include "common/DeviceLock.h"

#include <windows.h>

namespace Common {

// A mutex in the machine's global namespace, made with the default security of its maker (its
// user, the administrators and the system): another user's Pellora cannot open it, which tells it
// the devices are taken. The system abandons it when the holding process ends.
struct DeviceLock::Handle {
    HANDLE mutex = nullptr;
    bool held = false;
};

DeviceLock::DeviceLock(const QString& key)
    : m_handle(std::make_unique<Handle>())
{
    const QString chosen = qEnvironmentVariable("PELLORA_DEVICE_LOCK");
    m_path = QStringLiteral("Global\\pellora-%1-devices").arg(chosen.isEmpty() ? key : chosen);
    m_path.replace(QLatin1Char('/'), QLatin1Char('_'));
}

DeviceLock::~DeviceLock()
{
    if (m_handle->mutex) {
        if (m_handle->held) {
            ReleaseMutex(m_handle->mutex);
        }
        CloseHandle(m_handle->mutex);
    }
}

bool DeviceLock::isHeld() const
{
    return m_handle->held;
}

bool DeviceLock::isHeldElsewhere()
{
    if (m_handle->held) {
        return false;
    }
    HANDLE other = OpenMutexW(SYNCHRONIZE, FALSE, reinterpret_cast<LPCWSTR>(m_path.utf16()));
    if (!other) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const DWORD waited = WaitForSingleObject(other, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        ReleaseMutex(other);
    }
    CloseHandle(other);
    return waited == WAIT_TIMEOUT;
}

DeviceLock::Result DeviceLock::acquire(Role /*role*/)
{
    if (m_handle->held) {
        return Result::Acquired;
    }
    if (!m_handle->mutex) {
        m_handle->mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(m_path.utf16()));
        if (!m_handle->mutex) {
            if (GetLastError() == ERROR_ACCESS_DENIED) {
                m_holder = QStringLiteral("the Pellora of another user");
                return Result::Busy;
            }
            m_problem = QStringLiteral("the device lock %1 cannot be made (error %2)")
                            .arg(m_path)
                            .arg(GetLastError());
            return Result::Unusable;
        }
    }
    const DWORD waited = WaitForSingleObject(m_handle->mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        m_handle->held = true;
        return Result::Acquired;
    }
    m_holder = QStringLiteral("another Pellora");
    return Result::Busy;
}

} // namespace Common
