#include "io/IoContext.h"

#include <hidapi/hidapi.h>

namespace Io {

IoContext::IoContext()
    : m_initialized(hid_init() == 0)
{
}

IoContext::~IoContext()
{
    if (m_initialized) {
        hid_exit();
    }
}

bool IoContext::isInitialized() const
{
    return m_initialized;
}

IoLock IoContext::lock()
{
    return std::make_unique<IoLockGuard>(m_mutex);
}

IoLock IoContext::tryLock()
{
    if (!m_mutex.try_lock()) {
        return IoLock();
    }
    // The guard takes its own acquisition; dropping ours leaves the caller holding exactly one.
    IoLock holder = std::make_unique<IoLockGuard>(m_mutex);
    m_mutex.unlock();
    return holder;
}

} // namespace Io
