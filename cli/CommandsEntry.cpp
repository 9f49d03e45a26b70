/*
 * Hands the program's arguments to runPellora under an unmangled C name.
 */
#include "cli/Launcher.h"
#include "cli/Program.h"

extern "C" int pelloraCommandsMain(int* argc, char** argv)
{
    return runPellora(*argc, argv);
}
