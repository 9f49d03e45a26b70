/*
 * Answers the journal's questions to the system with POSIX calls: creating files, judging folders,
 * naming the user. The checks use lstat(), which looks at a link itself and not at its target, so
 * a link in place of a file or folder is refused.
 */
#include "journal/JournalPlatform.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Journal::JournalPlatform {

QString createFile(const QString& path, bool shared)
{
    const QByteArray name = QFile::encodeName(path);
    const mode_t mode = shared ? 0664 : 0600;
    // O_EXCL makes creation a single step: either this call made the file and sets its mode, or it
    // fails with EEXIST and the existing file keeps the mode it has.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
        // The umask took bits away; the folder's users need them.
        ::fchmod(fd, mode);
        ::close(fd);
        return QString();
    }
    // Saved at once, because lstat() may overwrite errno.
    const int created = errno;
    struct stat st {};
    if (created == EEXIST && ::lstat(name.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            return QString();
        }
        return QStringLiteral("%1 is not a regular file").arg(path);
    }
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(created)));
}

bool isWritableFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    // Others may write into it only with the sticky bit, which keeps their hands off our files.
    if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) {
        return false;
    }
    // Creating a file in a folder needs search permission as well as write permission.
    return ::access(name.constData(), W_OK | X_OK) == 0;
}

QString userName()
{
    const uid_t uid = ::geteuid();
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with a null result, hence the second test; user 1000 is then
    // named "1000".
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) {
        return QString::fromLocal8Bit(found->pw_name);
    }
    return QString::number(uid);
}

QString machineFolder()
{
    return QStringLiteral("/var/lib/pellora");
}

QString userFolder()
{
    // The XDG base directories' state folder: kept across runs, not a cache to clear.
    QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // A relative path is ignored, as the XDG specification asks.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/pellora");
}

bool makeUserFolder(const QString& folder)
{
    // mkpath() also succeeds when the folder is already there, so what is found is checked for
    // kind and owner before its mode is changed.
    if (!QDir().mkpath(folder)) {
        return false;
    }
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return false;
    }
    return ::chmod(name.constData(), 0700) == 0;
}

} // namespace Journal::JournalPlatform
