#include "io/IoContext.h"

#include <hidapi/hidapi.h>

namespace Io {

IoContext::IoContext() : initialized_(hid_init() == 0) {}

IoContext::~IoContext()
{
    if (initialized_) {
        hid_exit();
    }
}

bool IoContext::isInitialized() const
{
    return initialized_;
}

IoLock IoContext::lock()
{
    return std::make_unique<IoLockGuard>(mutex_);
}

IoLock IoContext::tryLock()
{
    if (!mutex_.try_lock()) {
        return IoLock();
    }
    // The guard takes its own acquisition; dropping ours leaves the caller holding exactly one.
    IoLock holder = std::make_unique<IoLockGuard>(mutex_);
    mutex_.unlock();
    return holder;
}

} // namespace Io
