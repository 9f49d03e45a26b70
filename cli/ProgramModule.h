#pragma once

#include <string>

namespace Cli {

// A module that the program opens from beside itself (Linux): the path is taken from the
// program's own folder, the same in the build tree and where the program is installed (bin/ and
// lib/.../pellora/ side by side). A module once opened stays loaded until the process ends.
class ProgramModule {
public:
    enum class Symbols {
        Private,   // its symbols serve itself alone
        Shared,    // its symbols serve the modules opened after it too; it must be linked with
                   // every symbol it calls resolved (--no-undefined)
        Extending, // its symbols serve the modules opened after it too, and what it calls comes
                   // from the program and the modules opened before it: bound at once
    };

    // Opens the module at `pathFromProgram`, runs its entry point `entry` (an
    // `int (int* argc, char** argv)` function) and returns its exit code; 1, with the reason on
    // standard error, when the module or the entry point cannot be found. `what` names it in
    // that reason ("the window cannot be shown").
    static int run(const char* pathFromProgram, const char* entry, Symbols symbols,
                   const char* what, int& argc, char** argv);

    // Opens the module at `pathFromProgram` (once: later calls find it open) and returns the
    // address of its symbol `name`; nullptr, with the reason in `why`, when the module or the
    // symbol cannot be found.
    static void* symbol(const char* pathFromProgram, const char* name, Symbols symbols,
                        std::string& why);

    // The folder of the running program; empty when it cannot be told.
    static std::string programFolder();
};

} // namespace Cli
