/*
 * Gives a record the JSON form that scripts read. Values not known yet, the result and the
 * duration, become null rather than an empty string or -1, and the paths of the picked image and
 * of its copy are left out.
 */
#include "journal/JournalRecord.h"

namespace Journal {

QString Record::timeText(const QDateTime& utc)
{
    // A time of 14:00 at UTC+2 is written as 12:00 with milliseconds and a "Z".
    return utc.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject Record::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("time"), timeText(started)},
        {QStringLiteral("host"), host},
        {QStringLiteral("user"), user},
        {QStringLiteral("program"), program},
        {QStringLiteral("programVersion"), programVersion},
        {QStringLiteral("command"), command},
        {QStringLiteral("device"), device},
        {QStringLiteral("serial"), serial},
        {QStringLiteral("mode"), mode},
        {QStringLiteral("firmwareBefore"), firmwareBefore},
        {QStringLiteral("firmwareAsked"), firmwareAsked},
        {QStringLiteral("firmwareAfter"), firmwareAfter},
        {QStringLiteral("image"), image},
        {QStringLiteral("imageSha256"), imageSha256},
        {QStringLiteral("ended"), ended},
        {QStringLiteral("stopped"), stopped},
    };
    // Null until the end is written: a script tells an operation that did not end at a glance.
    object.insert(QStringLiteral("result"), ended ? QJsonValue(result) : QJsonValue());
    // Unlike the result, the cause stays a string, empty when there is none.
    object.insert(QStringLiteral("cause"), cause);
    // The default of -1 means no duration was recorded; 0 is a real duration and is kept.
    object.insert(QStringLiteral("durationMs"),
                  durationMs >= 0 ? QJsonValue(durationMs) : QJsonValue());
    return object;
}

} // namespace Journal
