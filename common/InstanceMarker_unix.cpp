#include "common/InstanceMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

namespace {

// The directory that scopes instances: the session's runtime directory, or else a private
// directory of this user under the temporary directory. Empty when neither can be trusted.
QString sessionDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        return runtime;
    }
    const QString fallback = QDir::tempPath() + QStringLiteral("/pellora-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(fallback);
    ::mkdir(path.constData(), S_IRWXU);
    struct stat info {};
    // Someone else's directory, or one others may write into, would let them stand in for us.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return QString();
    }
    return fallback;
}

} // namespace

struct InstanceMarker::Handle {
    QString directory;
    int fd = -1;
};

InstanceMarker::InstanceMarker(const QString& key)
    : m_key(key)
    , m_handle(std::make_unique<Handle>())
{
    m_handle->directory = sessionDirectory();
}

InstanceMarker::~InstanceMarker()
{
    if (m_handle->fd >= 0) {
        ::close(m_handle->fd);
    }
}

bool InstanceMarker::acquire()
{
    if (m_handle->fd >= 0) {
        return true;
    }
    if (m_handle->directory.isEmpty() || m_key.isEmpty()) {
        return false;
    }
    // The lock file stays behind on purpose: removing it would let two processes lock two files.
    const QByteArray path = QFile::encodeName(m_handle->directory + QLatin1Char('/') + m_key
                                              + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_handle->fd = fd;
    return true;
}

bool InstanceMarker::isHeld() const
{
    return m_handle->fd >= 0;
}

bool InstanceMarker::isHeldElsewhere() const
{
    if (m_handle->fd >= 0 || m_handle->directory.isEmpty() || m_key.isEmpty()) {
        return false;
    }
    const QByteArray path = QFile::encodeName(m_handle->directory + QLatin1Char('/') + m_key
                                              + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString InstanceMarker::channelName() const
{
    if (m_handle->directory.isEmpty() || m_key.isEmpty()) {
        return QString();
    }
    return m_handle->directory + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

} // namespace Common
