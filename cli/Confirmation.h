#pragma once

#include <QString>

namespace Cli {

class Output;

// The question before an operation that changes a device: asked on a terminal, answered by
// --yes in scripts, and never guessed without a terminal.
class Confirmation {
public:
    enum class Answer {
        Yes,
        No,         // answered anything but yes, or the input ended
        NoTerminal, // no --yes, and no terminal to ask on
    };

    // `question` ends with what the user types, e.g. "[y/N] ". With `enterOnly` any line (Enter)
    // is a yes, for "press Enter when ready".
    static Answer ask(Output& output, const QString& question, bool assumeYes,
                      bool enterOnly = false);
};

} // namespace Cli
