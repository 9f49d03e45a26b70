#pragma once

#include <memory>

namespace Utils {

// Base of every interface and shared object: gives the class its shared-pointer type as `Shared`
// and lets an object hand out further shared handles of itself.
template <typename T>
class SmartType : public std::enable_shared_from_this<T> {
public:
    using Shared = std::shared_ptr<T>;

protected:
    SmartType() = default;
    SmartType(const SmartType&) = default;
    SmartType& operator=(const SmartType&) = default;
    ~SmartType() = default;
};

} // namespace Utils
