/*
 * Starts the real program as child processes and checks how one start affects another, through a
 * marker in the session's directory and a lock on the devices. init() gives each test a fresh
 * runtime directory and points this process at it; environment() hands the same path to the
 * children, so both sides look for the marker in one place. In several tests an AppExtension
 * inside the test plays the running instance, and finish() then has to serve events while it waits
 * for the child. The tests with a second user need root, start their children through setpriv and
 * are skipped when that user cannot be had.
 */
#include "PelloraSettings.h"
#include "common/AppExtension.h"
#include "common/DeviceLock.h"
#include "common/InstanceMarker.h"
#include "tests/support/TestTime.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The program as processes: second starts, "close", a killed instance, and another user of the
// machine. Where the test plays the running instance itself, it sees the signals directly.
class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void laterStartCommandsRunningInstance_data();
    void laterStartCommandsRunningInstance();
    void closeWithoutRunningInstance_data();
    void closeWithoutRunningInstance();
    void programInstancesInARow();
    void killedInstanceLeavesNoMarker();
    void otherUserCannotCommand();
    void otherUserRunsItsOwnInstance();
    void devicesAreTheMachinesOnce();

private:
    // The ids given to setpriv and chown. The zero defaults are root's own, so they mean a second
    // user only after otherUser() has returned true.
    struct OtherUser {
        uid_t uid = 0;
        gid_t gid = 0;
    };
    QProcessEnvironment environment() const;
    std::unique_ptr<QProcess> start(const QStringList& arguments,
                                    const QProcessEnvironment& env) const;
    std::unique_ptr<QProcess> startAs(const OtherUser& user, const QStringList& arguments,
                                      const QProcessEnvironment& env) const;
    static int finish(QProcess& process);
    bool otherUser(OtherUser& user, QString& why) const;
    // Temporary and home directories that the other user may write to, so that nothing of its
    // runs lands in the machine's own.
    static bool prepareForeign(const OtherUser& user, QTemporaryDir& tmp, QTemporaryDir& home);

    // Replaced before each test. environment() dereferences it, so it has to exist whenever a
    // child's environment is built.
    std::unique_ptr<QTemporaryDir> m_runtime;
    // Path of the marker's socket, worked out in init() once the runtime directory is set. Tests
    // poll for this file to learn that a child instance is up.
    QString m_channel;
};

namespace {
const QString kKey = QString::fromLatin1(Settings::kInstanceKey);
const char kOtherUser[] = "pellora-test";
// An upper limit, not a delay: the waits that use it end as soon as their condition holds.
const int kProcessWaitMs = TestTime::scaled(60000);
} // namespace

void TestSingleInstance::initTestCase()
{
    // When this fails, QtTest runs none of the test functions, so a program that was not built
    // shows up as one failure with the path that was tried.
    QVERIFY2(QFileInfo(QStringLiteral(PELLORA_EXECUTABLE)).isExecutable(), PELLORA_EXECUTABLE);
}

void TestSingleInstance::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    // Has to come before the marker below is constructed, so that the channel name belongs to this
    // test's directory. It also restores the variable after a test that unset it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    m_channel = Common::InstanceMarker(kKey).channelName();
}

void TestSingleInstance::cleanup()
{
    // Destroying the object deletes the directory with any socket a killed instance left in it, so
    // nothing carries over to the next test.
    m_runtime.reset();
}

QProcessEnvironment TestSingleInstance::environment() const
{
    // A copy of the test's own environment, so the display and search path reach the child, along
    // with whatever a test has set with qputenv() before calling this.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted even when the test has unset the variable for itself. A test whose child should
    // have no runtime directory must remove it from the returned copy.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    // The window needs no OpenGL; the platform is the suite's (an X server), since the offscreen
    // platform leaks its screen when the application object goes.
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    TestTime::extendProgramWaits(env);
    return env;
}

