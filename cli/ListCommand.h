#pragma once

#include "cli/ExitCode.h"

#include <QCoreApplication>

namespace Cli {

class CommandSession;
class Output;

// `pellora list`: every known device plugged in, with its firmware version or why that cannot be
// read, the version Pellora would install and whether the window would offer the update. A small
// aligned table, or with --json one object {"devices": [...]}.
class ListCommand {
    Q_DECLARE_TR_FUNCTIONS(ListCommand)

public:
    // `busyBecause`: who drives the devices meanwhile; the list then asks no device for its
    // firmware and offers no update.
    ListCommand(CommandSession& session, Output& output, const QString& busyBecause = QString());
    ExitCode run();

private:
    CommandSession& m_session;
    Output& m_output;
    QString m_busyBecause;
};

} // namespace Cli
