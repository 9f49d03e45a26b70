#include "common/InstanceMarker.h"

#include <QSharedMemory>

namespace Common {

namespace {

// Named sections live in the session's namespace, pipes are machine-wide: both carry the user.
QString userScoped(const QString& key)
{
    return key + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
}

} // namespace

// A named section disappears with the last handle to it, also when its holder is killed.
struct InstanceMarker::Handle {
    std::unique_ptr<QSharedMemory> segment;
};

InstanceMarker::InstanceMarker(const QString& key)
    : m_key(key)
    , m_handle(std::make_unique<Handle>())
{
}

InstanceMarker::~InstanceMarker() = default;

bool InstanceMarker::acquire()
{
    if (m_handle->segment) {
        return true;
    }
    auto segment = std::make_unique<QSharedMemory>(userScoped(m_key));
    if (!segment->create(1, QSharedMemory::ReadWrite)) {
        return false;
    }
    m_handle->segment = std::move(segment);
    return true;
}

bool InstanceMarker::isHeld() const
{
    return m_handle->segment != nullptr;
}

QString InstanceMarker::channelName() const
{
    return userScoped(m_key);
}

} // namespace Common
