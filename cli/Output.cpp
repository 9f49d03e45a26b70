/*
 * Sends each kind of message to the stream that the style calls for, and flushes every write so
 * that a failure shows at once. Two flags carry state between calls: an open progress line is
 * closed with a line break before other text follows, and after a failed line or JSON object,
 * later lines with text are also sent to the system log.
 */
#include "cli/Output.h"

#include "cli/ConsolePlatform.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace Cli {

namespace {

// False when the bytes did not get through: the reader or the terminal has gone.
bool write(std::FILE* stream, const QByteArray& bytes)
{
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stream) == size;
    // fwrite() may only fill the buffer, so the flush is what reveals a closed pipe. It stands
    // first in order to run even after a short write.
    return std::fflush(stream) == 0 && written;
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

void Output::writeLine(std::FILE* stream, const QString& line)
{
    // The write stands before the m_lost test, so it is tried even after an earlier loss.
    if (!line.isEmpty() && (!write(stream, line.toLocal8Bit() + '\n') || m_lost)) {
        // Once a line got lost, the rest goes to the system log as well, whatever comes through.
        m_lost = true;
        ConsolePlatform::toSystemLog(line.toUtf8());
    }
}

void Output::say(const QString& line)
{
    if (m_style == Style::Json) {
        writeLine(stderr, line);
        return;
    }
    endProgress();
    // writeLine() drops empty text, so the blank line is written here; with --json an empty line
    // yields nothing.
    if (line.isEmpty()) {
        write(stdout, QByteArrayLiteral("\n"));
        return;
    }
    writeLine(stdout, line);
}

void Output::warn(const QString& line)
{
    endProgress();
    writeLine(stderr, line);
}

void Output::record(const QString& line)
{
    if (!m_lost) {
        ConsolePlatform::toSystemLog(line.toUtf8());
    }
}

void Output::emitJson(const QJsonObject& object)
{
    if (m_style == Style::Json
        && !write(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n')) {
        m_lost = true;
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
    // Standard output carries JSON objects in this style, so progress text is dropped.
    case Style::Json:
        break;
    }
}

void Output::ask(const QString& question)
{
    endProgress();
    // No line break follows, so the flush in write() is what makes the question appear before an
    // answer is awaited.
    write(m_style == Style::Json ? stderr : stdout, question.toLocal8Bit());
}

QString Output::alignedTable(const QVector<QStringList>& rows)
{
    QVector<int> widths;
    for (const QStringList& row : rows) {
        // Rows may differ in length; a new column starts at width 0.
        widths.resize(std::max(widths.size(), row.size()));
        for (int i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    QStringList lines;
    for (const QStringList& row : rows) {
        QString line;
        for (int i = 0; i < row.size(); ++i) {
            // With "AB", "C" above "A", "DDD" the first width is 2, so both first cells fill 4
            // characters and the second column starts at the same place.
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        }
        // An empty last cell leaves the padding of the cell before it at the end.
        while (line.endsWith(QLatin1Char(' '))) {
            line.chop(1);
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace Cli
