/*
 * Settles a question in a fixed order: --yes wins, then a missing terminal ends it unasked, and
 * only then is one line read.
 */
#include "cli/Confirmation.h"

#include "cli/ConsolePlatform.h"
#include "cli/Output.h"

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
    // Ctrl-C at the question is a no, not the end of the process.
    ConsolePlatform::catchInterrupts();
    // Drops interrupts counted earlier; readLine would otherwise return Interrupted at once and
    // decline a question the user has not seen.
    ConsolePlatform::takeInterrupts();
    output.ask(question);
    QByteArray line;
    switch (ConsolePlatform::readLine(&line)) {
    case ConsolePlatform::LineRead::Line:
        break;
    case ConsolePlatform::LineRead::Interrupted:
        output.say(QString());
        return Answer::No;
    case ConsolePlatform::LineRead::End:
        return Answer::No;
    }
    // The line's content is ignored here, so even "n" counts as yes.
    if (enterOnly) {
        return Answer::Yes;
    }
    // " YES " is accepted; an empty line is a no.
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes") ? Answer::Yes
                                                                          : Answer::No;
}

} // namespace Cli
