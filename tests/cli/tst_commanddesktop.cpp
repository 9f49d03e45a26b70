/*
 * Runs the real demo program against two mock services on one private bus, logind and a
 * notification daemon, and checks what the desktop gets to see of it. initTestCase brings up the
 * bus before the services that sit on it, and the test reads both back through that bus. A test
 * writes a simulated device state, starts a process, waits until its output shows the operation
 * under way, and then looks at the locks or the notifications. The notification log is shared by
 * the tests, so the ones that compare it empty it first with takeNotifications.
 */
#include "CommandProcess.h"
#include "tests/support/MockLogind.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// What a command does on the desktop: it holds off system sleep while its operation runs, as the
// window does (the same "sleep:idle" block lock of logind, here a mock one on a private bus), and
// a window started from the desktop's menu meanwhile says on the desktop that a command runs. A
// window start that cannot reach the running window says why there too. The private bus serves
// as the session bus as well, with a mock notification service on it.
class TestCommandDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void heldWhileRunning_data();
    void heldWhileRunning();
    void windowStartedMeanwhile();
    void unreachableWindow_data();
    void unreachableWindow();
    void cleanupTestCase();

private:
    static QStringList inhibitors() { return MockLogind::inhibitors(true); }
    // The notifications shown since the last call, each as "summary: body".
    static QStringList takeNotifications();
    // A window started from the menu: no terminal, the mock's bus as its session bus.
    static QProcessEnvironment menuEnvironment(const CommandProcess& fixture);

    // Declared before m_notices and so destroyed after it, as members are destroyed in reverse
    // order.
    MockLogind m_logind;
    QProcess m_notices;
};

namespace {
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

void TestCommandDesktop::initTestCase()
{
    QString error;
    // The && starts logind only once the bus is up, and error then holds the reason of the step
    // that failed.
    QVERIFY2(m_logind.startBus(&error) && m_logind.startLogind(&error), qPrintable(error));

    QProcessEnvironment mockEnv = QProcessEnvironment::systemEnvironment();
    // The mock is started with --session, so its session address is set to that of the system bus.
    // The test can then reach it through QDBusConnection::systemBus().
    mockEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"));
    m_notices.setProcessEnvironment(mockEnv);
    // Lets the mock's own error messages appear in the test's output, where a failed start can be
    // read.
    m_notices.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_notices.start(QStringLiteral(PELLORA_PYTHON3),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                     QStringLiteral("--template"), QStringLiteral("notification_daemon")});
    QVERIFY(m_notices.waitForStarted(30000));
    // A started process has not necessarily claimed its bus name yet. A notification sent before
    // that would not reach the mock, so the tests wait for the name.
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::systemBus().interface()->isServiceRegistered(kNotifications), 30000);
}

void TestCommandDesktop::cleanupTestCase()
{
    m_notices.terminate();
    // Gives the mock time to end by itself, since the QProcess destructor kills a process that is
    // still running.
    m_notices.waitForFinished(10000);
}

QStringList TestCommandDesktop::takeNotifications()
{
    QDBusMessage calls = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                        QStringLiteral("org.freedesktop.DBus.Mock"),
                                                        QStringLiteral("GetCalls"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(calls, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        // The failure is returned as an entry, so a comparison with the expected notifications
        // fails and prints the reason.
        return {QStringLiteral("no answer from the mock: ") + reply.errorMessage()};
    }
    QStringList seen;
    // The reply is an array of structures (time, method name, array of variants), which Qt hands
    // over still packed. It has to be unpacked in exactly that order, with an end call for each
    // begin call.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QString method;
        list.beginStructure();
        list >> time >> method;
        QVariantList arguments;
        list.beginArray();
        // The arguments are read to their end for other methods too, or the next structure would
        // be read from the wrong place.
        while (!list.atEnd()) {
            QDBusVariant v;
            list >> v;
            arguments << v.variant();
        }
        list.endArray();
        list.endStructure();
        // In a Notify call the summary is argument 3 and the body argument 4, counted from 0, so
        // at least five arguments must be there.
        if (method == QLatin1String("Notify") && arguments.size() > 4) {
            seen << arguments[3].toString() + QStringLiteral(": ") + arguments[4].toString();
        }
    }
    list.endArray();
    // Reading and clearing are two separate calls, and a notification arriving between them would
    // be lost. Call this when no started process can still be sending one.
    QDBusConnection::systemBus().call(
        QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                       QStringLiteral("org.freedesktop.DBus.Mock"),
                                       QStringLiteral("ClearCalls")),
        QDBus::Block, 10000);
    return seen;
}

QProcessEnvironment TestCommandDesktop::menuEnvironment(const CommandProcess& fixture)
{
    QProcessEnvironment env = fixture.windowEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"));
    return env;
}

void TestCommandDesktop::heldWhileRunning_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("runningWhen");

    // The first value is a piece of JSON that heldWhileRunning puts inside the receiver's braces;
    // the last is output that appears only once the operation is under way.
    QTest::newRow("update") << QByteArray(
        "\"firmware\": \"1.40\", \"update\": {\"flashMsPerBlock\": 2}")
                            << QStringList{"update", "receiver", "--yes", "--json"}
                            << QByteArray("\"percent\":");
    QTest::newRow("repair") << QByteArray(
        "\"firmware\": \"1.41\", \"pairing\": {\"outcome\": \"forever\"}")
                            << QStringList{"repair", "--yes", "--json"}
                            << QByteArray("\"Repairing\"");
}

