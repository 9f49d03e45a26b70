#pragma once

#include <memory>
#include <mutex>

// One acquisition of the HID access lock, released when the holder goes. Move-only; an empty
// holder (from a busy tryLock) holds nothing.
using IoLockGuard = std::lock_guard<std::recursive_mutex>;
using IoLock = std::unique_ptr<IoLockGuard>;
