#include "common/AppExtension.h"
#include "common/LogindInhibitor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MockLogind.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Sleep control against a mock logind on a private bus that stands in for the system bus. Run
// with PELLORA_TEST_NO_BUS=1 (and a system bus address that leads nowhere), it checks that a
// machine without any bus only gets false.
class TestLogindInhibitor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void withoutLogind();
    void lockShownAndReleased();
    void holdingTwiceKeepsOneLock();
    void lockGoesWithItsHolder();
    void sleepControlIsNotCounted();
    void silentBusHoldsNobodyUp();
    void lidAndKeyRefused();

private:
    struct Inhibitor {
        QString what, who, why, mode;
    };
    static QList<Inhibitor> inhibitors(bool* ok = nullptr);
    void startLogind();

    bool m_noBus = false;
    MockLogind m_mock;
    std::unique_ptr<QTemporaryDir> m_runtime;
};

namespace {
const QString kLogind = QString::fromLatin1(MockLogind::kService);
} // namespace

void TestLogindInhibitor::initTestCase()
{
    m_noBus = qEnvironmentVariableIntValue("PELLORA_TEST_NO_BUS") == 1;
    if (m_noBus) {
        return;
    }
    QString error;
    QVERIFY2(m_mock.startBus(&error), qPrintable(error));
}

void TestLogindInhibitor::init()
{
    const QByteArray function = QTest::currentTestFunction();
    if (function == "silentBusHoldsNobodyUp") {
        return; // a bus of its own
    }
    if (function == "lidAndKeyRefused" && !m_noBus) {
        // A logind of its own, whose policy it changes.
        QString error;
        QVERIFY2(m_mock.restartLogind(&error), qPrintable(error));
        return;
    }
    if (m_noBus && function != "withoutLogind") {
        QSKIP("this run has no bus");
    }
    if (!m_noBus && function != "withoutLogind") {
        startLogind();
    }
}

void TestLogindInhibitor::startLogind()
{
    QString error;
    QVERIFY2(m_mock.startLogind(&error), qPrintable(error));
}

QList<TestLogindInhibitor::Inhibitor> TestLogindInhibitor::inhibitors(bool* ok)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kLogind, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    QList<Inhibitor> list;
    if (ok) {
        *ok = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return list;
    }
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Inhibitor entry;
        uint uid = 0;
        uint pid = 0;
        argument.beginStructure();
        argument >> entry.what >> entry.who >> entry.why >> entry.mode >> uid >> pid;
        argument.endStructure();
        list.append(entry);
    }
    argument.endArray();
    return list;
}

namespace {
const QString kAllLocks = QStringLiteral("sleep:idle:handle-lid-switch:handle-suspend-key");
const QStringList kAllNames{"sleep", "idle", "handle-lid-switch", "handle-suspend-key"};
constexpr int kAnswerMs = 10000;
} // namespace

void TestLogindInhibitor::withoutLogind()
{
    // With a bus but no logind on it the request is made and refused; without a bus, none is.
    Common::LogindInhibitor inhibitor;
    QCOMPARE(inhibitor.hold(QStringLiteral("test")), !m_noBus);
    QVERIFY(inhibitor.settle(kAnswerMs));
    QVERIFY(!inhibitor.isHeld());
    QVERIFY(inhibitor.heldLocks().isEmpty());
    inhibitor.release();

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Common::AppExtension extension(QStringLiteral("5a0b9d7e-1c2f-4e3a-8b6d-7f1e2d3c4b5a"));
    QCOMPARE(extension.setSystemSleepEnabled(false), !m_noBus);
    QVERIFY(extension.setSystemSleepEnabled(true));
}

// Sleep, idle, the lid switch and the suspend key in one lock, shown in logind's list while held.
void TestLogindInhibitor::lockShownAndReleased()
{
    const LogCapture log;
    Common::LogindInhibitor inhibitor;
    QVERIFY(inhibitor.hold(QStringLiteral("Inhibitor test")));
    QTRY_VERIFY_WITH_TIMEOUT(inhibitor.isHeld(), kAnswerMs);
    QCOMPARE(inhibitor.heldLocks(), kAllNames);

    const QList<Inhibitor> held = inhibitors();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.first().what, kAllLocks);
    QCOMPARE(held.first().who, QStringLiteral("Inhibitor test"));
    QCOMPARE(held.first().mode, QStringLiteral("block"));
    QVERIFY(!held.first().why.isEmpty());
    // The log says what is held off.
    QVERIFY2(!log.linesOf(QStringLiteral("pellora.sleep"))
                  .filter(QStringLiteral("sleep idle handle-lid-switch handle-suspend-key"))
                  .isEmpty(),
             qPrintable(log.linesOf(QStringLiteral("pellora.sleep")).join('\n')));

    inhibitor.release();
    QVERIFY(!inhibitor.isHeld());
    bool ok = false;
    QTRY_VERIFY_WITH_TIMEOUT(inhibitors(&ok).isEmpty() && ok, 10000);
}

void TestLogindInhibitor::holdingTwiceKeepsOneLock()
{
    Common::LogindInhibitor inhibitor;
    QVERIFY(inhibitor.hold(QStringLiteral("twice")));
    QVERIFY(inhibitor.hold(QStringLiteral("twice"))); // while the first request is under way
    QTRY_VERIFY_WITH_TIMEOUT(inhibitor.isHeld(), kAnswerMs);
    QVERIFY(inhibitor.hold(QStringLiteral("twice")));
    QVERIFY(inhibitor.settle(kAnswerMs));
    QCOMPARE(inhibitors().size(), 1);
    inhibitor.release();
    QTRY_VERIFY_WITH_TIMEOUT(inhibitors().isEmpty(), 10000);
}

