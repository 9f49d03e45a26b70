#include "cli/ConsolePlatform.h"

#include <atomic>
#include <cstdio>

#include <io.h>
#include <windows.h>

namespace Cli {
namespace ConsolePlatform {

namespace {

std::atomic<int> interrupts{0};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI countInterrupt(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        interrupts.fetch_add(1);
        return TRUE;
    }
    return FALSE;
}

} // namespace

bool isTerminal(Stream stream)
{
    switch (stream) {
    case Stream::Input:
        return _isatty(_fileno(stdin)) != 0;
    case Stream::Output:
        return _isatty(_fileno(stdout)) != 0;
    case Stream::Error:
        return _isatty(_fileno(stderr)) != 0;
    }
    return false;
}

void catchInterrupts()
{
    static bool installed = false;
    if (!installed) {
        installed = SetConsoleCtrlHandler(countInterrupt, TRUE) != 0;
    }
}

int takeInterrupts()
{
    return interrupts.exchange(0);
}

} // namespace ConsolePlatform
} // namespace Cli
