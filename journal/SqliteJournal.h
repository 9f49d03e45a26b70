#pragma once

#include "journal/JournalStore.h"

#include <QString>
#include <QVariantList>
#include <QVector>

struct sqlite3;

namespace Journal {

// A journal file kept in an SQLite database in WAL mode with a schema version of its own, written
// one transaction per step, so that a crash or a kill at any moment loses at most the step under
// way. A file that is not an intact journal of ours is set aside (renamed beside it) and a new one
// is started; a journal written by a newer Pellora is left alone.
class SqliteJournal : public JournalStore {
public:
    explicit SqliteJournal(int recordLimit = kRecordLimit);
    ~SqliteJournal() override;

    Opening open(const QString& path, Access access, Sharing sharing) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    QString path() const override { return m_path; }

    bool add(const Record& record) override;
    bool setImage(const QString& id, const QString& sha256, const QString& copyPath) override;
    bool complete(const QString& id, const Ending& ending) override;
    QStringList closeEarlier(const QString& serial, const QString& id,
                             const QString& cause) override;

    QVector<Record> records(const Query& query) const override;
    Record record(const QString& id) const override;
    QVector<Record> lastOfEachSerial() const override;
    int count() const override;

    QString lastError() const override { return m_error; }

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
