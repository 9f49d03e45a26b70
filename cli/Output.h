#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdio>

namespace Cli {

// Where and how a command writes: on a terminal, lines for people with one progress line redrawn
// in place; into a pipe or a file, the same lines with progress as lines of their own; with
// --json, one JSON object per line on standard output and the lines for people on standard error.
// Problems always go to standard error.
class Output {
public:
    enum class Style { Terminal, Plain, Json };

    explicit Output(Style style);
    // Json when asked for, else Terminal or Plain as standard output is.
    static Style styleFor(bool json);

    Style style() const { return m_style; }
    bool isJson() const { return m_style == Style::Json; }

    // A line for people.
    void say(const QString& line);
    // A problem, on standard error in every style.
    void warn(const QString& line);
    // A line that goes into the system log too: the outcome of an operation that changed a
    // device. (Once a write failed, every line goes there anyway.)
    void record(const QString& line);
    // One object on one line of standard output; only with --json.
    void emitJson(const QJsonObject& object);
    // On a terminal the line replaces the last progress line; elsewhere it is a line of its own.
    void progress(const QString& line);
    // A question on the terminal, without a line break.
    void ask(const QString& question);

    // Rows of cells as lines for people: each column as wide as its widest cell and two spaces,
    // the last one as it is; no line ends in spaces.
    static QString alignedTable(const QVector<QStringList>& rows);

private:
    void endProgress();
    // Writes the line; a line that does not get through, and every one after it, goes to the
    // system log instead: a reader or a terminal that went away loses no outcome.
    void writeLine(std::FILE* stream, const QString& line);

    Style m_style;
    bool m_progressShown = false;
    bool m_lost = false;
};

} // namespace Cli
