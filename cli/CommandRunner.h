#pragma once

#include <QCoreApplication>

namespace Cli {

class CommandLine;

// Runs everything the command line asks for other than the window, under the core application
// object that the caller has built: the parser's standard answers, --close, and the commands.
class CommandRunner {
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    // Returns the exit code.
    static int run(CommandLine& commandLine);

    // For a window start that found another instance: when a command drives the devices, tells
    // the user so and returns true; the window does not start then (the busy exit code).
    static bool refuseWindowWhileCommandRuns();
};

} // namespace Cli
