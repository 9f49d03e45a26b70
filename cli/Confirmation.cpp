#include "cli/Confirmation.h"

#include "cli/ConsolePlatform.h"
#include "cli/Output.h"

#include <cstdio>

namespace Cli {

Confirmation::Answer Confirmation::ask(Output& output, const QString& question, bool assumeYes,
                                       bool enterOnly)
{
    if (assumeYes) {
        return Answer::Yes;
    }
    if (!ConsolePlatform::isTerminal(ConsolePlatform::Stream::Input)) {
        return Answer::NoTerminal;
    }
    output.ask(question);
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) {
        return Answer::No;
    }
    if (enterOnly) {
        return Answer::Yes;
    }
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes") ? Answer::Yes
                                                                          : Answer::No;
}

} // namespace Cli
