#include "common/InstanceMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Common {

namespace {

// What the lock file and the socket are called in the session's folder.
QString lockName(const QString& key)
{
    return key + QStringLiteral(".lock");
}

QString socketName(const QString& key)
{
    return key + QStringLiteral(".socket");
}

// A local socket's path must fit the address structure, its terminating zero included.
bool socketFits(const QString& directory, const QString& key)
{
    return QFile::encodeName(directory + QLatin1Char('/') + socketName(key)).size()
        < int(sizeof(sockaddr_un{}.sun_path));
}

// A directory only this user can reach: ours, not a link, nobody else may enter or write it.
bool isPrivate(const QString& directory)
{
    struct stat info {};
    const QByteArray path = QFile::encodeName(directory);
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Makes `directory` (its parent must exist) private to this user unless it is there already;
// someone else's directory, or one others may write into, would let them stand in for us.
bool makePrivate(const QString& directory)
{
    ::mkdir(QFile::encodeName(directory).constData(), S_IRWXU);
    return isPrivate(directory);
}

struct Choice {
    QString directory;
    QString problem;
};

// The directory that scopes instances. Two processes of one user with the same environment
// choose the same one, so that they meet; the first that is private and whose socket path fits:
// the session's runtime directory (XDG_RUNTIME_DIR, the one the session manager gives), the
// user's runtime directory under /run/user, a directory of this user in the temporary directory,
// and last one in the user's cache directory, named after the machine since homes can be shared.
Choice sessionDirectory(const QString& key)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()
        && socketFits(runtime, key)) {
        return {runtime, QString()};
    }
    QStringList refused;
    const QString userRuntime = QStringLiteral("/run/user/%1").arg(::getuid());
    if (isPrivate(userRuntime) && socketFits(userRuntime, key)) {
        return {userRuntime, QString()};
    }
    const QString temporary = QDir::tempPath() + QStringLiteral("/pellora-%1").arg(::getuid());
    if (socketFits(temporary, key) && makePrivate(temporary)) {
        return {temporary, QString()};
    }
    refused.append(temporary);
    const QString cacheRoot = QDir::homePath() + QStringLiteral("/.cache");
    const QString cache = cacheRoot
        + QStringLiteral("/pellora-%1").arg(QSysInfo::machineHostName());
    if (socketFits(cache, key) && QDir().mkpath(cacheRoot) && makePrivate(cache)) {
        return {cache, QString()};
    }
    refused.append(cache);
    return {QString(),
            QStringLiteral("no folder for the single-instance lock: %1 %2 not private to this user"
                           " (or the path is too long for a local socket). Set XDG_RUNTIME_DIR to"
                           " a folder of your own, mode 0700.")
                .arg(refused.join(QStringLiteral(" and ")),
                     refused.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"))};
}

} // namespace

struct InstanceMarker::Handle {
    QString directory;
    QString problem;
    int fd = -1;
};

InstanceMarker::InstanceMarker(const QString& key)
    : m_key(key)
    , m_handle(std::make_unique<Handle>())
{
    const Choice choice = sessionDirectory(key);
    m_handle->directory = choice.directory;
    m_handle->problem = choice.problem;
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
    const QByteArray path =
        QFile::encodeName(m_handle->directory + QLatin1Char('/') + lockName(m_key));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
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
    const QByteArray path =
        QFile::encodeName(m_handle->directory + QLatin1Char('/') + lockName(m_key));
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
    return m_handle->directory + QLatin1Char('/') + socketName(m_key);
}

QString InstanceMarker::problem() const
{
    return m_handle->problem;
}

} // namespace Common
