#pragma once

#include "io/IoLock.h"
#include "utils/SmartType.h"

namespace Io {

// The lifetime of the HID access library and the one lock under which every call into it is made.
class IIoContext : public Utils::SmartType<IIoContext> {
public:
    virtual ~IIoContext() = default;

    virtual bool isInitialized() const = 0;
    // Blocks; re-entry from the holding thread nests.
    virtual IoLock lock() = 0;
    // Empty when another thread holds the lock; the holding thread always succeeds.
    virtual IoLock tryLock() = 0;

protected:
    IIoContext() = default;
};

} // namespace Io
