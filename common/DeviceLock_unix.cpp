#include "common/DeviceLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

namespace {

// Byte 0 is the lock itself (written by a driver, read by readers); a window writes byte 1 as
// well, so that others can tell a window from a command. POSIX record locks: the system tells
// who holds them, and drops them when the holder ends.
constexpr off_t kDriveByte = 0;
constexpr off_t kWindowByte = 1;
// Everyone may take the lock: every user opens it for writing.
constexpr mode_t kMode = 0666;
// Where every user may make a file, and which is emptied at boot.
const char* const kFolders[] = {"/run/lock", "/var/lock", "/tmp"};

bool setLock(int fd, short type, off_t start)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = 1;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

// The lock that would keep `type` on `start` from being taken: its holder's process, or 0.
pid_t conflicting(int fd, short type, off_t start, short* heldType = nullptr)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = 1;
    if (::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) {
        return 0;
    }
    if (heldType) {
        *heldType = lock.l_type;
    }
    return lock.l_pid > 0 ? lock.l_pid : -1;
}

QString userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) {
        return QString::fromLocal8Bit(found->pw_name);
    }
    return QString::number(uid);
}

QString defaultPath(const QString& key)
{
    for (const char* folder : kFolders) {
        struct stat info {};
        // A folder of root's that every user may write into, with the sticky bit: nobody removes
        // or replaces another user's file there.
        if (::stat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == 0
            && (info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH)) {
            return QFile::decodeName(folder) + QStringLiteral("/pellora-%1.lock").arg(key);
        }
    }
    return QStringLiteral("/run/lock/pellora-%1.lock").arg(key);
}

} // namespace

struct DeviceLock::Handle {
    int fd = -1;
    bool held = false;
};

DeviceLock::DeviceLock(const QString& key)
    : m_handle(std::make_unique<Handle>())
{
    // A relative path is taken in the session's runtime folder: each test's programs meet there.
    const QString chosen = qEnvironmentVariable("PELLORA_DEVICE_LOCK");
    if (chosen.isEmpty()) {
        m_path = defaultPath(key);
    } else if (QDir::isRelativePath(chosen)) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        m_path = (runtime.isEmpty() ? QDir::tempPath() : runtime) + QLatin1Char('/') + chosen;
    } else {
        m_path = chosen;
    }
}

DeviceLock::~DeviceLock()
{
    if (m_handle->fd >= 0) {
        ::close(m_handle->fd);
    }
}

bool DeviceLock::isHeld() const
{
    return m_handle->held;
}

bool DeviceLock::open()
{
    const QByteArray path = QFile::encodeName(m_path);
    if (m_handle->fd < 0) {
        // Never through a link, never a device or a pipe: only a plain file of its own.
        int fd = ::open(path.constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, kMode);
        if (fd >= 0) {
            ::fchmod(fd, kMode); // past the umask, so that every user may take it
        } else if (errno == EEXIST) {
            fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        }
        if (fd < 0) {
            const int error = errno;
            struct stat info {};
            if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
                m_problem = QStringLiteral("the device lock %1 is a symbolic link, which Pellora "
                                           "does not follow. Remove it (as root) and try again.")
                                .arg(m_path);
            } else if (::lstat(path.constData(), &info) == 0) {
                m_problem = QStringLiteral("the device lock %1 belongs to %2 and cannot be opened "
                                           "(mode %3): %4. Remove it (as root) and try again.")
                                .arg(m_path, userName(info.st_uid))
                                .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                .arg(QString::fromLocal8Bit(std::strerror(error)));
            } else {
                m_problem = QStringLiteral("the device lock %1 cannot be made: %2")
                                .arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
            }
            return false;
        }
        struct stat info {};
        // A file just made by another Pellora gets its mode a moment after it appears.
        for (int look = 0; look < 10 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
             && (info.st_mode & 07777) != kMode;
             ++look) {
            ::usleep(10000);
        }
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1
            || (info.st_mode & 07777) != kMode) {
            // Not the plain file every Pellora makes: someone else's, a hard link to another file,
            // or one whose permissions keep other users out.
            m_problem = QStringLiteral("the device lock %1 is not a plain file that every user may "
                                       "open (owner %2, mode %3, %4 links). Remove it (as root) "
                                       "and try again.")
                            .arg(m_path, userName(info.st_uid))
                            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'))
                            .arg(info.st_nlink);
            ::close(fd);
            return false;
        }
        m_handle->fd = fd;
    }

    return true;
}

DeviceLock::Result DeviceLock::acquire(Role role)
{
    if (m_handle->held) {
        return Result::Acquired;
    }
    if (!open()) {
        return Result::Unusable;
    }
    const int fd = m_handle->fd;
    const bool reader = role == Role::Reader;
    if (setLock(fd, reader ? F_RDLCK : F_WRLCK, kDriveByte)) {
        if (role == Role::Window) {
            setLock(fd, F_WRLCK, kWindowByte);
        }
        m_handle->held = true;
        return Result::Acquired;
    }
    // Gone meanwhile: try once more.
    if (setLock(fd, reader ? F_RDLCK : F_WRLCK, kDriveByte)) {
        if (role == Role::Window) {
            setLock(fd, F_WRLCK, kWindowByte);
        }
        m_handle->held = true;
        return Result::Acquired;
    }
    describeHolder(reader);
    return Result::Busy;
}

bool DeviceLock::isHeldElsewhere()
{
    if (m_handle->held || !open()) {
        return false;
    }
    if (conflicting(m_handle->fd, F_WRLCK, kDriveByte) == 0) {
        return false;
    }
    describeHolder(false);
    return true;
}

void DeviceLock::describeHolder(bool reader)
{
    const int fd = m_handle->fd;
    short type = F_UNLCK;
    const pid_t pid = conflicting(fd, reader ? F_RDLCK : F_WRLCK, kDriveByte, &type);
    const bool window = pid > 0 && conflicting(fd, F_WRLCK, kWindowByte) == pid;
    QString user;
    struct stat process {};
    bool sameUser = false;
    if (pid > 0
        && ::stat(QStringLiteral("/proc/%1").arg(pid).toLatin1().constData(), &process) == 0) {
        user = userName(process.st_uid);
        sameUser = process.st_uid == ::getuid();
    }
    const QString what = type == F_RDLCK ? QStringLiteral("a pellora list")
        : window                         ? QStringLiteral("the window")
                                         : QStringLiteral("the command");
    if (pid <= 0) {
        m_holder = QStringLiteral("another Pellora");
    } else if (user.isEmpty()) {
        m_holder = QStringLiteral("%1 of process %2").arg(what).arg(pid);
    } else {
        m_holder = QStringLiteral("%1 of user %2 (process %3)").arg(what, user).arg(pid);
    }
    m_ownWindow = window && sameUser;
}

} // namespace Common
