#include "cli/Output.h"

#include "cli/ConsolePlatform.h"

#include <QJsonDocument>

#include <cstdio>

namespace Cli {

namespace {

void write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

Output::Output(Style style)
    : m_style(style)
{
}

Output::Style Output::styleFor(bool json)
{
    if (json) {
        return Style::Json;
    }
    return ConsolePlatform::isTerminal(ConsolePlatform::Stream::Output) ? Style::Terminal
                                                                        : Style::Plain;
}

void Output::endProgress()
{
    if (m_progressShown) {
        write(stdout, QByteArrayLiteral("\n"));
        m_progressShown = false;
    }
}

void Output::say(const QString& line)
{
    if (m_style == Style::Json) {
        write(stderr, line.toLocal8Bit() + '\n');
        return;
    }
    endProgress();
    write(stdout, line.toLocal8Bit() + '\n');
}

void Output::warn(const QString& line)
{
    endProgress();
    write(stderr, line.toLocal8Bit() + '\n');
}

void Output::emitJson(const QJsonObject& object)
{
    if (m_style == Style::Json) {
        write(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    }
}

void Output::progress(const QString& line)
{
    switch (m_style) {
    case Style::Terminal:
        // Back to the start of the line and clear it, so a shorter line leaves nothing behind.
        write(stdout, "\r\x1b[K" + line.toLocal8Bit());
        m_progressShown = true;
        break;
    case Style::Plain:
        write(stdout, line.toLocal8Bit() + '\n');
        break;
    case Style::Json:
        break;
    }
}

void Output::ask(const QString& question)
{
    endProgress();
    write(m_style == Style::Json ? stderr : stdout, question.toLocal8Bit());
}

} // namespace Cli
