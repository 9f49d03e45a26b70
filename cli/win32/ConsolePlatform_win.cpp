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

void useParentConsole()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out != nullptr && out != INVALID_HANDLE_VALUE) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    std::FILE* stream = nullptr;
    freopen_s(&stream, "CONOUT$", "w", stdout);
    freopen_s(&stream, "CONOUT$", "w", stderr);
    freopen_s(&stream, "CONIN$", "r", stdin);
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

// A closed console ends a Windows program whatever it does; a broken pipe is only a failed write.
void outliveTerminal()
{
}

void holdOffHangUp(bool /*held*/)
{
}

LineRead readLine(QByteArray* line)
{
    line->clear();
    char buffer[256];
    if (!std::fgets(buffer, sizeof buffer, stdin)) {
        // Ctrl-C ends the console's read with nothing read.
        return takeInterrupts() > 0 ? LineRead::Interrupted : LineRead::End;
    }
    if (takeInterrupts() > 0) {
        return LineRead::Interrupted;
    }
    *line = QByteArray(buffer).trimmed();
    return LineRead::Line;
}

void toSystemLog(const QByteArray& line)
{
    OutputDebugStringA(("pellora: " + line + "\n").constData());
}

} // namespace ConsolePlatform
} // namespace Cli
