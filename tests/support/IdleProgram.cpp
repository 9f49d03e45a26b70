/*
 * Runs a program as a child process and samples it through /proc by its process id. The
 * constructor does all the starting and the destructor all the stopping, both blocking the caller
 * while they wait. The readers check first that the child is running and give -1 when they have no
 * figure; waitUntilQuiet() is built on the processor time they return.
 */
#include "IdleProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int kStopWaitMs = 10000;
constexpr double kQuietSeconds = 0.02;

} // namespace

IdleProgram::IdleProgram(const QString& program)
{
    if (!m_runtime.isValid())
        return;
    // The XDG base directory specification asks for a runtime folder that only its owner can use.
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The demonstration program's console waits on a terminal that never types.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, QStringList());
    m_started = m_process.waitForStarted(kStopWaitMs);
}

IdleProgram::~IdleProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kStopWaitMs)) {
        m_process.kill();
        // Waits for the killed child to be gone before the members go; m_runtime is declared
        // before m_process, so its folder is removed last.
        m_process.waitForFinished(kStopWaitMs);
    }
}

double IdleProgram::processorSeconds() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId()));
    if (!isRunning() || !stat.open(QIODevice::ReadOnly))
        return -1;
    // Searching for the last bracket copes with a name that holds one itself. Index 0 is then the
    // state, the third field of the line, so 11 and 12 are fields 14 and 15, user and system time
    // in clock ticks.
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it are counted from its closing bracket.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    // At 100 ticks a second, 250 user and 50 system ticks give 3 seconds.
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

IdleProgram::Memory IdleProgram::memory() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId()));
    Memory memory;
    if (!isRunning() || !status.open(QIODevice::ReadOnly))
        return memory;
    const auto mib = [](const QByteArray& line) {
        // "VmRSS: 20480 kB" gives 20480 / 1024 = 20 MiB.
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    };
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            memory.residentMiB = mib(line);
        else if (line.startsWith("RssAnon:"))
            memory.anonymousMiB = mib(line);
    }
    return memory;
}

void IdleProgram::waitUntilQuiet(int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    double last = processorSeconds();
    while (clock.elapsed() < limitMs && isRunning()) {
        // The limit is checked only between these sleeps, so the wait can overrun it by about a
        // second.
        QThread::msleep(1000);
        const double now = processorSeconds();
        // If the program ended during the sleep, now is -1, which ends the wait too.
        const bool quiet = now - last < kQuietSeconds;
        last = now;
        if (quiet)
            return;
    }
}
