#include "common/AppExtension.h"

#include "common/CommonLogging.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QWindow>
#include <QtEndian>

#include <memory>

namespace Common {

namespace {

// The channel's messages: one 32-bit little-endian value each way.
enum InstanceMessage : quint32 {
    kAcknowledge = 1,
    kActivate = 2,
    kClose = 3,
};
constexpr qint64 kMessageSize = 4;
constexpr int kWaitMs = 1000;

QByteArray encode(quint32 value)
{
    QByteArray bytes(kMessageSize, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Reads one message; false unless exactly one whole message was there.
bool readMessage(QLocalSocket& socket, quint32& value)
{
    const QByteArray bytes = socket.read(kMessageSize);
    if (bytes.size() != kMessageSize) {
        return false;
    }
    value = qFromLittleEndian<quint32>(bytes.constData());
    return true;
}

} // namespace

AppExtension::AppExtension(const QString& _instance_key)
    : instance_key(_instance_key)
    , instance_marker(_instance_key)
{
    running_instance_found = !instance_marker.acquire();
    if (!running_instance_found) {
        listen();
    }
}

AppExtension::~AppExtension() = default;

void AppExtension::listen()
{
    const QString name = instance_marker.channelName();
    if (name.isEmpty()) {
        qCWarning(lcInstance).noquote() << "no channel name: a second start cannot reach this instance";
        return;
    }
    // Only the marker's holder may take the name over: a socket left there is a crashed
    // instance's, since a live one would still hold the marker.
    QLocalServer::removeServer(name);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qCWarning(lcInstance).noquote() << "cannot listen on" << name << ":" << server->errorString();
    }
    connect(
        server, &QLocalServer::newConnection, server, [this, server] { handleConnection(server); },
        Qt::DirectConnection);
}

void AppExtension::handleConnection(QLocalServer* server)
{
    std::unique_ptr<QLocalSocket> connection(server->nextPendingConnection());
    if (!connection) {
        return;
    }
    if (connection->bytesAvailable() < kMessageSize && !connection->waitForReadyRead(kWaitMs)) {
        return;
    }
    quint32 command = 0;
    if (!readMessage(*connection, command)) {
        return;
    }
    if (connection->write(encode(kAcknowledge)) != kMessageSize
        || !connection->waitForBytesWritten(kWaitMs)) {
        return;
    }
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
    if (!running_instance_found) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(instance_marker.channelName(), QIODevice::ReadWrite);
    socket.waitForConnected(kWaitMs);
    if (socket.state() != QLocalSocket::ConnectedState || socket.write(encode(command)) != kMessageSize || !socket.waitForBytesWritten(kWaitMs)) {
        qCWarning(lcInstance).noquote() << "the running instance cannot be reached:" << socket.errorString();
        return false;
    }
    if (socket.bytesAvailable() < kMessageSize && !socket.waitForReadyRead(kWaitMs)) {
        qCWarning(lcInstance).noquote() << "the running instance did not answer:" << socket.errorString();
        return false;
    }
    quint32 answer = 0;
    return readMessage(socket, answer) && answer == kAcknowledge;
}

bool AppExtension::setSystemSleepEnabled(bool _enabled)
{
    return platform.setSystemSleepEnabled(_enabled);
}

bool AppExtension::hasRunningInstance()
{
    return running_instance_found;
}

bool AppExtension::activateRunningInstance()
{
    return sendCommand(kActivate);
}

bool AppExtension::closeRunningInstance()
{
    return sendCommand(kClose);
}

void AppExtension::decorateWindow(QObject* /*_obj*/)
{
}

void AppExtension::setCloseButtonEnabled(QObject* _obj, bool _enabled)
{
    if (!_obj || !_obj->isWindowType()) {
        return;
    }
    platform.setCloseButtonEnabled(*static_cast<QWindow*>(_obj), _enabled);
}

} // namespace Common
