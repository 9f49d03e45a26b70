#pragma once

#include "cli/OperationCommand.h"

#include <QElapsedTimer>

namespace Cli {

// `pellora repair [--yes]`: the window's re-pair of the receiver with the headset, through the
// mediator and its worker. The headset has to be in pairing mode first; on a terminal the command
// waits for Enter, in scripts --yes says it is.
class RepairCommand : public OperationCommand {
    Q_OBJECT

public:
    RepairCommand(CommandSession& session, Common::IAppExtension& extension, Output& output,
                  QObject* parent = nullptr);
    ~RepairCommand() override;

    // `serial` empty: the one receiver.
    ExitCode run(const QString& serial, bool assumeYes);

private:
    void onStatus(Status status, DeviceType type);
    void onStopRequested() override;
    ExitCode finalResult(Status status) override;

    bool m_stopping = false;
    // Since the re-pair started: a failure once the time limit has passed is the limit's.
    QElapsedTimer m_clock;
};

} // namespace Cli
