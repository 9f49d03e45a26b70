/*
 * Runs two child processes, a D-Bus daemon and a mock logind on it, and talks to the mock over
 * this process's system bus connection. startBus() comes first, since it sets the address that
 * both the connection and the mock use; startLogind() follows, and only then can refuseLocks() and
 * inhibitors() get answers. The starting calls block until the child is usable, has ended or has
 * run out of time.
 */
#include "tests/support/MockLogind.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QTest>

namespace {

constexpr int kStartWaitMs = 30000;

void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

MockLogind::~MockLogind()
{
    // Logind goes first, while the bus it is connected to still runs.
    stopProcess(m_logind);
    stopProcess(m_bus);
}

bool MockLogind::startBus(QString* error)
{
    // Keeps standard output apart from errors, so that the first line read from it is the address.
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    m_bus.start(QStringLiteral(PELLORA_DBUS_DAEMON),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(kStartWaitMs)) {
        *error = QStringLiteral(PELLORA_DBUS_DAEMON " did not start");
        return false;
    }
    const QDeadlineTimer deadline(kStartWaitMs);
    // A started daemon may not have printed its address yet. The loop polls for a whole line and
    // gives up when the daemon ends or the deadline passes; an empty address below then reports
    // the failure.
    while (!m_bus.canReadLine() && m_bus.state() == QProcess::Running && !deadline.hasExpired()) {
        m_bus.waitForReadyRead(100);
    }
    const QByteArray address = m_bus.readLine().trimmed();
    if (address.isEmpty()) {
        *error = QStringLiteral("the private bus gave no address");
        return false;
    }
    // Must come before the first systemBus() call, as Qt opens that connection once and keeps it.
    // The mock inherits the variable too, which is how its --system option leads to the private
    // bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    if (!QDBusConnection::systemBus().isConnected()) {
        *error = QStringLiteral("no connection to the private bus");
        return false;
    }
    return true;
}

bool MockLogind::startLogind(QString* error)
{
    if (m_logind.state() == QProcess::Running) {
        return true;
    }
    m_logind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_logind.start(QStringLiteral(PELLORA_PYTHON3),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                    QStringLiteral("--template"), QStringLiteral("logind")});
    if (!m_logind.waitForStarted(kStartWaitMs)) {
        *error = QStringLiteral("the mock logind did not start");
        return false;
    }
    QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    const QDeadlineTimer deadline(kStartWaitMs);
    // A running process is not yet a service: calls would fail until it has taken its name on the
    // bus. The result is checked again after the loop, which may also have ended by time or by the
    // process's exit.
    while (bus && !bus->isServiceRegistered(QLatin1String(kService))
           && m_logind.state() == QProcess::Running && !deadline.hasExpired()) {
        QTest::qWait(50);
    }
    if (!bus || !bus->isServiceRegistered(QLatin1String(kService))) {
        *error = QStringLiteral("the mock logind did not come up (python3-dbusmock?)");
        return false;
    }
    return true;
}

bool MockLogind::restartLogind(QString* error)
{
    stopProcess(m_logind);
    QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    const QDeadlineTimer deadline(kStartWaitMs);
    // The bus may still list the old owner for a moment. Without this wait startLogind() could
    // find the old name registered and return before the new process has taken it.
    while (bus && bus->isServiceRegistered(QLatin1String(kService)) && !deadline.hasExpired()) {
        QTest::qWait(20);
    }
    return startLogind(error);
}

bool MockLogind::refuseLocks(const QString& part, QString* error)
{
    // Calls dbusmock's own control interface, which can add or replace methods on the running
    // mock, and waits up to 10 seconds for the reply.
    const auto callMock = [](const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(kService), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(arguments);
        return QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    };
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    // The template's own Inhibit, kept under another name for the locks that are allowed.
    QDBusMessage reply =
        callMock(QStringLiteral("AddMethod"),
                 {manager, QStringLiteral("KeepInhibit"), QString(), QString(),
                  QStringLiteral("if not hasattr(self.__class__, '_allowedInhibit'):\n"
                                 "    self.__class__._allowedInhibit = self.__class__.Inhibit")});
    // AddMethod only defines KeepInhibit; it has to be called once for its body to save the
    // original. Its hasattr test matters on a second refuseLocks(): without it the refusing
    // Inhibit would be saved as the allowed one and end up calling itself.
    if (reply.type() == QDBusMessage::ReplyMessage) {
        QDBusMessage keep = QDBusMessage::createMethodCall(
            QLatin1String(kService), QStringLiteral("/org/freedesktop/login1"), manager,
            QStringLiteral("KeepInhibit"));
        reply = QDBusConnection::systemBus().call(keep, QDBus::Block, 10000);
    }
    if (reply.type() == QDBusMessage::ReplyMessage) {
        // Takes four strings and returns a file descriptor, as logind's Inhibit does. With "sleep"
        // as the part, the code begins "if 'sleep' in args[0]:", so a lock on "sleep:idle" is
        // refused while one on "idle" reaches the saved method.
        reply = callMock(
            QStringLiteral("AddMethod"),
            {manager, QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"),
             QStringLiteral("if %1 in args[0]:\n"
                            "    raise dbus.exceptions.DBusException('Permission denied', "
                            "name='org.freedesktop.DBus.Error.AccessDenied')\n"
                            "ret = self._allowedInhibit(*args)")
                 .arg(QStringLiteral("'") + part + QStringLiteral("'"))});
    }
    // Each step ran only if the one before it succeeded, so this reply is the first failure or the
    // last success.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *error = QStringLiteral("the mock logind took no new policy: ") + reply.errorMessage();
        return false;
    }
    return true;
}

QStringList MockLogind::inhibitors(bool withWho)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kService), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        // Keeps a failed call apart from an empty list, which means that no lock is held.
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
        // The order and types must match the reply's structure of four strings and two unsigned
        // numbers; uid and pid are read only to get past them.
        argument >> what >> who >> why >> mode >> uid >> pid;
        argument.endStructure();
        list.append(withWho ? QStringLiteral("%1 %2 %3").arg(what, mode, who)
                            : what + QLatin1Char(' ') + mode);
    }
    argument.endArray();
    return list;
}
