/*
 * Queries the journals by serial number and start time, then prints the matches either as one JSON
 * object per record or as one aligned table. Journals that cannot be read are reported as warnings
 * first and do not hold back the records that were found.
 */
#include "cli/HistoryCommand.h"

#include "cli/Output.h"
#include "journal/JournalHistory.h"

#include <QStringList>
#include <QVector>

namespace Cli {

namespace {

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

HistoryCommand::HistoryCommand(Output& output)
    : m_output(output)
{
}

ExitCode HistoryCommand::run(const QString& serial, const QDateTime& since)
{
    Journal::JournalHistory history;
    Journal::JournalDatabase::Query query;
    query.serial = serial;
    query.since = since;
    const QVector<Journal::Record> records = history.read(query);
    for (const QString& problem : history.problems()) {
        m_output.warn(tr("A journal could not be read: %1").arg(problem));
    }
    // Without matches the JSON form emits nothing, so a script sees no records rather than a
    // sentence.
    if (m_output.isJson()) {
        for (const Journal::Record& r : records) {
            m_output.emitJson(r.toJson());
        }
    } else if (records.isEmpty()) {
        // An unfiltered query that finds nothing means an empty journal; with a filter, other
        // records may still exist.
        m_output.say(serial.isEmpty() && !since.isValid()
                         ? tr("The journal holds no update or re-pair yet.")
                         : tr("The journal holds no update or re-pair that fits."));
    } else {
        // The header is the first row, and its columns must keep the order of the cells appended
        // for each record below.
        QVector<QStringList> table{{tr("TIME (UTC)"), tr("COMMAND"), tr("DEVICE"),
                                    tr("SERIAL NUMBER"), tr("FIRMWARE"), tr("RESULT"), tr("USER"),
                                    tr("CAUSE")}};
        for (const Journal::Record& r : records) {
            QString firmware = orDash(r.firmwareBefore);
            // An update from 1.2 to 1.3 shows "1.2 to 1.3" once it has ended with a version read
            // afterwards, otherwise "1.2 to 1.3 (asked)" with the requested version. Other
            // commands show only the version before.
            if (r.command == QLatin1String("update")) {
                firmware = r.ended && !r.firmwareAfter.isEmpty()
                    ? tr("%1 to %2").arg(firmware, r.firmwareAfter)
                    : tr("%1 to %2 (asked)").arg(firmware, orDash(r.firmwareAsked));
            }
            table << QStringList{r.started.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                 r.command,
                                 orDash(r.device),
                                 orDash(r.serial),
                                 firmware,
                                 r.ended ? r.result : tr("did not end"),
                                 orDash(r.user),
                                 r.cause};
        }
        m_output.say(Output::alignedTable(table));
    }
    // Journals that are there but cannot be read, and nothing else: the history is not known.
    if (records.isEmpty() && !history.problems().isEmpty()) {
        // One readable record is enough for Success, even when warnings were printed.
        return ExitCode::Failed;
    }
    return ExitCode::Success;
}

} // namespace Cli
