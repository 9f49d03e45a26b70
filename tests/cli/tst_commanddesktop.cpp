#include "CommandProcess.h"
#include "tests/support/MockLogind.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QtTest>

// What a command does on the desktop: it holds off system sleep while its operation runs, as the
// window does (the same "sleep:idle" block lock of logind, here a mock one on a private bus), and
// a window started from the desktop's menu meanwhile says on the desktop that a command runs.
class TestCommandDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void heldWhileRunning_data();
    void heldWhileRunning();
    void windowStartedMeanwhile();

private:
    static QStringList inhibitors() { return MockLogind::inhibitors(true); }

    MockLogind m_logind;
};

void TestCommandDesktop::initTestCase()
{
    QString error;
    QVERIFY2(m_logind.startBus(&error) && m_logind.startLogind(&error), qPrintable(error));
}

void TestCommandDesktop::heldWhileRunning_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("runningWhen");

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
    QCOMPARE(inhibitors(), QStringList());

    QProcess running;
    fixture.start(running, arguments);
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains(runningWhen), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors(),
                              QStringList{"sleep:idle:handle-lid-switch:handle-suspend-key block "
                                          "Pellora - Headset Pairing & Update Utility"},
                              10000);

    QCOMPARE(fixture.run({"--close"}).exitCode, 0);
    QVERIFY(running.waitForFinished(30000));
    QCOMPARE(running.exitCode(), 7);
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors(), QStringList(), 10000);
}

void TestCommandDesktop::windowStartedMeanwhile()
{
    // The private bus serves as the session bus too, with a mock notification service on it.
    const QString bus = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    QProcessEnvironment mockEnv = QProcessEnvironment::systemEnvironment();
    mockEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    QProcess notices;
    notices.setProcessEnvironment(mockEnv);
    notices.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    notices.start(QStringLiteral(PELLORA_PYTHON3),
                  {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                   QStringLiteral("--template"), QStringLiteral("notification_daemon")});
    QVERIFY(notices.waitForStarted(30000));
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::systemBus().interface()->isServiceRegistered(service),
                             30000);

    CommandProcess fixture;
    fixture.writeState("{ \"devices\": [ { \"kind\": \"receiver\", \"firmware\": \"1.41\", "
                       "\"pairing\": {\"outcome\": \"forever\"} } ] }");
    QProcess running;
    fixture.start(running, {"repair", "--yes", "--json"});
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains("\"Repairing\""),
                             30000);

    QProcessEnvironment windowEnv = fixture.windowEnvironment();
    windowEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    QProcess window;
    window.setProcessEnvironment(windowEnv);
    window.start(CommandProcess::demoProgram(), QStringList{});
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitCode(), 6);

    QDBusMessage calls = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetCalls"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(calls, QDBus::Block, 10000);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QStringList seen;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QString method;
        list.beginStructure();
        list >> time >> method;
        QVariantList arguments;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant v;
            list >> v;
            arguments << v.variant();
        }
        list.endArray();
        list.endStructure();
        if (method == QLatin1String("Notify") && arguments.size() > 4) {
            seen << arguments[3].toString() + QStringLiteral(": ") + arguments[4].toString();
        }
    }
    list.endArray();
    QCOMPARE(
        seen,
        QStringList{"Pellora is busy: A pellora command is updating or re-pairing a device. Start "
                    "Pellora again once it has finished."});

    running.terminate(); // a termination request stops it as Ctrl-C does
    QVERIFY(running.waitForFinished(30000));
    QCOMPARE(running.exitCode(), 7);
    notices.terminate();
    notices.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestCommandDesktop)
#include "tst_commanddesktop.moc"
