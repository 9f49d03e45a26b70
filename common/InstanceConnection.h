#pragma once

#include "common/InstanceMessageReader.h"

#include <QObject>
#include <QTimer>

class QLocalSocket;

namespace Common {

// One client of the running instance's channel, served without blocking: it waits for the
// client's 4-byte command, answers with the acknowledgement, and reports the command once the
// acknowledgement has gone out. Each step has its own time limit; a client that sends too little
// in time, or cannot be answered, is dropped without effect. Deletes itself when done.
class InstanceConnection : public QObject {
    Q_OBJECT

public:
    static constexpr quint32 kAcknowledge = 1;

    // Takes `socket` over (it becomes a child of this object).
    InstanceConnection(QLocalSocket* socket, int stepTimeoutMs, QObject* parent);
    ~InstanceConnection() override;

signals:
    // The client's command, after its acknowledgement was sent.
    void commandReceived(quint32 command);

private:
    void readCommand();
    void acknowledged();
    void finish();

    QLocalSocket* m_socket;
    QTimer m_timer;
    InstanceMessageReader m_reader;
    int m_stepTimeoutMs;
    bool m_answered = false;
    bool m_finished = false;
};

} // namespace Common
