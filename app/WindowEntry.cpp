/*
 * Exposes the window's start-up under an unmangled C name.
 */
#include "cli/WindowEntry.h"

#include "app/Startup.h"

extern "C" int pelloraWindowMain(int* argc, char** argv)
{
    // Passed on by reference, so changes to the count reach the caller.
    return runPelloraWindow(*argc, argv);
}
