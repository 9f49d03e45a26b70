#pragma once

#include <QByteArray>

// What the command line asks of the operating system's console: whether a standard stream is a
// terminal, and Ctrl-C. One implementation per platform, chosen by the build.
namespace Cli {
namespace ConsolePlatform {

enum class Stream { Input, Output, Error };

bool isTerminal(Stream stream);

// A program built without a console of its own (a window program on Windows) writes into the
// console it was started from, when there is one and its output is not redirected already.
void useParentConsole();

// From this call on, Ctrl-C (and on Linux a termination request) no longer ends the process:
// each one is counted instead, for takeInterrupts() to collect. Calling it again changes nothing.
void catchInterrupts();
// The number of interrupts since the last call; the count starts again at 0.
int takeInterrupts();

// A lost terminal or reader is no reason to end the process: from this call on a hang-up (the
// terminal or ssh session going away) and writes to a closed pipe no longer end it; the writes
// fail instead. Calling it again changes nothing.
void outliveTerminal();
// While `held`, the window outlives its terminal as well; without it, a hang-up ends the window
// as it ends any program started from the terminal.
void holdOffHangUp(bool held);

enum class LineRead { Line, End, Interrupted };
// Reads one line from standard input into `line` (without its end); an interrupt (Ctrl-C) while
// it waits ends the wait. Needs catchInterrupts() first.
LineRead readLine(QByteArray* line);

// One line into the system log, for what must not be lost with the terminal (the outcome of an
// operation whose terminal went away).
void toSystemLog(const QByteArray& line);

} // namespace ConsolePlatform
} // namespace Cli
