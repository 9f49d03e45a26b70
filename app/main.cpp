/*
 * Windows runs the program directly; other platforms go through the launcher.
 */
#ifdef _WIN32
#include "cli/Program.h"
#else
#include "cli/Launcher.h"
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    return runPellora(argc, argv);
#else
    return launchPellora(argc, argv);
#endif
}
