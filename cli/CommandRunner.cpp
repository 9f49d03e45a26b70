#include "cli/CommandRunner.h"

#include "PelloraSettings.h"
#include "cli/CommandInstance.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/ConsolePlatform.h"
#include "cli/DesktopServices.h"
#include "cli/ExitCode.h"
#include "cli/HistoryCommand.h"
#include "cli/ListCommand.h"
#include "cli/Output.h"
#include "cli/RepairCommand.h"
#include "cli/UpdateCommand.h"
#include "common/DeviceLock.h"
#include "journal/JournalService.h"

#include <QJsonObject>

#include <cstdio>

namespace Cli {

namespace {

QString instanceKey()
{
    return QString::fromLatin1(Settings::kInstanceKey);
}

void printTo(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

QString commandName(CommandLine::Action action)
{
    switch (action) {
    case CommandLine::Action::List:
        return QStringLiteral("list");
    case CommandLine::Action::Update:
        return QStringLiteral("update");
    case CommandLine::Action::Repair:
        return QStringLiteral("repair");
    default:
        return QString();
    }
}

// A usage error: one line on standard error that names the help, and with --json the result line
// as every other outcome has it.
int reportUsage(const CommandLine& commandLine)
{
    const QString message = commandLine.error() + QLatin1Char(' ')
        + CommandRunner::tr("See pellora --help.");
    printTo(stderr, QStringLiteral("pellora: ") + message + QLatin1Char('\n'));
    if (commandLine.json()) {
        Output(Output::Style::Json)
            .emitJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("result")},
                                  {QStringLiteral("result"), QStringLiteral("usage")},
                                  {QStringLiteral("exitCode"), toInt(ExitCode::Usage)},
                                  {QStringLiteral("message"), message}});
    }
    return toInt(ExitCode::Usage);
}

int runCommand(const CommandLine& commandLine)
{
    // An update that has begun goes on to its end when the ssh session drops or the reader of its
    // output goes away: a device left in update mode with half an image is what must not happen.
    ConsolePlatform::outliveTerminal();
    Output output(Output::styleFor(commandLine.json()));
    // Declared before the session, so that the devices are let go before the markers are. A list
    // only reads: it shares the device lock with other readers.
    const bool readsOnly = commandLine.action() == CommandLine::Action::List;
    const CommandInstance instance(instanceKey(), readsOnly);
    QString busy;
    QString readOnlyBecause;
    switch (instance.state()) {
    case CommandInstance::State::Acquired:
        break;
    case CommandInstance::State::DevicesBusy:
        if (readsOnly) {
            // What can be read without a word to the devices: which are plugged in, their mode
            // and serial number; not their firmware, which would mean talking to a device that
            // may be in the middle of an update.
            readOnlyBecause = instance.holder();
            break;
        }
        busy = instance.heldByOwnWindow()
            ? CommandRunner::tr("Pellora is busy: %1 drives the devices. Close it (pellora "
                                "--close) and try again.")
                  .arg(instance.holder())
            : CommandRunner::tr("Pellora is busy: %1 drives the devices. Try again once it has "
                                "finished.")
                  .arg(instance.holder());
        break;
    case CommandInstance::State::LockUnusable:
        busy = CommandRunner::tr("Pellora cannot tell whether another Pellora drives the "
                                 "devices: %1")
                   .arg(instance.problem());
        break;
    case CommandInstance::State::NoDesktop:
        output.warn(instance.problem());
        output.emitJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("result")},
                                    {QStringLiteral("command"), commandName(commandLine.action())},
                                    {QStringLiteral("result"), QStringLiteral("failed")},
                                    {QStringLiteral("exitCode"), toInt(ExitCode::Failed)},
                                    {QStringLiteral("message"), instance.problem()}});
        return toInt(ExitCode::Failed);
    case CommandInstance::State::NoLockFolder:
        busy = instance.problem().isEmpty()
            ? CommandRunner::tr("Pellora cannot tell whether another Pellora drives the devices: "
                                "it has no private folder for its instance lock.")
            : instance.problem();
        break;
    }
    if (!busy.isEmpty()) {
        output.warn(busy);
        output.emitJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("result")},
                                    {QStringLiteral("command"), commandName(commandLine.action())},
                                    {QStringLiteral("result"), QStringLiteral("busy")},
                                    {QStringLiteral("exitCode"), toInt(ExitCode::Busy)},
                                    {QStringLiteral("message"), busy}});
        return toInt(ExitCode::Busy);
    }

    CommandSession session;
    if (commandLine.action() != CommandLine::Action::List) {
        // What changes a device is written to the journal; a list is not.
        session.mediator().setJournal(std::make_shared<Journal::JournalService>());
    }
    switch (commandLine.action()) {
    case CommandLine::Action::List:
        return toInt(ListCommand(session, output, readOnlyBecause).run());
    case CommandLine::Action::Update: {
        UpdateCommand update(session, *instance.extension(), output);
        const auto type = static_cast<CommandSession::DeviceType>(commandLine.device());
        return toInt(
            update.run(type, commandLine.file(), commandLine.serial(), commandLine.assumeYes()));
    }
    case CommandLine::Action::Repair: {
        RepairCommand repair(session, *instance.extension(), output);
        return toInt(repair.run(commandLine.serial(), commandLine.assumeYes()));
    }
    default:
        return toInt(ExitCode::Usage);
    }
}

} // namespace

