#include "common/AppExtension.h"

#include "common/CommonLogging.h"
#include "common/InstanceConnection.h"
#include "common/InstanceMessageReader.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

namespace Common {

namespace {

// The channel's messages: one 32-bit little-endian value each way.
enum InstanceMessage : quint32 {
    kAcknowledge = 1,
    kActivate = 2,
    kClose = 3,
};
constexpr qint64 kMessageSize = InstanceMessageReader::kMessageSize;
// How long each step of the channel may take, either side.
constexpr int kWaitMs = 1000;

// The step's time limit. A test that starts our programs from a far slower build (the suite
// under AddressSanitizer with full unwinding) may set PELLORA_INSTANCE_WAIT_FACTOR, a whole number
// from 1 to 100, to multiply it by: a window started there answers later than a second. Unset, the
// limit is what users get.
int waitMs()
{
    static const int value = [] {
        bool ok = false;
        const int factor = qEnvironmentVariableIntValue("PELLORA_INSTANCE_WAIT_FACTOR", &ok);
        return ok && factor >= 1 && factor <= 100 ? kWaitMs * factor : kWaitMs;
    }();
    return value;
}

// Clients served at once. Each one is dropped after at most two waits, so a crowd of idle ones
// only delays the next for that long; past this many a new one is closed at once.
constexpr int kMaxClients = 64;

} // namespace

AppExtension::AppExtension(const QString& instanceKey)
    : m_instanceKey(instanceKey)
    , m_instanceMarker(instanceKey)
{
    m_runningInstanceFound = !m_instanceMarker.acquire();
    if (m_runningInstanceFound && !m_instanceMarker.channelName().isEmpty()
        && !m_instanceMarker.isHeldElsewhere()) {
        // Not held by anyone, and still not ours: a lock file that is not one (a link, a folder,
        // someone else's file) stands in the session's folder. No window runs there.
        m_markerProblem = QStringLiteral("the single-instance lock in %1 cannot be taken (it is "
                                         "not a lock file of this user's). Remove it, or set "
                                         "XDG_RUNTIME_DIR to a folder of your own, mode 0700.")
                              .arg(QFileInfo(m_instanceMarker.channelName()).absolutePath());
    }
    if (!m_runningInstanceFound) {
        listen();
    }
}

AppExtension::~AppExtension() = default;

void AppExtension::listen()
{
    const QString name = m_instanceMarker.channelName();
    if (name.isEmpty()) {
        qCWarning(lcInstance).noquote()
            << "no channel name: a second start cannot reach this instance";
        return;
    }
    // Only the marker's holder may take the name over: a socket left there is a crashed
    // instance's, since a live one would still hold the marker.
    QLocalServer::removeServer(name);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qCWarning(lcInstance).noquote()
            << "cannot listen on" << name << ":" << server->errorString();
    }
    connect(
        server, &QLocalServer::newConnection, server, [this, server] { handleConnection(server); },
        Qt::DirectConnection);
}

// Each client is served on its own, without blocking: one that says nothing holds up no other.
void AppExtension::handleConnection(QLocalServer* server)
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        if (server->findChildren<InstanceConnection*>(QString(), Qt::FindDirectChildrenOnly).size()
            >= kMaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new InstanceConnection(socket, waitMs(), server);
        connect(connection, &InstanceConnection::commandReceived, this,
                &AppExtension::handleCommand);
    }
}

void AppExtension::handleCommand(quint32 command)
{
    switch (command) {
    case kActivate:
        emit activateRequested();
        break;
    case kClose:
        emit closeRequested();
        break;
    default:
        break;
    }
}

bool AppExtension::sendCommand(quint32 command)
{
    if (!m_runningInstanceFound) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_instanceMarker.channelName(), QIODevice::ReadWrite);
    socket.waitForConnected(waitMs());
    if (socket.state() != QLocalSocket::ConnectedState
        || socket.write(InstanceMessageReader::encode(command)) != kMessageSize
        || !socket.waitForBytesWritten(waitMs())) {
        qCWarning(lcInstance).noquote()
            << "the running instance cannot be reached:" << socket.errorString();
        return false;
    }
    if (socket.bytesAvailable() < kMessageSize && !socket.waitForReadyRead(waitMs())) {
        qCWarning(lcInstance).noquote()
            << "the running instance did not answer:" << socket.errorString();
        return false;
    }
    InstanceMessageReader answer;
    return answer.append(socket.read(kMessageSize)) && answer.value() == kAcknowledge;
}

bool AppExtension::setSystemSleepEnabled(bool _enabled)
{
    return m_platform.setSystemSleepEnabled(_enabled);
}

bool AppExtension::hasRunningInstance()
{
    return m_runningInstanceFound;
}

bool AppExtension::activateRunningInstance()
{
    return sendCommand(kActivate);
}

bool AppExtension::closeRunningInstance()
{
    return sendCommand(kClose);
}

QString AppExtension::instanceProblem() const
{
    return m_markerProblem.isEmpty() ? m_instanceMarker.problem() : m_markerProblem;
}

void AppExtension::decorateWindow(QObject* /*_obj*/)
{
}

// A command has no window; the window's own extension (app/WindowAppExtension) greys its button.
void AppExtension::setCloseButtonEnabled(QObject* /*_obj*/, bool /*_enabled*/)
{
}

} // namespace Common
