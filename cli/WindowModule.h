#pragma once

namespace Cli {

// The window's code and its libraries (Qt Gui, QML, the X and graphics stack), which no command
// loads: one implementation per platform. On Linux a module beside the program that is opened only
// to show the window; on Windows linked into the program.
class WindowModule {
public:
    // Runs the window (pelloraWindowMain) and returns its exit code; 1, with the reason on
    // standard error, when the window's module cannot be loaded.
    static int run(int& argc, char** argv);
};

} // namespace Cli
