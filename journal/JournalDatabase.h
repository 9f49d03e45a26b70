#pragma once

#include "journal/JournalRecord.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct sqlite3;

namespace Journal {

// One journal file: an SQLite database in WAL mode with a schema version of its own, written one
// transaction per step, so that a crash or a kill at any moment loses at most the step under way.
// A file that is not an intact journal of ours is set aside (renamed beside it) and a new one is
// started; a journal written by a newer Pellora is left alone. Used on one thread at a time.
class JournalDatabase {
public:
    // The newest records kept: past this many, the oldest are dropped as a new one is added.
    static constexpr int kRecordLimit = 10000;
    // The schema this program writes; a file of a lower version is migrated step by step.
    static constexpr int kSchemaVersion = 1;
    // PRAGMA application_id of our journals ("PLRJ"), which tells a journal from another database.
    static constexpr int kApplicationId = 0x504c524a;
    // How long a write waits while another process writes the same journal. Writes run on the
    // journal's own thread, so the wait holds up no window or command; it is long because a
    // record given up is lost, and on a loaded machine each commit's flush to disk can take long
    // while the other process writes several in a row.
    static constexpr int kBusyTimeoutMs = 10000;

    enum class Access { ReadWrite, ReadOnly };
    // Who may write a journal this program creates: everybody the folder lets in (the group of a
    // machine-wide folder), or only the user.
    enum class Sharing { Shared, Private };

    enum class Outcome {
        Opened,   // an intact journal, migrated to our schema if it was older
        Created,  // there was none: a new one was started
        SetAside, // the file was damaged or not a journal: it was set aside, a new one started
        Newer,    // written by a newer Pellora: left alone, and not opened
        Failed,   // it could not be opened or created (no access, no folder): message() says why
    };

    struct Opening {
        Outcome outcome = Outcome::Failed;
        QString message;      // one line for the log, on SetAside, Newer and Failed
        QString setAsidePath; // SetAside: where the old file is now
        bool isOpen() const
        {
            return outcome == Outcome::Opened || outcome == Outcome::Created
                || outcome == Outcome::SetAside;
        }
    };

    struct Query {
        QString serial;  // empty: every device
        QDateTime since; // invalid: from the first record
        int limit = -1;  // -1: no limit
    };

    explicit JournalDatabase(int recordLimit = kRecordLimit);
    ~JournalDatabase();

    JournalDatabase(const JournalDatabase&) = delete;
    JournalDatabase& operator=(const JournalDatabase&) = delete;

    Opening open(const QString& path, Access access, Sharing sharing);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Each one transaction; false when it could not be written (lastError() says why).
    bool add(const Record& record);
    bool setImage(const QString& id, const QString& sha256, const QString& copyPath);
    bool complete(const QString& id, const Ending& ending);
    // Marks the records of `serial` before `id` that never ended as interrupted; returns their
    // image copies, which nothing needs any more.
    QStringList closeEarlier(const QString& serial, const QString& id, const QString& cause);

    // Newest first.
    QVector<Record> records(const Query& query) const;
    Record record(const QString& id) const;
    // The newest record of each serial number that has one.
    QVector<Record> lastOfEachSerial() const;
    int count() const;

    QString lastError() const { return m_error; }

private:
    bool exec(const char* sql);
    bool configure(Access access);
    Opening check(Access access);
    bool migrate();
    QVector<Record> select(const QString& where, const QVariantList& values, int limit) const;
    QString errorText() const;
    void fail(const QString& what) const;

    static constexpr int kBusyPauseMs = 10;

    int m_recordLimit;
    bool m_busy = false; // the last step failed because another program held the file
    sqlite3* m_db = nullptr;
    QString m_path;
    mutable QString m_error;
};

} // namespace Journal
