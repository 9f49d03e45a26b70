#include "cli/WindowModule.h"

#include "cli/WindowEntry.h"

namespace Cli {

// Here the window is linked into the program.
int WindowModule::run(int& argc, char** argv)
{
    return pelloraWindowMain(&argc, argv);
}

} // namespace Cli
