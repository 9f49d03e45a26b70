#include "cli/ConsolePlatform.h"

#include <atomic>
#include <csignal>

#include <cerrno>

#include <poll.h>
#include <syslog.h>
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

constexpr int kInputPollMs = 50;

void setDisposition(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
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

void outliveTerminal()
{
    setDisposition(SIGHUP, SIG_IGN);
    setDisposition(SIGPIPE, SIG_IGN);
}

void holdOffHangUp(bool held)
{
    // A broken pipe on standard error ends no window at any time.
    setDisposition(SIGPIPE, SIG_IGN);
    setDisposition(SIGHUP, held ? SIG_IGN : SIG_DFL);
}

LineRead readLine(QByteArray* line)
{
    line->clear();
    for (;;) {
        if (interrupts.load() > 0) {
            interrupts.exchange(0);
            return LineRead::Interrupted;
        }
        // Short waits, so an interrupt that came just before the wait began is seen as well.
        pollfd entry{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&entry, 1, kInputPollMs);
        if (ready < 0 && errno != EINTR) {
            return LineRead::End;
        }
        if (ready <= 0) {
            continue;
        }
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return line->isEmpty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') {
            return LineRead::Line;
        }
        if (line->size() < 4096) {
            line->append(c);
        }
    }
}

void toSystemLog(const QByteArray& line)
{
    ::openlog("pellora", LOG_PID, LOG_USER);
    ::syslog(LOG_NOTICE, "%s", line.constData());
    ::closelog();
}

} // namespace ConsolePlatform
} // namespace Cli
