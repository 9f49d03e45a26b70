#pragma once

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

} // namespace ConsolePlatform
} // namespace Cli
