#include "cli/ConsolePlatform.h"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace Cli {
namespace ConsolePlatform {

namespace {

// Lock-free, so the signal handler may touch it.
std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free count");

void countInterrupt(int /*signal*/)
{
    interrupts.fetch_add(1);
}

} // namespace

bool isTerminal(Stream stream)
{
    switch (stream) {
    case Stream::Input:
        return ::isatty(STDIN_FILENO) == 1;
    case Stream::Output:
        return ::isatty(STDOUT_FILENO) == 1;
    case Stream::Error:
        return ::isatty(STDERR_FILENO) == 1;
    }
    return false;
}

void useParentConsole()
{
}

void catchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = countInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a blocking wait elsewhere is not cut short by the signal.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int takeInterrupts()
{
    return interrupts.exchange(0);
}

} // namespace ConsolePlatform
} // namespace Cli