std::unique_ptr<QProcess> TestSingleInstance::start(const QStringList& arguments,
                                                    const QProcessEnvironment& env) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    // The child's error output goes straight into the test's log, and so cannot be read back
    // through this object. The device test needs that text and therefore starts its processes with
    // its own runAs.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(PELLORA_EXECUTABLE), arguments);
    // The caller owns the process and gets it without waiting for the program to come up.
    // Destroying a QProcess kills its child, so a test that returns early on a failed check leaves
    // no instance running.
    return process;
}

std::unique_ptr<QProcess> TestSingleInstance::startAs(const OtherUser& user,
                                                      const QStringList& arguments,
                                                      const QProcessEnvironment& env) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // setpriv changes the ids and then executes the program in its own place, so the process id,
    // exit code and signals seen here are the program's. Root's supplementary groups are cleared
    // because they would otherwise still grant access, and "--" ends setpriv's options so that an
    // argument such as --close reaches the program.
    process->start(QStringLiteral("setpriv"),
                   QStringList{QStringLiteral("--reuid=%1").arg(user.uid),
                               QStringLiteral("--regid=%1").arg(user.gid),
                               QStringLiteral("--clear-groups"), QStringLiteral("--"),
                               QStringLiteral(PELLORA_EXECUTABLE)}
                       + arguments);
    return process;
}

// The exit code, or -1000 when the process did not end normally in time. Events keep being
// served meanwhile, so that an instance inside this test can answer.
int TestSingleInstance::finish(QProcess& process)
{
    QElapsedTimer timer;
    timer.start();
    // Waits in short slices instead of one long waitForFinished(), which would block this thread:
    // a child waiting for an answer from the AppExtension in the test would then never get it, and
    // both would sit until the time limit.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < kProcessWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Returns at once when the child ends and otherwise sleeps up to 20 ms, which keeps the
        // loop from spinning when no events are pending.
        process.waitForFinished(20);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Collects the killed child before returning, so that it is gone when the next step of the
        // test begins.
        process.waitForFinished();
        return -1000;
    }
    // A crash gives the same -1000 as a timeout. Exit codes on Unix lie between 0 and 255, so the
    // value cannot be confused with one the program returned.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
}

bool TestSingleInstance::otherUser(OtherUser& user, QString& why) const
{
    // Only root may switch to another user id. On this and the other failures the ids stay
    // untouched and `why` holds the text for QSKIP.
    if (::geteuid() != 0) {
        why = QStringLiteral("needs root to run a process as a second user");
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        why = QStringLiteral("setpriv is missing (util-linux)");
        return false;
    }
    // The account is created only when it is missing and is not removed afterwards, so later tests
    // and runs find it here.
    if (!::getpwnam(kOtherUser)) {
        QProcess::execute(QStringLiteral("useradd"),
                          {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                           QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                           QString::fromLatin1(kOtherUser)});
    }
    // Looked up again because this, not the exit code of useradd, decides whether the user exists.
    // The entry lies in storage owned by the C library that a later lookup may overwrite, so the
    // ids are copied out.
    const passwd* entry = ::getpwnam(kOtherUser);
    if (!entry) {
        why = QStringLiteral("could not create the user %1").arg(QLatin1String(kOtherUser));
        return false;
    }
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
    return true;
}

bool TestSingleInstance::prepareForeign(const OtherUser& user, QTemporaryDir& tmp,
                                        QTemporaryDir& home)
{
    // QTemporaryDir creates directories that only their owner can enter. The temporary one becomes
    // like /tmp: everybody may create files, and the sticky bit (the leading 1 of 01777) keeps
    // users from deleting each other's. The home directory keeps its mode and simply changes
    // owner.
    return tmp.isValid() && home.isValid()
        && ::chmod(QFile::encodeName(tmp.path()).constData(), 01777) == 0
        && ::chown(QFile::encodeName(home.path()).constData(), user.uid, user.gid) == 0;
}

