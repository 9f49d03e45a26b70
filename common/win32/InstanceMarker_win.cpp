#include "common/InstanceMarker.h"

#include "common/win32/Win32User.h"

#include <QSharedMemory>

namespace Common {

namespace {

// Named sections live in the session's namespace, pipes are machine-wide: both carry the user, by
// the security identifier (account names repeat across domains; the variable USERNAME can be set
// to anything). Without one, the account name still keeps users of one machine apart.
QString userScoped(const QString& key)
{
    QString user = QString::fromStdString(Win32User::currentUserSid());
    if (user.isEmpty()) {
        user = qEnvironmentVariable("USERNAME");
    }
    return key + QLatin1Char('-') + user;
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

bool InstanceMarker::isHeldElsewhere() const
{
    if (m_handle->segment) {
        return false;
    }
    QSharedMemory probe(userScoped(m_key));
    return probe.attach(QSharedMemory::ReadOnly);
}

QString InstanceMarker::channelName() const
{
    return userScoped(m_key);
}

QString InstanceMarker::problem() const
{
    return QString(); // the names are the session's own; there is always a place for them
}

} // namespace Common
