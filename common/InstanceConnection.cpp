/*
 * Moves one client through its exchange on socket signals, with one single-shot timer restarted
 * for the second step. readCommand gathers the command and writes the answer, acknowledged reports
 * the command once the write buffer is empty, and finish ends every path, timeout and
 * disconnection included.
 */
#include "common/InstanceConnection.h"

#include <QLocalSocket>

namespace Common {

InstanceConnection::InstanceConnection(QLocalSocket* socket, int stepTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_stepTimeoutMs(stepTimeoutMs)
{
    m_socket->setParent(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &InstanceConnection::finish);
    connect(m_socket, &QLocalSocket::readyRead, this, &InstanceConnection::readCommand);
    connect(m_socket, &QLocalSocket::bytesWritten, this, &InstanceConnection::acknowledged);
    connect(m_socket, &QLocalSocket::disconnected, this, &InstanceConnection::finish);
    m_timer.start(m_stepTimeoutMs);
    // Bytes that came with the connection raise no readyRead of their own.
    if (m_socket->bytesAvailable() > 0) {
        readCommand();
    }
}

InstanceConnection::~InstanceConnection() = default;

void InstanceConnection::readCommand()
{
    if (m_finished || m_answered) {
        m_socket->readAll(); // one command per connection; the rest is ignored
        return;
    }
    // A partial command waits in m_reader for the next readyRead. The timer is not restarted here,
    // so bytes that trickle in cannot stretch the step's limit.
    if (!m_reader.append(m_socket->read(m_reader.missing()))) {
        return;
    }
    m_socket->readAll();
    m_answered = true;
    const QByteArray answer = InstanceMessageReader::encode(kAcknowledge);
    if (m_socket->write(answer) != answer.size()) {
        finish();
        return;
    }
    m_timer.start(m_stepTimeoutMs);
}

void InstanceConnection::acknowledged()
{
    if (m_finished || !m_answered || m_socket->bytesToWrite() > 0) {
        return;
    }
    // Emitted only now: a closing instance has answered before it quits.
    const quint32 command = m_reader.value();
    // The deletion is deferred, so this object can still emit after finish().
    finish();
    emit commandReceived(command);
}

void InstanceConnection::finish()
{
    if (m_finished) {
        return;
    }
    // Set before abort(), which can emit disconnected and so call finish() again.
    m_finished = true;
    m_timer.stop();
    m_socket->abort();
    deleteLater();
}

} // namespace Common