void TestSingleInstance::laterStartCommandsRunningInstance_data()
{
    QTest::addColumn<QStringList>("arguments");
    // How many signals of each kind the running instance should see. In each row one of the two
    // counts is 1 and the other 0.
    QTest::addColumn<int>("activations");
    QTest::addColumn<int>("closes");

    QTest::newRow("no options") << QStringList{} << 1 << 0;
    QTest::newRow("--close") << QStringList{QStringLiteral("--close")} << 0 << 1;
    QTest::newRow("-c") << QStringList{QStringLiteral("-c")} << 0 << 1;
}

void TestSingleInstance::laterStartCommandsRunningInstance()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, activations);
    QFETCH(int, closes);

    // Constructed before the child starts, which makes this test the first instance; the check
    // below confirms that it did not find another one.
    Common::AppExtension running(kKey);
    QVERIFY(!running.hasRunningInstance());
    // The spies are attached before the child starts, so a command cannot arrive unrecorded.
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QSignalSpy closed(&running, &Common::IAppExtension::closeRequested);

    auto later = start(arguments, environment());
    QCOMPARE(finish(*later), 0);
    // The command may be delivered only after the child has ended, hence the wait. Waiting for the
    // sum lets a wrong signal end it too: if --close caused an activation, the sum would still
    // reach 1 and the separate counts below would fail at once instead of after a timeout.
    QTRY_COMPARE(activated.count() + closed.count(), activations + closes);
    // One more round of events, so that a surplus signal already pending is counted before the
    // exact comparisons.
    QCoreApplication::processEvents();
    QCOMPARE(activated.count(), activations);
    QCOMPARE(closed.count(), closes);
}

void TestSingleInstance::closeWithoutRunningInstance_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--close") << QStringLiteral("--close");
    QTest::newRow("-c") << QStringLiteral("-c");
}

void TestSingleInstance::closeWithoutRunningInstance()
{
    QFETCH(QString, option);

    auto closing = start({option}, environment());
    // Asking for a close when nothing runs counts as success, not as an error.
    QCOMPARE(finish(*closing), 0);
    // It ended without leaving an instance behind.
    QVERIFY(!Common::AppExtension(kKey).hasRunningInstance());
}

void TestSingleInstance::programInstancesInARow()
{
    auto first = start({}, environment());
    // Stops waiting when the socket appears or when the program has ended, so a start that fails
    // is noticed without using up the whole limit. The next check tells the two cases apart.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_channel) || first->state() == QProcess::NotRunning,
                             kProcessWaitMs);
    QCOMPARE(first->state(), QProcess::Running);

    auto second = start({}, environment());
    QCOMPARE(finish(*second), 0);
    // The second start has ended by itself and must have neither replaced nor closed the first.
    QCOMPARE(first->state(), QProcess::Running);

    auto closing = start({QStringLiteral("--close")}, environment());
    QCOMPARE(finish(*closing), 0);
    // The first instance has to end by itself with code 0. Had finish() needed to kill it, the
    // result would be -1000.
    QCOMPARE(finish(*first), 0);
}

void TestSingleInstance::killedInstanceLeavesNoMarker()
{
    auto first = start({}, environment());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_channel) || first->state() == QProcess::NotRunning,
                             kProcessWaitMs);
    QCOMPARE(first->state(), QProcess::Running);
    // On Unix this is SIGKILL, so the program gets no chance to remove its socket. That leftover
    // file is what the rest of the test depends on.
    first->kill();
    QVERIFY(first->waitForFinished(kProcessWaitMs));
    QVERIFY(QFileInfo::exists(m_channel)); // the dead instance's socket is still there

    Common::AppExtension running(kKey);
    // The socket file alone must not count as a running instance. The test takes over the channel,
    // and the activation awaited below proves that a later start reaches the new instance and not
    // the dead one.
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    auto later = start({}, environment());
    QCOMPARE(finish(*later), 0);
    QTRY_COMPARE(activated.count(), 1);
}

