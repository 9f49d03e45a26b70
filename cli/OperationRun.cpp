/*
 * Turns interrupts into a Qt signal by polling, and waits in its own event loop for finish(). The
 * order is begin(), the operation's start, then exec(); an object serves one run, because
 * m_finished is not reset.
 */
#include "cli/OperationRun.h"

#include "cli/ConsolePlatform.h"
#include "common/IAppExtension.h"

namespace Cli {

namespace {
constexpr int kInterruptPollMs = 50;
} // namespace

OperationRun::OperationRun(Common::IAppExtension& extension, QObject* parent)
    : QObject(parent)
    , m_extension(extension)
{
    m_poll.setInterval(kInterruptPollMs);
    connect(&m_poll, &QTimer::timeout, this, &OperationRun::poll);
    connect(&m_extension, &Common::IAppExtension::closeRequested, this,
            &OperationRun::stopRequested);
}

OperationRun::~OperationRun()
{
    // Covers a run that began but did not reach exec(), which would otherwise leave sleep held
    // off.
    if (m_sleepHeld) {
        m_extension.setSystemSleepEnabled(true);
    }
}

void OperationRun::begin()
{
    ConsolePlatform::catchInterrupts();
    // Discards earlier presses, so an old Ctrl-C does not stop the new operation.
    ConsolePlatform::takeInterrupts();
    m_poll.start();
    // Without logind the operation runs all the same, as in the window.
    m_extension.setSystemSleepEnabled(false);
    m_sleepHeld = true;
}

void OperationRun::exec()
{
    // QEventLoop ignores a quit() that comes before exec(), so after an early finish() the loop
    // would wait without end.
    if (!m_finished) {
        m_loop.exec();
    }
    m_poll.stop();
    if (m_sleepHeld) {
        m_extension.setSystemSleepEnabled(true);
        m_sleepHeld = false;
    }
}

void OperationRun::finish()
{
    m_finished = true;
    m_loop.quit();
}

void OperationRun::dropPendingStops()
{
    ConsolePlatform::takeInterrupts();
}

void OperationRun::poll()
{
    // Several presses within one interval give a single signal.
    if (ConsolePlatform::takeInterrupts() > 0) {
        emit stopRequested();
    }
}

} // namespace Cli
