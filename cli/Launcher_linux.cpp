/*
 * Answers what needs no module by itself and hands every other command line to the commands'
 * module, whose exit code becomes the result.
 */
#include "cli/Launcher.h"

#include "base/NativeNames.h"
#include "cli/CommandLine.h"
#include "cli/ProgramModule.h"
#include "common/AppIdentity.h"

#include <QCoreApplication>

int launchPellora(int& argc, char** argv)
{
    // Before the arguments are read: a file's name need not be UTF-8.
    NativeNames::install();
    Cli::CommandLine commandLine(Cli::CommandLine::argumentsOf(argc, argv));
    if (commandLine.answersByItself()) {
        // Made only in this branch: Qt allows one application object at a time, and runPellora
        // makes its own for a command.
        QCoreApplication app(argc, argv);
        Common::AppIdentity::publish();
        return commandLine.runByItself();
    }
    return Cli::ProgramModule::run(PELLORA_COMMANDS_MODULE, "pelloraCommandsMain",
                                   Cli::ProgramModule::Symbols::Shared,
                                   "the commands cannot be run", argc, argv);
}