void TestSingleInstance::otherUserCannotCommand()
{
    OtherUser user;
    QString why;
    if (!otherUser(user, why)) {
        QSKIP(qPrintable(why));
    }
    Common::AppExtension running(kKey);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QSignalSpy closed(&running, &Common::IAppExtension::closeRequested);

    QTemporaryDir tmp;
    QTemporaryDir home;
    QVERIFY(prepareForeign(user, tmp, home));
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("HOME"), home.path());

    // Even pointed at our session's directory, and with that directory open to others, the other
    // user reaches neither marker nor server; it says so and ends with an error rather than
    // taking our window for its own.
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0755) == 0);
    // Both commands are tried, since a plain start would ask for activation and --close for
    // closing; neither may get through.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--close")}, QStringList{}}) {
        auto foreign = startAs(user, arguments, env);
        QVERIFY(finish(*foreign) != 0);
    }
    // Serves anything still pending, so that the zero counts below are not merely signals that had
    // yet to be delivered.
    QCoreApplication::processEvents();
    QCOMPARE(activated.count(), 0);
    QCOMPARE(closed.count(), 0);
    // The refused starts must not have removed the running instance's socket either.
    QVERIFY(QFileInfo::exists(m_channel));
}

void TestSingleInstance::otherUserRunsItsOwnInstance()
{
    OtherUser user;
    QString why;
    if (!otherUser(user, why)) {
        QSKIP(qPrintable(why));
    }
    // Both users without a runtime directory share one temporary directory.
    QTemporaryDir shared;
    QTemporaryDir home;
    QVERIFY(prepareForeign(user, shared, home));

    qunsetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Points at the shared directory only while the AppExtension below is constructed, which is
    // when it has to find its place. The old value is put back right after, so the test's other
    // temporary files do not land there.
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    Common::AppExtension running(kKey);
    qputenv("TMPDIR", oldTmp);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QSignalSpy closed(&running, &Common::IAppExtension::closeRequested);

    QProcessEnvironment env = environment();
    // environment() has inserted the variable again, although this process unset it above.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), shared.path());
    env.insert(QStringLiteral("HOME"), home.path());
    // The user id in the directory name keeps the two users' sockets apart within the shared
    // directory: for id 998 the socket lies in pellora-998.
    const QString theirChannel = shared.path() + QStringLiteral("/pellora-%1/").arg(user.uid) + kKey
        + QStringLiteral(".socket");

    auto theirs = startAs(user, {}, env);
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(theirChannel) || theirs->state() == QProcess::NotRunning, kProcessWaitMs);
    QCOMPARE(theirs->state(), QProcess::Running);
    // Shows that the socket was made by the other user's process and not by this test, which runs
    // as root.
    QCOMPARE(QFileInfo(theirChannel).ownerId(), user.uid);

    // Their --close has to end their window, while the instance in this test, sharing the same
    // temporary directory, sees no signal at all.
    auto closing = startAs(user, {QStringLiteral("--close")}, env);
    QCOMPARE(finish(*closing), 0);
    QCOMPARE(finish(*theirs), 0);
    QCoreApplication::processEvents();
    QCOMPARE(activated.count(), 0);
    QCOMPARE(closed.count(), 0);
}

