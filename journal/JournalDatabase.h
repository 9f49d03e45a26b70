#pragma once

#include "journal/JournalStore.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Journal {

// One journal file: an SQLite database in WAL mode with a schema version of its own, written one
// transaction per step, so that a crash or a kill at any moment loses at most the step under way.
// A file that is not an intact journal of ours is set aside (renamed beside it) and a new one is
// started; a journal written by a newer Pellora is left alone. Used on one thread at a time.
// What keeps the file is the store the executable chose (JournalStore.h), made at the first open
// (a program that opens no journal never loads it); without one, nothing opens and every step
// fails with the reason.
class JournalDatabase {
public:
    static constexpr int kRecordLimit = JournalStore::kRecordLimit;
    static constexpr int kSchemaVersion = JournalStore::kSchemaVersion;
    static constexpr int kApplicationId = JournalStore::kApplicationId;
    static constexpr int kBusyTimeoutMs = JournalStore::kBusyTimeoutMs;

    using Access = JournalStore::Access;
    using Sharing = JournalStore::Sharing;
    using Outcome = JournalStore::Outcome;
    using Opening = JournalStore::Opening;
    using Query = JournalStore::Query;

    explicit JournalDatabase(int recordLimit = kRecordLimit);
    ~JournalDatabase();

    JournalDatabase(const JournalDatabase&) = delete;
    JournalDatabase& operator=(const JournalDatabase&) = delete;

    Opening open(const QString& path, Access access, Sharing sharing);
    void close();
    bool isOpen() const;
    QString path() const;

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

    QString lastError() const;

private:
    int m_recordLimit;
    QString m_noStore; // why there is no store
    std::unique_ptr<JournalStore> m_store;
};

} // namespace Journal
