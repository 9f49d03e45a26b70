#pragma once

#include "journal/JournalDatabase.h"
#include "journal/JournalFolders.h"
#include "journal/JournalRecord.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

class QThread;

namespace Journal {

// The program's journal: records are written on a thread of its own, so that no caller (the GUI
// thread least of all) ever waits for the file, another process's lock on it or the disk. The
// machine's journal is written when this user may, the user's own otherwise. What the program
// needs to know while it runs (the newest record of each device) is kept in memory. The file is
// opened when the journal is first asked for something (a window that never sees a device never
// loads the database).
class JournalService : public QObject {
    Q_OBJECT

public:
    // Set once the record's start is committed (true) or could not be written (false).
    using Ticket = std::shared_future<bool>;
    struct Started {
        QString id;
        Ticket committed;
    };

    explicit JournalService(const JournalFolders& folders = JournalFolders::fromEnvironment(),
                            int recordLimit = JournalDatabase::kRecordLimit,
                            QObject* parent = nullptr);
    ~JournalService() override;

    JournalService(const JournalService&) = delete;
    JournalService& operator=(const JournalService&) = delete;

    // Any thread; returns at once. Fills in the record's id, time, host, user and program. The
    // SHA-256 of `imageFile` goes into the record, and a picked image (the record's imagePath) is
    // copied into the journal's folder under its name (the record's image), so that an
    // interrupted update can be finished with it.
    Started begin(Record record, const QString& imageFile = QString());
    // Any thread; returns at once. The record's end; its image copy goes, and so do the copies of
    // earlier records of the device that never ended, which are marked interrupted.
    void end(const QString& id, const Ending& ending);
    // Waits until everything asked so far is written (and the journal read), at most `timeoutMs`;
    // false if it was not.
    bool flush(int timeoutMs);

    // The newest record of the device, as last read or written; never touches the file. The first
    // question opens the journal: until it is read (changed()), only this program's records are
    // known.
    Record lastOf(const QString& serial);
    // Once opened: the file written, and whether it is the machine's.
    QString path() const;
    bool isMachineWide() const;

    // How long a program waits for a record's start to be committed before it goes on.
    static constexpr int kCommitWaitMs = 2000;

signals:
    // From the journal's thread: a record was read or written (lastOf() may answer otherwise).
    void changed();

private:
    using Task = std::function<void()>;
    void post(Task task);
    void run();
    // Once, before the first task that needs the file.
    void openWhenAsked();
    void openJournal(const JournalFolders& folders);
    void remember(const Record& record);
    QString copyImage(const QString& id, const QString& source, const QString& name,
                      QString* sha256) const;

    const JournalFolders m_folders;
    std::once_flag m_openAsked;
    JournalDatabase m_db;
    std::unique_ptr<QThread> m_thread;

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<Task> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    // Set by the journal's thread, under the queue's lock, as the last thing it does.
    bool m_finished = false;

    // A mutex the thread checker sees taken and given back under contention, too.
    mutable std::mutex m_stateMutex;
    QHash<QString, Record> m_last; // by serial number
    QString m_path;
    bool m_machineWide = false;
};

} // namespace Journal