void TestLogindInhibitor::lockGoesWithItsHolder()
{
    {
        Common::LogindInhibitor inhibitor;
        QVERIFY(inhibitor.hold(QStringLiteral("scoped")));
        QTRY_VERIFY_WITH_TIMEOUT(inhibitor.isHeld(), kAnswerMs);
        QCOMPARE(inhibitors().size(), 1);
    }
    QTRY_VERIFY_WITH_TIMEOUT(inhibitors().isEmpty(), 10000);
    // Released while the answer was still on its way: the lock is let go when it comes.
    {
        Common::LogindInhibitor inhibitor;
        QVERIFY(inhibitor.hold(QStringLiteral("gone at once")));
        inhibitor.release();
        QVERIFY(inhibitor.settle(kAnswerMs));
        QVERIFY(!inhibitor.isHeld());
    }
    QTRY_VERIFY_WITH_TIMEOUT(inhibitors().isEmpty(), 10000);
}

void TestLogindInhibitor::sleepControlIsNotCounted()
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication::setApplicationName(QStringLiteral("Sleep test"));
    Common::AppExtension extension(QStringLiteral("5a0b9d7e-1c2f-4e3a-8b6d-7f1e2d3c4b5a"));

    QVERIFY(extension.setSystemSleepEnabled(false));
    QVERIFY(extension.setSystemSleepEnabled(false));
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors().size(), 1, kAnswerMs);
    QList<Inhibitor> held = inhibitors();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.first().who, QStringLiteral("Sleep test"));

    QVERIFY(extension.setSystemSleepEnabled(true));
    QTRY_VERIFY_WITH_TIMEOUT(inhibitors().isEmpty(), 10000);
    QVERIFY(extension.setSystemSleepEnabled(true));
    QVERIFY(inhibitors().isEmpty());
}

// A logind whose policy refuses the lid and suspend-key locks (as it does for a session that is
// not the active local one): the sleep lock is held alone, and the log says what was refused.
void TestLogindInhibitor::lidAndKeyRefused()
{
    QString error;
    QVERIFY2(m_mock.refuseLocks(QStringLiteral("handle-"), &error), qPrintable(error));
    const LogCapture log;
    Common::LogindInhibitor inhibitor;
    QVERIFY(inhibitor.hold(QStringLiteral("refused")));
    QTRY_VERIFY_WITH_TIMEOUT(inhibitor.isHeld(), kAnswerMs);
    QVERIFY(inhibitor.settle(kAnswerMs));
    QCOMPARE(inhibitor.heldLocks(), (QStringList{"sleep", "idle"}));
    const QList<Inhibitor> held = inhibitors();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.first().what, QStringLiteral("sleep:idle"));
    const QStringList lines = log.linesOf(QStringLiteral("pellora.sleep"));
    QVERIFY2(!lines.filter(QStringLiteral("refused handle-lid-switch")).isEmpty()
                 && !lines.filter(QStringLiteral("refused handle-suspend-key")).isEmpty()
                 && !lines.filter(QStringLiteral("holds off: sleep idle")).isEmpty(),
             qPrintable(lines.join('\n')));
    inhibitor.release();
    QTRY_VERIFY_WITH_TIMEOUT(inhibitors().isEmpty(), 10000);
    QVERIFY2(m_mock.restartLogind(&error), qPrintable(error)); // its policy back to the template's
}

// A bus that takes the connection and never says a word, as a hung bus daemon does: the caller
// waits a bounded time, goes on without the lock, and the object goes away without hanging.
void TestLogindInhibitor::silentBusHoldsNobodyUp()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("silent-bus")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    QVERIFY(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::listen(listener, 16) == 0); // connections complete in the backlog, unanswered

    const QByteArray oldAddress = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path);
    QElapsedTimer timer;
    timer.start();
    bool held = true;
    bool extensionHeld = true;
    qint64 callerMs = 0;
    {
        QElapsedTimer caller;
        caller.start();
        Common::LogindInhibitor inhibitor;
        held = inhibitor.hold(QStringLiteral("silent"));
        QVERIFY(!inhibitor.isHeld());
        inhibitor.release();

        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        Common::AppExtension extension(QStringLiteral("5a0b9d7e-1c2f-4e3a-8b6d-7f1e2d3c4b5a"));
        extensionHeld = extension.setSystemSleepEnabled(false);
        QVERIFY(extension.setSystemSleepEnabled(true));
        callerMs = caller.elapsed();
    }
    const qint64 elapsed = timer.elapsed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", oldAddress);
    ::close(listener);

    // Asked for, never held; and the caller never waited for the bus (the probe's own limit is a
    // second; without a limit the destructors would never return either).
    QVERIFY(held);
    QVERIFY(extensionHeld);
    QVERIFY2(callerMs < 500,
             qPrintable(QStringLiteral("%1 ms on the caller's thread").arg(callerMs)));
    QVERIFY2(elapsed < 10000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
}

QTEST_GUILESS_MAIN(TestLogindInhibitor)
#include "tst_logindinhibitor.moc"