void TestCommandDesktop::heldWhileRunning()
{
    QFETCH(QByteArray, device);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, runningWhen);

    CommandProcess fixture;
    fixture.writeState(
        "{ \"deviceWaitMs\": 3000, \"devices\": [ { \"kind\": \"receiver\", \"serial\": "
        "\"RX-1\", \"modeSwitchDelayMs\": 50, \"linkIntervalUs\": 0, "
        + device + " } ] }");
    // A list takes no lock: it changes nothing.
    QVERIFY(fixture.run({"list"}).exitCode == 0);
    // The empty list is also the baseline: a lock seen further down can only come from the command
    // started next.
    QCOMPARE(inhibitors(), QStringList());

    QProcess running;
    fixture.start(running, arguments);
    QByteArray out;
    // Each read returns only what is new, so the output is collected in out; the text looked for
    // may arrive split over two reads.
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains(runningWhen), 30000);
    // The lock covers the lid switch and the suspend key besides sleep and idle. It is polled
    // because the output and the lock reach the test by different ways.
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors(),
                              QStringList{"sleep:idle:handle-lid-switch:handle-suspend-key block "
                                          "Pellora - Headset Pairing & Update Utility"},
                              10000);

    QCOMPARE(fixture.run({"--close"}).exitCode, 0);
    QVERIFY(running.waitForFinished(30000));
    // The command ends with 7 when it is stopped on request, here by --close and in
    // windowStartedMeanwhile by a termination request.
    QCOMPARE(running.exitCode(), 7);
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors(), QStringList(), 10000);
}

void TestCommandDesktop::windowStartedMeanwhile()
{
    // Drops what earlier tests left in the log, since the comparison below is with the complete
    // list.
    takeNotifications();
    CommandProcess fixture;
    fixture.writeState("{ \"devices\": [ { \"kind\": \"receiver\", \"firmware\": \"1.41\", "
                       "\"pairing\": {\"outcome\": \"forever\"} } ] }");
    QProcess running;
    fixture.start(running, {"repair", "--yes", "--json"});
    QByteArray out;
    // The window may start only once the command is at work; started earlier, it might not find
    // the command running.
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains("\"Repairing\""),
                             30000);

    QProcess window;
    window.setProcessEnvironment(menuEnvironment(fixture));
    window.start(CommandProcess::demoProgram(), QStringList{});
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitCode(), 6);
    QCOMPARE(
        takeNotifications(),
        QStringList{"Pellora is busy: A pellora command is updating or re-pairing a device. Start "
                    "Pellora again once it has finished."});

    running.terminate(); // a termination request stops it as Ctrl-C does
    QVERIFY(running.waitForFinished(30000));
    QCOMPARE(running.exitCode(), 7);
}

void TestCommandDesktop::unreachableWindow_data()
{
    QTest::addColumn<QString>("squat");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    // Only the beginning of the message is given, as what follows depends on the run, such as the
    // path of the lock.
    QTest::newRow("a link in the lock's place")
        << "link" << 1 << "Pellora cannot start: the single-instance lock in ";
    QTest::newRow("a lock held, no channel") << "held" << 6 << "Pellora does not answer: ";
}

// Something else sits where the session's single-instance lock belongs, so the start can neither
// open a window nor reach one: from the menu, where nobody reads standard error, the reason is
// shown as a notification as well.
void TestCommandDesktop::unreachableWindow()
{
    QFETCH(QString, squat);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    takeNotifications();
    CommandProcess fixture;
    fixture.writeState("{ \"devices\": [ { \"kind\": \"receiver\" } ] }");
    // This must be the very path the program uses for its lock, or the start would succeed and the
    // test would wait for a window to end.
    const QByteArray lockPath = QFile::encodeName(fixture.runtimeDir() + QLatin1Char('/')
                                                  + QLatin1String(PELLORA_INSTANCE_KEY)
                                                  + QStringLiteral(".lock"));
    QTemporaryDir elsewhere;
    int held = -1;
    if (squat == QLatin1String("link")) {
        // The link points to a name that does not exist in a fresh folder; symlink() does not need
        // its target to be there.
        QVERIFY(::symlink(QFile::encodeName(elsewhere.filePath(QStringLiteral("x"))).constData(),
                          lockPath.constData())
                == 0);
    } else {
        // The lock belongs to this open file, so the window's own attempt on the same path
        // conflicts with it. LOCK_NB makes the test fail at once instead of hanging if the lock is
        // taken already.
        held = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
    }

    QProcess window;
    window.setProcessEnvironment(menuEnvironment(fixture));
    window.start(CommandProcess::demoProgram(), QStringList{});
    const CommandProcess::Result started = CommandProcess::collect(window);
    // Released only after the window's result is in, so the lock is held for the whole of its
    // start.
    if (held >= 0) {
        ::close(held);
    }
    QVERIFY2(!started.crashed && started.exitCode == exitCode,
             qPrintable(QString::fromUtf8(started.err)));
    // Standard error says why in one line, and the notification says the same.
    const QStringList lines = QString::fromUtf8(started.err).split(QLatin1Char('\n'));
    // The text is escaped to match literally and tied to the start of a line, so other lines on
    // standard error do no harm.
    const QStringList told =
        lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(said)));
    QVERIFY2(told.size() == 1, started.err.constData());
    // takeNotifications joins summary and body with a colon and a space, so "Pellora cannot start"
    // and its reason give the same text as the line on standard error.
    QCOMPARE(takeNotifications(), told);
}

QTEST_GUILESS_MAIN(TestCommandDesktop)
#include "tst_commanddesktop.moc"
