#include "cli/WindowModule.h"

#include "cli/DesktopServices.h"
#include "cli/ProgramModule.h"

#include <cstdio>

namespace Cli {

int WindowModule::run(int& argc, char** argv)
{
    // The window's code links the desktop services (the single instance, sleep): they are
    // loaded before it.
    QString problem;
    if (!DesktopServices::load(problem)) {
        std::fprintf(stderr, "%s: the window cannot be shown: %s\n",
                     argc > 0 && argv[0] ? argv[0] : "pellora", qPrintable(problem));
        return 1;
    }
    // Everything the module calls that is not Qt's comes from the program or the modules it
    // opened before (which share their symbols), so the window and the commands share one device
    // layer and one set of simulated devices. Qt's objects outlive this call: the module stays.
    return ProgramModule::run(PELLORA_WINDOW_MODULE, "pelloraWindowMain",
                              ProgramModule::Symbols::Private, "the window cannot be shown", argc,
                              argv);
}

} // namespace Cli
