#pragma once

#include "journal/JournalRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Journal {

// What keeps one journal file: the SQLite database (SqliteJournal). The executable links it, or,
// in the production program on Linux, opens it from a module of its own the first time a journal
// is opened, so that a command that keeps no journal maps no SQLite. Used on one thread at a time.
class JournalStore {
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

    virtual ~JournalStore();

    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    virtual Opening open(const QString& path, Access access, Sharing sharing) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString path() const = 0;

    // Each one transaction; false when it could not be written (lastError() says why).
    virtual bool add(const Record& record) = 0;
    virtual bool setImage(const QString& id, const QString& sha256, const QString& copyPath) = 0;
    virtual bool complete(const QString& id, const Ending& ending) = 0;
    // Marks the records of `serial` before `id` that never ended as interrupted; returns their
    // image copies, which nothing needs any more.
    virtual QStringList closeEarlier(const QString& serial, const QString& id,
                                     const QString& cause) = 0;

    // Newest first.
    virtual QVector<Record> records(const Query& query) const = 0;
    virtual Record record(const QString& id) const = 0;
    // The newest record of each serial number that has one.
    virtual QVector<Record> lastOfEachSerial() const = 0;
    virtual int count() const = 0;

    virtual QString lastError() const = 0;

    // A new store that keeps at most `recordLimit` records, of the kind the executable chose;
    // nullptr, with one line for the log in `problem`, when it cannot be had (its module is
    // missing).
    static std::unique_ptr<JournalStore> create(int recordLimit, QString& problem);

protected:
    JournalStore() = default;
};

} // namespace Journal
