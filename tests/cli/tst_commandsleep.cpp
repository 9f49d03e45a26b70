/*
 * Runs the command-line program as a child process and asks logind which locks exist before,
 * during and after an operation. initTestCase brings up the bus and then the mock service, which
 * m_logind keeps for the rows that follow. heldWhileRunning waits until the command's output shows
 * it at work, compares the answer of inhibitors() with the one lock expected, stops the command
 * with --close and waits for the list to empty.
 */
#include "CommandProcess.h"
#include "tests/support/MockLogind.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QtTest>

// A command holds off system sleep while its operation runs, as the window does: the same
// "sleep:idle" block lock of logind, here a mock one on a private bus.
class TestCommandSleep : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void heldWhileRunning_data();
    void heldWhileRunning();

private:
    QStringList inhibitors();

    MockLogind m_logind;
};

void TestCommandSleep::initTestCase()
{
    QString error;
    // The && keeps the order: logind is started once the bus is up, and a bus that fails skips the
    // second step.
    QVERIFY2(m_logind.startBus(&error) && m_logind.startLogind(&error), qPrintable(error));
}

QStringList TestCommandSleep::inhibitors()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(MockLogind::kService),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        // A made-up entry rather than an empty list, which would read as "no lock held" and let a
        // failed call pass.
        return {QStringLiteral("<no answer>")};
    }
    QStringList list;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0;
        uint pid = 0;
        argument.beginStructure();
        // The fields must be read in the order the structure holds them. The reason text is read
        // but left out of the entry, so its wording is not checked.
        argument >> what >> who >> why >> mode >> uid >> pid;
        argument.endStructure();
        list.append(QStringLiteral("%1 %2 %3").arg(what, mode, who));
    }
    argument.endArray();
    return list;
}

void TestCommandSleep::heldWhileRunning_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("runningWhen");

    // Both rows are slow on purpose, so the command is still at work when the lock is looked up.
    QTest::newRow("update") << QByteArray("\"firmware\": \"1.40\", \"update\": {\"flashMsPerBlock\": 2}")
                            << QStringList{"update", "receiver", "--yes", "--json"} << QByteArray("\"percent\":");
    QTest::newRow("repair") << QByteArray("\"firmware\": \"1.41\", \"pairing\": {\"outcome\": \"forever\"}")
                            << QStringList{"repair", "--yes", "--json"} << QByteArray("\"Repairing\"");
}

void TestCommandSleep::heldWhileRunning()
{
    QFETCH(QByteArray, device);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, runningWhen);

    CommandProcess fixture;
    fixture.writeState("{ \"deviceWaitMs\": 3000, \"devices\": [ { \"kind\": \"receiver\", \"serial\": "
                       "\"RX-1\", \"modeSwitchDelayMs\": 50, \"linkIntervalUs\": 0, " + device + " } ] }");
    // A list takes no lock: it changes nothing.
    QVERIFY(fixture.run({"list"}).exitCode == 0);
    QCOMPARE(inhibitors(), QStringList());

    QProcess running;
    fixture.start(running, arguments);
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains(runningWhen), 30000);
    QCOMPARE(inhibitors(), QStringList{"sleep:idle block Pellora - Headset Pairing & Update Utility"});

    QCOMPARE(fixture.run({"--close"}).exitCode, 0);
    QVERIFY(running.waitForFinished(30000));
    QCOMPARE(running.exitCode(), 7);
    // Polled, as the lock may leave the list a little after the process has ended.
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors(), QStringList(), 10000);
}

QTEST_GUILESS_MAIN(TestCommandSleep)
#include "tst_commandsleep.moc"
