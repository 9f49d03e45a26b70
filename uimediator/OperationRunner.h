#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace UIMediator {

// Runs one operation at a time on a worker thread of its own, and keeps what the GUI thread and
// the running worker share: the status word (the worker's progress, its final status and the stop
// request in one atomic word) and the cause of a failure that the worker gives.
class OperationRunner {
public:
    // `context` lives on the GUI thread: the thread's start and end are handled there.
    OperationRunner(QObject* context, qint32 idleStatus);
    // Waits for a worker that is still in its last steps; a running one must be stopped first.
    ~OperationRunner();

    OperationRunner(const OperationRunner&) = delete;
    OperationRunner& operator=(const OperationRunner&) = delete;

    // Called on the GUI thread once the run ends, with its final status and its failure cause;
    // `latest` is false when another run has replaced it meanwhile.
    using Ended = std::function<void(qint32 status, const QString& cause, bool latest)>;

    // Replaces the last run by `work` on a new thread. `startedStatus` is stored before the thread
    // runs, so it never overwrites a status the worker stored; `started` is called on the GUI
    // thread once the thread runs.
    void start(std::function<void()> work, qint32 startedStatus, std::function<void()> started,
               Ended ended);
    bool isRunning() const;
    // Stores `status` (a stop request) and waits for the running worker to end; false when none
    // runs, and the word is left as it is.
    bool stop(qint32 status);

    // The word; any thread.
    qint32 status() const { return m_status.load(); }
    void store(qint32 status) { m_status.exchange(status); }
    // Stores `desired` only while the word holds `expected`.
    bool replace(qint32 expected, qint32 desired)
    {
        return m_status.compare_exchange_strong(expected, desired);
    }
    // Any thread: the cause of the failure of the run under way, handed over with its end.
    void setFailureCause(const QString& cause);

private:
    QString takeFailureCause();

    QObject* m_context;
    std::unique_ptr<QThread> m_thread;
    std::atomic<qint32> m_status;
    mutable QMutex m_causeMutex;
    QString m_pendingCause;
};

} // namespace UIMediator
