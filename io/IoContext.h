#pragma once

#include "io/IIoContext.h"

#include <mutex>

namespace Io {

// Initialises hidapi on construction and shuts it down on destruction, if the initialisation
// worked.
class IoContext : public IIoContext {
public:
    IoContext();
    ~IoContext() override;

    IoContext(const IoContext&) = delete;
    IoContext& operator=(const IoContext&) = delete;

    bool isInitialized() const override;
    IoLock lock() override;
    IoLock tryLock() override;

private:
    std::recursive_mutex m_mutex;
    bool m_initialized = false;
};

} // namespace Io
