/*
 * Runs the programs as child processes in a private temporary folder and gathers what they print
 * and how they end. The constructor prepares the folder, environment() points the child at it,
 * start() launches, and collect() waits and turns the output into a Result; run() joins the last
 * two. Runs from one object share the runtime folder and the state file, so a later run meets what
 * an earlier one left. The folder goes when the object does, so children should have ended by
 * then.
 */
#include "CommandProcess.h"

#include "tests/support/TestTime.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

QStringList CommandProcess::Result::statuses() const
{
    QStringList list;
    for (const QJsonObject& o : json) {
        if (o.value(QStringLiteral("event")).toString() == QLatin1String("status")) {
            list << o.value(QStringLiteral("status")).toString();
        }
    }
    return list;
}

CommandProcess::CommandProcess()
{
    QDir(m_dir.path()).mkdir(QStringLiteral("runtime"));
    // A runtime folder is expected to be open to its owner alone; with other permissions Qt prints
    // a warning, which would spoil tests that expect an empty standard error.
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(m_dir.path()).mkdir(QStringLiteral("journal-machine"));
}

QString CommandProcess::machineJournalDir() const
{
    return m_dir.filePath(QStringLiteral("journal-machine"));
}

QString CommandProcess::userJournalDir() const
{
    return m_dir.filePath(QStringLiteral("journal-user"));
}

QString CommandProcess::statePath() const
{
    return m_dir.filePath(QStringLiteral("machine.json"));
}

QString CommandProcess::runtimeDir() const
{
    return m_dir.filePath(QStringLiteral("runtime"));
}

void CommandProcess::writeState(const QByteArray& scenarioJson) const
{
    QFile file(statePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(scenarioJson);
    }
}

QJsonObject CommandProcess::readState() const
{
    QFile file(statePath());
    // A file that cannot be opened, is not JSON or holds something other than an object gives an
    // empty object, so a caller cannot tell these apart.
    if (!file.open(QIODevice::ReadOnly)) {
        return QJsonObject();
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

QProcessEnvironment CommandProcess::environment() const
{
    // Starts from the test's own environment, so that PATH and the like still work, then takes out
    // what would tie the child to the developer's session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("PELLORA_DEMO_SCENARIO"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("PELLORA_DEMO_STATE"), statePath());
    env.insert(QStringLiteral("PELLORA_MACHINE_JOURNAL_DIR"), machineJournalDir());
    env.insert(QStringLiteral("PELLORA_USER_JOURNAL_DIR"), userJournalDir());
    TestTime::extendProgramWaits(env);
    return env;
}

QProcessEnvironment CommandProcess::windowEnvironment() const
{
    QProcessEnvironment env = environment();
    // Read from the test process itself, because environment() has already removed it from `env`.
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}

void CommandProcess::start(QProcess& process, const QStringList& arguments,
                           const QString& program) const
{
    process.setProcessEnvironment(environment());
    process.start(program.isEmpty() ? demoProgram() : program, arguments);
}

CommandProcess::Result CommandProcess::collect(QProcess& process, int timeoutMs)
{
    Result result;
    // A child that overruns its time is killed and then waited for, so that its output and status
    // can be read. A kill counts as a crash, so such a run comes back with `crashed` set.
    if (!process.waitForFinished(TestTime::scaled(timeoutMs))) {
        process.kill();
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // The piece after the last line break is empty and parses to no object, so it drops out here,
    // as plain text does.
    for (const QByteArray& line : result.out.split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject()) {
            result.json << doc.object();
        }
    }
    return result;
}

CommandProcess::Result CommandProcess::run(const QStringList& arguments, const QString& program,
                                           int timeoutMs) const
{
    QProcess process;
    start(process, arguments, program);
    // The child reads end of input at once; a command that asks a question would otherwise wait
    // for an answer until the timeout.
    process.closeWriteChannel();
    return collect(process, timeoutMs);
}

QString CommandProcess::demoProgram()
{
    return QStringLiteral(PELLORA_DEMO_EXECUTABLE);
}

QString CommandProcess::productionProgram()
{
    return QStringLiteral(PELLORA_EXECUTABLE);
}
