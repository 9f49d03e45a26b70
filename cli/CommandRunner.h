#pragma once

#include <QCoreApplication>

namespace Common {
class DeviceLock;
} // namespace Common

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
    // A starting window takes the machine-wide device lock for its whole life; when another
    // Pellora (any user's) holds it, or it cannot be taken, this says so (on standard error, and
    // as a desktop notification without a terminal) and returns true: the window does not open.
    static bool refuseWindowWithoutDevices(Common::DeviceLock& lock);
    // A second start that found a window running but could not reach it says so the same way.
    static void reportUnreachableWindow();
    // So does a start whose single-instance lock cannot be taken at all (`problem` says why).
    static void reportInstanceProblem(const QString& problem);
};

} // namespace Cli
