#include "common/AppExtension.h"
#include "common/InstanceMarker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

#include <unistd.h>

// The instance channel in one process: the running instance's server answers clients on other
// threads, and the command functions talk to a server on another thread.
class TestAppExtension : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markerScope_data();
    void markerScope();
    void markerReleasedWithHolder();
    void commandWithoutRunningInstance();
    void staleSocketReplaced();
    void serverAnswersClients_data();
    void serverAnswersClients();
    void commandFunctionsReadTheAnswer_data();
    void commandFunctionsReadTheAnswer();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

namespace {

const QString kKey = QStringLiteral("3d1f0c52-6a3e-4c1b-9d55-0b6f2f9e7a10");
constexpr int kClientWaitMs = 5000;

QByteArray message(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Runs `work` on its own thread while this thread keeps serving events, and returns the longest
// time this thread went without handling a timer event meanwhile.
qint64 runBesideEventLoop(std::function<void()> work)
{
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> thread(QThread::create([&] {
        work();
        done = true;
    }));
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    ticker.start();
    thread->start();
    QElapsedTimer overall;
    overall.start();
    while (!done && overall.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    thread->wait();
    longestGap = qMax(longestGap, sinceTick.elapsed());
    return longestGap;
}

} // namespace

void TestAppExtension::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestAppExtension::cleanup()
{
    m_runtime.reset();
}

void TestAppExtension::markerScope_data()
{
    QTest::addColumn<bool>("sameDirectory");
    QTest::addColumn<bool>("runtimeDirSet");
    QTest::addColumn<bool>("secondSeesFirst");

    QTest::newRow("same runtime directory")       << true  << true  << true;
    QTest::newRow("other runtime directory")      << false << true  << false;
    QTest::newRow("no runtime directory, shared") << true  << false << true;
}

void TestAppExtension::markerScope()
{
    QFETCH(bool, sameDirectory);
    QFETCH(bool, runtimeDirSet);
    QFETCH(bool, secondSeesFirst);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    if (!runtimeDirSet) {
        qunsetenv("XDG_RUNTIME_DIR");
    }

    Common::AppExtension first(kKey);
    QTemporaryDir other;
    if (!sameDirectory) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(other.path()));
    }
    Common::AppExtension second(kKey);
    qputenv("TMPDIR", oldTmp);

    QVERIFY(!first.hasRunningInstance());
    QCOMPARE(second.hasRunningInstance(), secondSeesFirst);
    if (!runtimeDirSet) {
        const QFileInfo fallback(tmp.path() + QStringLiteral("/pellora-%1").arg(::getuid()));
        QVERIFY(fallback.isDir());
        QCOMPARE(fallback.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                           | QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
    }
}

void TestAppExtension::markerReleasedWithHolder()
{
    auto first = std::make_unique<Common::AppExtension>(kKey);
    QVERIFY(!first->hasRunningInstance());
    QVERIFY(Common::AppExtension(kKey).hasRunningInstance());
    first.reset();
    QVERIFY(!Common::AppExtension(kKey).hasRunningInstance());
}

void TestAppExtension::commandWithoutRunningInstance()
{
    Common::AppExtension only(kKey);
    QSignalSpy closed(&only, &Common::IAppExtension::closeRequested);
    QSignalSpy activated(&only, &Common::IAppExtension::activateRequested);
    QVERIFY(!only.closeRunningInstance());
    QVERIFY(!only.activateRunningInstance());
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 0);
    QCOMPARE(activated.count(), 0);
}

void TestAppExtension::staleSocketReplaced()
{
    const QString channel = Common::InstanceMarker(kKey).channelName();
    QFile leftover(channel);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    Common::AppExtension running(kKey);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QByteArray answer;
    runBesideEventLoop([&] {
        QLocalSocket client;
        client.connectToServer(channel);
        if (client.waitForConnected(kClientWaitMs)) {
            client.write(message(2));
            client.waitForBytesWritten(kClientWaitMs);
            client.waitForReadyRead(kClientWaitMs);
            answer = client.readAll();
        }
    });
    QCOMPARE(answer, message(1));
    QTRY_COMPARE(activated.count(), 1);
}

void TestAppExtension::serverAnswersClients_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks"); // written one by one, 400 ms apart
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("activations");
    QTest::addColumn<int>("closes");

    const QByteArray ack = message(1);
    QTest::newRow("activate")       << QList<QByteArray>{message(2)} << ack << 1 << 0;
    QTest::newRow("close")          << QList<QByteArray>{message(3)} << ack << 0 << 1;
    QTest::newRow("value 7")        << QList<QByteArray>{message(7)} << ack << 0 << 0;
    QTest::newRow("value 1")        << QList<QByteArray>{message(1)} << ack << 0 << 0;
    QTest::newRow("big-endian 2")   << QList<QByteArray>{QByteArray("\0\0\0\2", 4)} << ack << 0 << 0;
    QTest::newRow("sends nothing")  << QList<QByteArray>{} << QByteArray() << 0 << 0;
    QTest::newRow("three bytes")    << QList<QByteArray>{message(2).left(3)} << QByteArray() << 0 << 0;
    QTest::newRow("slowly, byte by byte")
        << QList<QByteArray>{QByteArray(1, '\3'), QByteArray(1, '\0'), QByteArray(1, '\0'),
                             QByteArray(1, '\0')}
        << QByteArray() << 0 << 0;
}

