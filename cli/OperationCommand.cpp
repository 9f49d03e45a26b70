/*
 * Carries a device operation from the question to its reported result. After confirm(), follow()
 * blocks in an event loop while the mediator's signals reach the command; finish() stores the
 * final status and ends the loop, and finalResult() turns that status into the exit code. end()
 * gives the line, the JSON event and the log entry the same text.
 */
#include "cli/OperationCommand.h"

#include "cli/Confirmation.h"
#include "cli/OperationRun.h"
#include "cli/Output.h"

namespace Cli {

OperationCommand::OperationCommand(CommandSession& session, Common::IAppExtension& extension,
                                   Output& output, const QString& command, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_output(output)
    , m_extension(extension)
    , m_command(command)
{
}

OperationCommand::~OperationCommand() = default;

std::optional<ExitCode> OperationCommand::confirm(const QString& question, bool assumeYes,
                                                  bool enterOnly, const QString& noTerminalLine)
{
    switch (Confirmation::ask(m_output, question, assumeYes, enterOnly)) {
    case Confirmation::Answer::Yes:
        return std::nullopt;
    case Confirmation::Answer::No:
        return end(ExitCode::Stopped, QStringLiteral("declined"), tr("Nothing was changed."));
    case Confirmation::Answer::NoTerminal:
        break;
    }
    return end(ExitCode::Usage, QStringLiteral("needs-yes"), noTerminalLine);
}

ExitCode OperationCommand::follow(const std::function<bool()>& start,
                                  const std::function<ExitCode()>& notStarted)
{
    // Lives on the stack, so m_run must be cleared on both ways out; finish() and
    // dropPendingStops() reach the run only while it is set.
    OperationRun run(m_extension);
    m_run = &run;
    connect(&run, &OperationRun::stopRequested, this, &OperationCommand::onStopRequested);
    run.begin();
    // A final status may already arrive inside start(): finish() then marks the run, and exec()
    // returns without waiting.
    if (!start()) {
        m_run = nullptr;
        // exec() is not reached on this way out, so the run's destructor allows sleep again, after
        // notStarted() has returned.
        disconnect(&m_session.mediator(), nullptr, this, nullptr);
        return notStarted();
    }
    m_ran = true;
    run.exec();
    // Cut off before finalResult(), so that a late signal cannot reach the command while it
    // reports. m_run is still set, so finalResult() can drop pending stops.
    disconnect(&m_session.mediator(), nullptr, this, nullptr);
    const ExitCode code = finalResult(m_final);
    m_run = nullptr;
    return code;
}

void OperationCommand::finish(Status status)
{
    m_final = status;
    if (m_run) {
        m_run->finish();
    }
}

void OperationCommand::dropPendingStops()
{
    if (m_run) {
        m_run->dropPendingStops();
    }
}

void OperationCommand::emitStatus(Status status)
{
    m_output.emitJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("status")},
                                  {QStringLiteral("command"), m_command},
                                  {QStringLiteral("device"), m_name},
                                  {QStringLiteral("status"), CommandSession::statusName(status)}});
}

ExitCode OperationCommand::end(ExitCode code, const QString& result, const QString& line,
                               QJsonObject extra)
{
    // With --json both calls write to standard error, so the line does not mix with the event on
    // standard output.
    if (code == ExitCode::Success) {
        m_output.say(line);
    } else {
        m_output.warn(line);
    }
    extra.insert(QStringLiteral("event"), QStringLiteral("result"));
    extra.insert(QStringLiteral("command"), m_command);
    extra.insert(QStringLiteral("device"), m_name);
    extra.insert(QStringLiteral("result"), result);
    extra.insert(QStringLiteral("exitCode"), toInt(code));
    extra.insert(QStringLiteral("message"), line);
    m_output.emitJson(extra);
    // Still false when the user declined or the operation did not start, which keeps those ends
    // out of the log.
    if (m_ran) {
        m_output.record(QStringLiteral("%1 %2: %3 (exit code %4)")
                            .arg(m_command, m_name, line)
                            .arg(toInt(code)));
    }
    return code;
}

} // namespace Cli
