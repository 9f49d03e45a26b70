#pragma once

#include "cli/CommandSession.h"
#include "cli/ExitCode.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Common {
class IAppExtension;
} // namespace Common

namespace Cli {

class OperationRun;
class Output;

// What the commands that drive a device through the mediator's worker (update, repair) share:
// the question before the operation, the run that holds off sleep and takes Ctrl-C while the
// worker runs, and the lines and JSON events that report it.
class OperationCommand : public QObject {
    Q_OBJECT

public:
    using DeviceType = CommandSession::DeviceType;
    using Status = CommandSession::Status;

    ~OperationCommand() override;

protected:
    // `command` names the command in the JSON events ("update", "repair").
    OperationCommand(CommandSession& session, Common::IAppExtension& extension, Output& output,
                     const QString& command, QObject* parent);

    // Asks `question` (`enterOnly`: any line is a yes). Empty when the answer is yes; otherwise
    // the command's end: "declined", or "needs-yes" saying `noTerminalLine` without a terminal.
    std::optional<ExitCode> confirm(const QString& question, bool assumeYes, bool enterOnly,
                                    const QString& noTerminalLine);
    // Starts the operation with `start` (false: it did not start, and `notStarted` ends the
    // command) and runs until a final status (finish()), then ends with finalResult(). The
    // mediator's signals that the command follows are connected before; they are disconnected
    // once the run is over.
    ExitCode follow(const std::function<bool()>& start,
                    const std::function<ExitCode()>& notStarted);
    // A final status of the worker: the run ends with it.
    void finish(Status status);
    // Forgets the Ctrl-C presses that came while the run ended.
    void dropPendingStops();
    void emitStatus(Status status);
    // Says `line` (a warning unless `code` is success) and emits the result event, with `extra`.
    ExitCode end(ExitCode code, const QString& result, const QString& line,
                 QJsonObject extra = QJsonObject());

    virtual void onStopRequested() = 0;
    virtual ExitCode finalResult(Status status) = 0;

    CommandSession& m_session;
    Output& m_output;
    // The device's name in the lines and events ("receiver", "headset").
    QString m_name;

private:
    Common::IAppExtension& m_extension;
    const QString m_command;
    OperationRun* m_run = nullptr;
    Status m_final = Status::None;
    // The operation started: its outcome goes to the system log too.
    bool m_ran = false;
};

} // namespace Cli
