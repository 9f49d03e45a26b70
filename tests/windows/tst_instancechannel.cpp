// The single-instance marker and the instance channel as Windows has them: a named section and a
// named pipe, both carrying the user, met by a second process. The second process is this program
// again, started with PELLORA_CHANNEL_ROLE set: "activate" or "close" sends that command and exits
// with 0 when it was acknowledged, 1 when not, 2 when it found no running instance; "hold" takes
// the marker and waits to be killed.

#include "common/AppExtension.h"
#include "common/InstanceMarker.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QUuid>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

constexpr int kProcessTimeoutMs = 60000;
const char kRoleVariable[] = "PELLORA_CHANNEL_ROLE";
const char kKeyVariable[] = "PELLORA_CHANNEL_KEY";

int runRole(const QString& role, const QString& key)
{
    Common::AppExtension extension(key);
    if (role == QLatin1String("hold")) {
        if (extension.hasRunningInstance()) {
            return 2;
        }
        std::fputs("holding\n", stdout);
        std::fflush(stdout);
        QThread::sleep(600);
        return 0;
    }
    if (!extension.hasRunningInstance()) {
        return 2;
    }
    const bool acknowledged = role == QLatin1String("close") ? extension.closeRunningInstance()
                                                             : extension.activateRunningInstance();
    return acknowledged ? 0 : 1;
}

} // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT

private slots:
    void init();

    void channelCarriesTheUser();
    void secondProcessCommands_data();
    void secondProcessCommands();
    void closeWithoutRunningInstance();
    void unknownCommandIsAcknowledgedOnly();
    void killedHolderLeavesNoMarker();

private:
    std::unique_ptr<QProcess> start(const QString& role) const;
    static int finish(QProcess& process);

    QString m_key;
};

void TestInstanceChannel::init()
{
    // A key of this case alone: nothing of another run or case can answer.
    m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::unique_ptr<QProcess> TestInstanceChannel::start(const QString& role) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kRoleVariable), role);
    env.insert(QLatin1String(kKeyVariable), m_key);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(), QStringList());
    return process;
}

// Serves the event loop (the running instance's channel lives on it) until the process ends.
int TestInstanceChannel::finish(QProcess& process)
{
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                         kProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The pipe's name is the key and the user's security identifier: another user's pipe is another
// pipe, whatever their account names are.
void TestInstanceChannel::channelCarriesTheUser()
{
    Common::InstanceMarker marker(m_key);
    const QString name = marker.channelName();
    QVERIFY2(QRegularExpression(QStringLiteral("^%1-S-1-[0-9]+(-[0-9]+)+$").arg(m_key))
                 .match(name)
                 .hasMatch(),
             qPrintable(name));
}

void TestInstanceChannel::secondProcessCommands_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("activate");
    QTest::newRow("activate") << QStringLiteral("activate") << true;
    QTest::newRow("close") << QStringLiteral("close") << false;
}

void TestInstanceChannel::secondProcessCommands()
{
    QFETCH(QString, role);
    QFETCH(bool, activate);
    Common::AppExtension running(m_key);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QSignalSpy closed(&running, &Common::IAppExtension::closeRequested);

    auto second = start(role);
    QCOMPARE(finish(*second), 0);
    QTRY_COMPARE(activated.count() + closed.count(), 1);
    QCOMPARE(activated.count(), activate ? 1 : 0);
    QCOMPARE(closed.count(), activate ? 0 : 1);
}

void TestInstanceChannel::closeWithoutRunningInstance()
{
    auto second = start(QStringLiteral("close"));
    QCOMPARE(finish(*second), 2);
}

// Four bytes of any other value get the acknowledgement and change nothing.
void TestInstanceChannel::unknownCommandIsAcknowledgedOnly()
{
    Common::AppExtension running(m_key);
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QSignalSpy closed(&running, &Common::IAppExtension::closeRequested);

    QLocalSocket client;
    client.connectToServer(Common::InstanceMarker(m_key).channelName());
    QVERIFY(client.waitForConnected(5000));
    QByteArray command(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(7, command.data());
    QCOMPARE(client.write(command), qint64(4));
    client.flush();
    // The running instance answers from this event loop.
    QTRY_VERIFY_WITH_TIMEOUT(client.bytesAvailable() >= 4, 5000);
    const QByteArray answer = client.read(4);
    QCOMPARE(answer.size(), 4);
    QCOMPARE(qFromLittleEndian<quint32>(answer.constData()), quint32(1));
    QTest::qWait(200);
    QCOMPARE(activated.count(), 0);
    QCOMPARE(closed.count(), 0);
}

// The system releases the marker of a process that is killed: the next start is the first again.
void TestInstanceChannel::killedHolderLeavesNoMarker()
{
    auto holder = start(QStringLiteral("hold"));
    QVERIFY(holder->waitForStarted(kProcessTimeoutMs));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return holder->readAllStandardOutput().contains("holding")
                || holder->state() == QProcess::NotRunning;
        },
        kProcessTimeoutMs));
    QCOMPARE(holder->state(), QProcess::Running);
    {
        Common::InstanceMarker marker(m_key);
        QVERIFY(!marker.acquire());
    }
    holder->kill();
    QVERIFY(holder->waitForFinished(kProcessTimeoutMs));
    Common::InstanceMarker marker(m_key);
    QTRY_VERIFY_WITH_TIMEOUT(marker.acquire(), 10000);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString role = qEnvironmentVariable(kRoleVariable);
    if (!role.isEmpty()) {
        return runRole(role, qEnvironmentVariable(kKeyVariable));
    }
    TestInstanceChannel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instancechannel.moc"