int CommandRunner::run(CommandLine& commandLine)
{
    ConsolePlatform::useParentConsole();
    switch (commandLine.action()) {
    case CommandLine::Action::Standard:
    case CommandLine::Action::Help:
        return commandLine.runByItself();
    case CommandLine::Action::Usage:
        return reportUsage(commandLine);
    case CommandLine::Action::Close: {
        QString problem;
        const std::unique_ptr<Common::IAppExtension> extension =
            DesktopServices::appExtension(instanceKey(), problem);
        if (extension) {
            problem = extension->instanceProblem();
        }
        if (!problem.isEmpty()) {
            printTo(stderr,
                    QCoreApplication::applicationName() + QStringLiteral(": ") + problem
                        + QLatin1Char('\n'));
            return toInt(ExitCode::Usage);
        }
        if (extension->hasRunningInstance()) {
            extension->closeRunningInstance();
        }
        return toInt(ExitCode::Success);
    }
    case CommandLine::Action::History: {
        // It reads the journal only, so it runs beside the window or another command.
        Output output(Output::styleFor(commandLine.json()));
        return toInt(HistoryCommand(output).run(commandLine.serial(), commandLine.since()));
    }
    case CommandLine::Action::List:
    case CommandLine::Action::Update:
    case CommandLine::Action::Repair:
        return runCommand(commandLine);
    case CommandLine::Action::Window:
        break;
    }
    return toInt(ExitCode::Usage);
}

namespace {

// For a window that does not open: standard error, and a notification for a start from the menu,
// where nobody reads standard error.
void tellWindowRefused(const QString& title, const QString& why)
{
    printTo(stderr, title + QStringLiteral(": ") + why + QLatin1Char('\n'));
    if (!ConsolePlatform::isTerminal(ConsolePlatform::Stream::Error)) {
        DesktopServices::showNotice(title, why);
    }
}

} // namespace

bool CommandRunner::refuseWindowWithoutDevices(Common::DeviceLock& lock)
{
    switch (lock.acquire(Common::DeviceLock::Role::Window)) {
    case Common::DeviceLock::Result::Acquired:
        return false;
    case Common::DeviceLock::Result::Busy:
        tellWindowRefused(tr("Pellora is busy"),
                          tr("%1 drives the devices. Start Pellora again once it has finished.")
                              .arg(lock.holder()));
        return true;
    case Common::DeviceLock::Result::Unusable:
        tellWindowRefused(tr("Pellora cannot start"), lock.problem());
        return true;
    }
    return true;
}

void CommandRunner::reportUnreachableWindow()
{
    tellWindowRefused(tr("Pellora does not answer"),
                      tr("Another Pellora holds this session's instance lock, but its window "
                         "cannot be reached to bring it to the front: it may still be starting, "
                         "or hang. Try again in a moment; if it stays so, end it (pellora "
                         "--close, or its process)."));
}

void CommandRunner::reportInstanceProblem(const QString& problem)
{
    tellWindowRefused(tr("Pellora cannot start"), problem);
}

bool CommandRunner::refuseWindowWhileCommandRuns()
{
    if (!CommandInstance::isCommandRunning(instanceKey())) {
        return false;
    }
    const QString why = tr("A pellora command is updating or re-pairing a device. Start Pellora "
                           "again once it has finished.");
    printTo(stderr, tr("Pellora is busy: %1").arg(why) + QLatin1Char('\n'));
    // Started from the desktop's menu, nobody reads standard error.
    if (!ConsolePlatform::isTerminal(ConsolePlatform::Stream::Error)) {
        DesktopServices::showNotice(tr("Pellora is busy"), why);
    }
    return true;
}

} // namespace Cli