void TestAppExtension::serverAnswersClients()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, answer);
    QFETCH(int, activations);
    QFETCH(int, closes);

    Common::AppExtension running(kKey);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QSignalSpy closed(&running, &Common::IAppExtension::closeRequested);
    const QString channel = Common::InstanceMarker(kKey).channelName();

    bool connected = false;
    QByteArray received;
    const qint64 longestBlock = runBesideEventLoop([&] {
        QLocalSocket client;
        client.connectToServer(channel);
        connected = client.waitForConnected(kClientWaitMs);
        for (int i = 0; connected && i < chunks.size(); ++i) {
            if (i > 0) {
                QThread::msleep(400);
            }
            client.write(chunks.at(i));
            client.waitForBytesWritten(kClientWaitMs);
        }
        // Until the server answers or hangs up.
        while (connected && client.state() == QLocalSocket::ConnectedState
               && client.waitForReadyRead(kClientWaitMs)) {
            received += client.readAll();
        }
        received += client.readAll();
    });

    QVERIFY(connected);
    QCOMPARE(received, answer);
    // The acknowledgement comes first, the signal after it.
    QTRY_COMPARE(activated.count(), activations);
    QTRY_COMPARE(closed.count(), closes);
    QCoreApplication::processEvents();
    QCOMPARE(activated.count(), activations);
    QCOMPARE(closed.count(), closes);
    // The server waits 1000 ms for data and 1000 ms to send its answer, never longer.
    QVERIFY2(longestBlock < 2500, qPrintable(QStringLiteral("blocked %1 ms").arg(longestBlock)));
}

void TestAppExtension::commandFunctionsReadTheAnswer_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("result");

    QTest::newRow("activate, acknowledged")   << false << true  << message(1) << true;
    QTest::newRow("close, acknowledged")      << true  << true  << message(1) << true;
    QTest::newRow("acknowledged with 0")      << false << true  << message(0) << false;
    QTest::newRow("acknowledged with 2")      << false << true  << message(2) << false;
    QTest::newRow("big-endian 1")             << true  << true  << QByteArray("\0\0\0\1", 4) << false;
    QTest::newRow("three bytes of an answer") << false << true  << message(1).left(3) << false;
    QTest::newRow("no answer")                << true  << true  << QByteArray() << false;
    QTest::newRow("nobody listening")         << false << false << QByteArray() << false;
}

void TestAppExtension::commandFunctionsReadTheAnswer()
{
    QFETCH(bool, close);
    QFETCH(bool, listening);
    QFETCH(QByteArray, reply);
    QFETCH(bool, result);

    // A stand-in for the running instance on its own thread: it holds the marker and answers
    // the first command with `reply`.
    std::atomic<bool> ready{false};
    std::atomic<bool> finish{false};
    QByteArray command;
    std::unique_ptr<QThread> server(QThread::create([&] {
        Common::InstanceMarker marker(kKey);
        QLocalServer local;
        if (!marker.acquire() || (listening && !local.listen(marker.channelName()))) {
            return;
        }
        ready = true;
        if (!listening || !local.waitForNewConnection(kClientWaitMs)) {
            while (!finish) {
                QThread::msleep(10);
            }
            return;
        }
        std::unique_ptr<QLocalSocket> connection(local.nextPendingConnection());
        while (command.size() < 4 && connection->waitForReadyRead(kClientWaitMs)) {
            command += connection->readAll();
        }
        connection->write(reply);
        connection->waitForBytesWritten(kClientWaitMs);
        while (!finish && connection->state() == QLocalSocket::ConnectedState) {
            connection->waitForDisconnected(50);
        }
    }));
    server->start();
    QTRY_VERIFY_WITH_TIMEOUT(ready || server->isFinished(), 10000);
    QVERIFY(ready);

    bool sent = false;
    {
        Common::AppExtension second(kKey);
        QVERIFY(second.hasRunningInstance());
        sent = close ? second.closeRunningInstance() : second.activateRunningInstance();
    }
    finish = true;
    QVERIFY(server->wait(10000));

    QCOMPARE(sent, result);
    if (listening) {
        QCOMPARE(command, message(close ? 3 : 2));
    }
}

QTEST_GUILESS_MAIN(TestAppExtension)
#include "tst_appextension.moc"
