#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace Journal {

// One update or re-pair as the journal keeps it: what was known when it started, and how it
// ended once it has. A record whose end was never written (`ended` false) is an operation that is
// still under way or that was cut short, by a crash or a kill, before it could say how it ended.
struct Record {
    QString id;        // unique across machines and journals
    QDateTime started; // UTC
    QString host;
    QString user;
    QString program;
    QString programVersion;
    QString command; // "update" or "repair"
    QString device;  // "receiver" or "headset"
    QString serial;
    QString mode; // at the start: "normal" or "update"
    QString firmwareBefore;
    QString firmwareAsked;
    QString firmwareAfter;
    QString image; // "built-in", or the picked file's name
    QString imageSha256;
    QString imagePath; // the picked file as it was given; empty for the built-in image
    QString imageCopy; // the journal's own copy of a picked file, kept until the update ends

    bool ended = false;
    QString result; // the command line's result words: "updated", "paired", "failed", ...
    QString cause;
    qint64 durationMs = -1;
    bool stopped = false;

    bool isValid() const { return !id.isEmpty(); }
    bool isUnfinishedUpdate() const
    {
        return isValid() && !ended && command == QLatin1String("update");
    }
    bool isBuiltInImage() const { return imagePath.isEmpty(); }

    // The fields under the names the commands' JSON uses; a record not ended has no result.
    QJsonObject toJson() const;
    static QString timeText(const QDateTime& utc);
};

// How an operation ended.
struct Ending {
    QString result;
    QString cause;
    QString firmwareAfter;
    qint64 durationMs = -1;
    bool stopped = false;
};

} // namespace Journal
