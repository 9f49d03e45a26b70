#pragma once

#include "cli/CommandSession.h"
#include "cli/ExitCode.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace Common {
class IAppExtension;
} // namespace Common

namespace Cli {

class OperationRun;
class Output;

// `pellora repair [--yes]`: the window's re-pair of the receiver with the headset, through the
// mediator and its worker. The headset has to be in pairing mode first; on a terminal the command
// waits for Enter, in scripts --yes says it is.
class RepairCommand : public QObject {
    Q_OBJECT

public:
    using DeviceType = CommandSession::DeviceType;
    using Status = CommandSession::Status;

    RepairCommand(CommandSession& session, Common::IAppExtension& extension, Output& output,
                  QObject* parent = nullptr);
    ~RepairCommand() override;

    ExitCode run(bool assumeYes);

private:
    void onStatus(Status status, DeviceType type);
    void onStopRequested();
    ExitCode finalResult(Status status);
    ExitCode end(ExitCode code, const QString& result, const QString& line);

    CommandSession& m_session;
    Common::IAppExtension& m_extension;
    Output& m_output;
    OperationRun* m_run = nullptr;
    Status m_final = Status::None;
    bool m_stopping = false;
};

} // namespace Cli
