#include "cli/Program.h"

#include "base/NativeNames.h"
#include "cli/CommandLine.h"
#include "cli/CommandRunner.h"
#include "cli/WindowModule.h"
#include "common/AppIdentity.h"
#include "uimediator/MetaTypes.h"

#include <QCoreApplication>

int runPellora(int& argc, char** argv)
{
    UIMediator::MetaTypes::registerAll();
    // Before the arguments are read: a file's name need not be UTF-8.
    NativeNames::install();

    // Decided before any application object exists: only the window needs a display.
    Cli::CommandLine commandLine(Cli::CommandLine::argumentsOf(argc, argv));
    if (commandLine.action() != Cli::CommandLine::Action::Window) {
        QCoreApplication app(argc, argv);
        Common::AppIdentity::publish();
        return Cli::CommandRunner::run(commandLine);
    }
    return Cli::WindowModule::run(argc, argv);
}
