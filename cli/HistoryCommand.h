#pragma once

#include "cli/ExitCode.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

namespace Cli {

class Output;

// `pellora history [--json] [--serial S] [--since DATE]`: the journal's records of the machine and
// of the user, newest first; one line each in a table for people, one JSON object per line for
// scripts. It reads only: no device is touched and no other Pellora is waited for.
class HistoryCommand {
    Q_DECLARE_TR_FUNCTIONS(HistoryCommand)

public:
    explicit HistoryCommand(Output& output);
    ExitCode run(const QString& serial, const QDateTime& since);

private:
    Output& m_output;
};

} // namespace Cli
