#include "uimediator/OperationRunner.h"

#include <QMutexLocker>

#include <utility>

namespace UIMediator {

OperationRunner::OperationRunner(QObject* context, qint32 idleStatus)
    : m_context(context)
    , m_status(idleStatus)
{
}

OperationRunner::~OperationRunner()
{
    if (m_thread) {
        // Also a thread that no longer counts as running but is still in its last steps.
        m_thread->wait();
    }
}

void OperationRunner::start(std::function<void()> work, qint32 startedStatus,
                            std::function<void()> started, Ended ended)
{
    // The run's final status is kept apart from the word, which the next run takes over: an end
    // handled only after the next run has started still carries it.
    struct Outcome {
        std::atomic<qint32> status{0};
        QString cause; // written by the worker thread before it finishes, read after
    };
    const auto final = std::make_shared<Outcome>();
    std::unique_ptr<QThread> thread(QThread::create([this, work = std::move(work), final] {
        work();
        final->cause = takeFailureCause();
        final->status.store(m_status.load());
    }));
    QThread* const run = thread.get();
    QObject::connect(run, &QThread::started, m_context, std::move(started));
    QObject::connect(run, &QThread::finished, m_context,
                     [this, ended = std::move(ended), final, run] {
                         ended(final->status.load(), final->cause, m_thread.get() == run);
                     });
    if (m_thread) {
        // No longer running, but it may still be in its last steps after `finished`.
        m_thread->wait();
    }
    m_thread = std::move(thread);
    takeFailureCause();
    m_status.exchange(startedStatus);
    m_thread->start();
}

bool OperationRunner::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

bool OperationRunner::stop(qint32 status)
{
    if (!isRunning()) {
        return false;
    }
    m_status.exchange(status);
    m_thread->wait();
    return true;
}

void OperationRunner::setFailureCause(const QString& cause)
{
    const QMutexLocker lock(&m_causeMutex);
    m_pendingCause = cause;
}

QString OperationRunner::takeFailureCause()
{
    const QMutexLocker lock(&m_causeMutex);
    QString cause;
    cause.swap(m_pendingCause);
    return cause;
}

} // namespace UIMediator
