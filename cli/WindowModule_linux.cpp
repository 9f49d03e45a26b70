#include "cli/WindowModule.h"

#include "cli/ProgramModule.h"

namespace Cli {

int WindowModule::run(int& argc, char** argv)
{
    // Everything the module calls that is not Qt's comes from the program or the modules it
    // opened before (which share their symbols), so the window and the commands share one device
    // layer and one set of simulated devices. Qt's objects outlive this call: the module stays.
    return ProgramModule::run(PELLORA_WINDOW_MODULE, "pelloraWindowMain",
                              ProgramModule::Symbols::Private, "the window cannot be shown", argc,
                              argv);
}

} // namespace Cli
