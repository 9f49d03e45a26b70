/*
 * Makes a named pipe and three symbolic links in the folder, then adds them and two system devices
 * to the current data table with the problem expected for each. If one of them cannot be made, no
 * row is added. wake() opens the write end of a path, which releases a reader blocked in open() on
 * the pipe.
 */
#include "SpecialPaths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Problem = UIMediator::FirmwareFileFacts::Problem;

namespace SpecialPaths {

bool addRows(const QString& folder)
{
    const QDir dir(folder);
    const QString fifo = dir.filePath(QStringLiteral("pipe.dfu"));
    const QString zeroLink = dir.filePath(QStringLiteral("zero.dfu"));
    const QString pipeLink = dir.filePath(QStringLiteral("pipe-link.dfu"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.dfu"));
    // mkfifo() and QFile::link() both fail on an existing name, so the folder must not hold these
    // names yet.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0
        || !QFile::link(QStringLiteral("/dev/zero"), zeroLink) || !QFile::link(fifo, pipeLink)
        || !QFile::link(dir.filePath(QStringLiteral("gone.dfu")), dangling)) {
        return false;
    }
    QTest::newRow("pipe") << fifo << Problem::NotAFile;
    QTest::newRow("link to a pipe") << pipeLink << Problem::NotAFile;
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << Problem::NotAFile;
    QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom") << Problem::NotAFile;
    QTest::newRow("link to /dev/zero") << zeroLink << Problem::NotAFile;
    QTest::newRow("dangling link") << dangling << Problem::Unreadable;
    return true;
}

void wake(const QString& path)
{
    // A reader that waits on a pipe for a writer is woken by one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    // With no reader on the pipe, O_NONBLOCK makes the open fail with ENXIO instead of waiting, so
    // there is nothing to close.
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace SpecialPaths