// One Pellora of the machine drives the devices, whoever runs it: while root holds the device
// lock (as a window would), the other user's update is refused and told who holds it, its list
// reads nothing from the devices; and the other way round, until the holder is killed.
void TestSingleInstance::devicesAreTheMachinesOnce()
{
    OtherUser user;
    QString why;
    if (!otherUser(user, why)) {
        QSKIP(qPrintable(why));
    }
    QTemporaryDir tmp;
    QTemporaryDir home;
    QVERIFY(prepareForeign(user, tmp, home));
    // A folder every user may write to, as /run/lock is; the same lock for both.
    const QString lockPath = tmp.filePath(QStringLiteral("devices.lock"));
    // Set here for the DeviceLock objects of this process and in `env` for the children. Both must
    // name the same file, or the two sides would not exclude each other.
    qputenv("PELLORA_DEVICE_LOCK", QFile::encodeName(lockPath));
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("PELLORA_DEVICE_LOCK"), lockPath);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR")); // their own, in their temporary folder
    // Like startAs(), but the error output stays in the QProcess, because the checks below read
    // from it who holds the lock.
    const auto runAs = [&](const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(QStringLiteral("setpriv"),
                       QStringList{QStringLiteral("--reuid=%1").arg(user.uid),
                                   QStringLiteral("--regid=%1").arg(user.gid),
                                   QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                   QStringLiteral(PELLORA_EXECUTABLE)}
                           + arguments);
        return process;
    };

    {
        // The scope matters: the lock goes with this object at the closing brace, and only then
        // can the other user's window below get it.
        Common::DeviceLock mine(kKey);
        QCOMPARE(mine.acquire(Common::DeviceLock::Role::Window),
                 Common::DeviceLock::Result::Acquired);
        // The exact text the other side must report. If this test ran as process 4242 it would
        // read "the window of user root (process 4242)".
        const QString holder = QStringLiteral("the window of user root (process %1)")
                                   .arg(QCoreApplication::applicationPid());
        auto update =
            runAs({QStringLiteral("update"), QStringLiteral("receiver"), QStringLiteral("--yes")});
        // A refused update ends with 6, the same code the refused window gives further down.
        QCOMPARE(finish(*update), 6);
        const QByteArray said = update->readAllStandardError();
        QVERIFY2(said.contains(holder.toUtf8()), said.constData());
        // A list still answers, and asks the devices nothing.
        auto list = runAs({QStringLiteral("list"), QStringLiteral("--json")});
        QCOMPARE(finish(*list), 0);
        const QJsonObject listed = QJsonDocument::fromJson(list->readAllStandardOutput()).object();
        QCOMPARE(listed.value(QStringLiteral("busy")).toString(), holder);
        // Their window does not open either.
        auto window = runAs({});
        QCOMPARE(finish(*window), 6);
        QVERIFY(window->readAllStandardError().contains(holder.toUtf8()));
    }

    // Now theirs holds it, and root is the one refused, with their name on it.
    auto theirs = runAs({});
    // Only watches at first: it is not acquired until isHeldElsewhere() reports that their window
    // has taken the lock.
    Common::DeviceLock mine(kKey);
    QTRY_VERIFY_WITH_TIMEOUT(mine.isHeldElsewhere() || theirs->state() == QProcess::NotRunning,
                             kProcessWaitMs);
    QCOMPARE(theirs->state(), QProcess::Running);
    QCOMPARE(mine.acquire(Common::DeviceLock::Role::Command), Common::DeviceLock::Result::Busy);
    // The process id matches because setpriv has turned into the program instead of starting it as
    // a child.
    QCOMPARE(mine.holder(),
             QStringLiteral("the window of user %1 (process %2)")
                 .arg(QLatin1String(kOtherUser))
                 .arg(theirs->processId()));
    QVERIFY(!mine.heldByOwnWindow());
    // Killed outright, it leaves the lock behind for nobody.
    ::kill(pid_t(theirs->processId()), SIGKILL);
    // The lock is tried again only once the process is really gone.
    theirs->waitForFinished(kProcessWaitMs);
    // The object that was refused above succeeds on a second attempt, so a Busy result does not
    // make it unusable.
    QCOMPARE(mine.acquire(Common::DeviceLock::Role::Command), Common::DeviceLock::Result::Acquired);
    qunsetenv("PELLORA_DEVICE_LOCK");
}

// Creates only a QCoreApplication, so this process opens no window itself; the windows belong to
// the children.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
