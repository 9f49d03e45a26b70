#include "common/DeviceLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The machine-wide device lock file, as a hostile or broken machine leaves it: a link, a pipe,
// another file under the lock's name, a file others may not open. Each is refused with a reason
// and never followed, opened for writing as what it is, or changed; a plain lock file of another
// Pellora is shared. (Two real processes of two users meet in tst_singleinstance.)
class TestDeviceLock : public QObject {
    Q_OBJECT

private slots:
    void lockFile_data();
    void lockFile();
    void readersShareWritersDoNot();
};

namespace {
constexpr char kKey[] = "0d1c4a55-7e2b-4c1e-9a35-device0lock00";
} // namespace

void TestDeviceLock::lockFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("reason");

    QTest::newRow("none yet") << "none" << true << "";
    QTest::newRow("another Pellora's") << "shared" << true << "";
    QTest::newRow("a symbolic link") << "link" << false << "symbolic link";
    QTest::newRow("a named pipe") << "pipe" << false << "not a plain file";
    QTest::newRow("a hard link to another file") << "hardlink" << false << "2 links";
    QTest::newRow("closed to others") << "private" << false << "mode 0600";
    QTest::newRow("another user's, closed") << "foreign" << false << "";
}

void TestDeviceLock::lockFile()
{
    QFETCH(QString, what);
    QFETCH(bool, usable);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("devices.lock"));
    const QByteArray name = QFile::encodeName(path);
    const QString target = folder.filePath(QStringLiteral("precious"));
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    if (what == QLatin1String("shared")) {
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0666);
        QVERIFY(fd >= 0 && ::fchmod(fd, 0666) == 0);
        ::close(fd);
    } else if (what == QLatin1String("link")) {
        QVERIFY(::symlink(QFile::encodeName(target).constData(), name.constData()) == 0);
    } else if (what == QLatin1String("pipe")) {
        QVERIFY(::mkfifo(name.constData(), 0666) == 0);
        QVERIFY(::chmod(name.constData(), 0666) == 0);
    } else if (what == QLatin1String("hardlink")) {
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0666) == 0);
        QVERIFY(::link(QFile::encodeName(target).constData(), name.constData()) == 0);
    } else if (what == QLatin1String("private")) {
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    } else if (what == QLatin1String("foreign")) {
        if (::geteuid() != 0) {
            QSKIP("needs root to leave a file of another user");
        }
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0 && ::fchown(fd, 65534, 65534) == 0);
        ::close(fd);
    }
    qputenv("PELLORA_DEVICE_LOCK", name);
    Common::DeviceLock lock{QLatin1String(kKey)};
    qunsetenv("PELLORA_DEVICE_LOCK");
    QCOMPARE(lock.path(), path);
    const Common::DeviceLock::Result result = lock.acquire(Common::DeviceLock::Role::Command);
    QCOMPARE(result,
             usable ? Common::DeviceLock::Result::Acquired : Common::DeviceLock::Result::Unusable);
    QCOMPARE(lock.isHeld(), usable);
    if (!usable) {
        QVERIFY2(lock.problem().contains(path) && lock.problem().contains(reason),
                 qPrintable(lock.problem()));
    } else {
        struct stat info {};
        QVERIFY(::lstat(name.constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 07777), 0666); // every user may take it
    }
    // What stood there is left as it was.
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep me"));
}

// Readers (lists) share the lock; a driver waits for none of them but is refused while one reads,
// and a reader is refused while a driver holds it. Each side in a process of its own, since the
// lock belongs to a process.
void TestDeviceLock::readersShareWritersDoNot()
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("devices.lock")));
    qputenv("PELLORA_DEVICE_LOCK", path);
    int ready[2];
    int done[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(done) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The other process: a reader, until told to end.
        Common::DeviceLock reader{QLatin1String(kKey)};
        const char ok = reader.acquire(Common::DeviceLock::Role::Reader)
                == Common::DeviceLock::Result::Acquired
            ? 'y'
            : 'n';
        (void)!::write(ready[1], &ok, 1);
        char end = 0;
        (void)!::read(done[0], &end, 1);
        ::_exit(0);
    }
    char ok = 0;
    QVERIFY(::read(ready[0], &ok, 1) == 1);
    QCOMPARE(ok, 'y');
    {
        Common::DeviceLock driver{QLatin1String(kKey)};
        QCOMPARE(driver.acquire(Common::DeviceLock::Role::Command),
                 Common::DeviceLock::Result::Busy);
        QVERIFY2(driver.holder().startsWith(QLatin1String("a pellora list")),
                 qPrintable(driver.holder()));
    }
    {
        Common::DeviceLock reader{QLatin1String(kKey)};
        QCOMPARE(reader.acquire(Common::DeviceLock::Role::Reader),
                 Common::DeviceLock::Result::Acquired);
    }
    const char end = 'x';
    QVERIFY(::write(done[1], &end, 1) == 1);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    Common::DeviceLock driver{QLatin1String(kKey)};
    QCOMPARE(driver.acquire(Common::DeviceLock::Role::Command),
             Common::DeviceLock::Result::Acquired);
    qunsetenv("PELLORA_DEVICE_LOCK");
}

QTEST_GUILESS_MAIN(TestDeviceLock)
#include "tst_devicelock.moc"
