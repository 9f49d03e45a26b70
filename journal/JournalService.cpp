/*
 * Records operations on a thread of its own, so that callers do not wait for the disk. Public
 * calls queue tasks, which run() takes in the order they came; only these tasks touch m_db.
 * m_queueMutex guards the queue and its flags, m_stateMutex what callers read directly: the last
 * records, the path and the machine-wide flag. An operation calls begin(), may wait on the future
 * it gets, and later passes the id to end().
 */
#include "journal/JournalService.h"

#include "journal/JournalLogging.h"
#include "journal/JournalPlatform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <chrono>

namespace Journal {

namespace {

constexpr qint64 kCopyChunk = 64 * 1024;
// A picked image is at most the devices' firmware memory and its suffix.
constexpr qint64 kImageLimit = 2 * 1024 * 1024 + 16;

QString sha256Of(QFile& file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be read to its end gives an empty string, not the hash of a part.
    return hash.addData(&file) ? QString::fromLatin1(hash.result().toHex()) : QString();
}

} // namespace

JournalService::JournalService(const JournalFolders& folders, int recordLimit, QObject* parent)
    : QObject(parent)
    , m_folders(folders)
    , m_db(recordLimit)
{
    // Started in the body, when the members initialised above are ready for run().
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("journal"));
    m_thread->start(QThread::LowPriority);
}

JournalService::~JournalService()
{
    {
        std::unique_lock<std::mutex> lock(m_queueMutex);
        m_stopping = true;
        m_queueChanged.notify_all();
        // What was asked is written before the program ends: the end of an operation above all.
        // Waiting for the thread's last word under the queue's lock also orders everything it did
        // before this object's memory is given back (a thread's end alone does not say so to the
        // thread checker).
        m_queueChanged.wait(lock, [this] { return m_finished || !m_thread->isRunning(); });
    }
    // m_finished is set just before run() returns, so the thread itself may still be ending; it
    // must be over before its object is destroyed.
    m_thread->wait();
}

void JournalService::post(Task task)
{
    {
        const std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push_back(std::move(task));
    }
    // One condition variable serves the worker, flush() and the destructor, so all are woken and
    // each checks its own condition.
    m_queueChanged.notify_all();
}

void JournalService::run()
{
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            // Cleared under the lock that also covers taking the next task, so flush() cannot find
            // an empty queue while a task is still running.
            m_busy = false;
            m_queueChanged.notify_all();
            m_queueChanged.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // The wait ends with an empty queue only when stopping, so tasks still queued at
            // destruction run first.
            if (m_queue.empty()) {
                m_finished = true;
                m_queueChanged.notify_all();
                return;
            }
            task = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
        }
        // Run without the lock, so that others can post while this one writes.
        task();
    }
}

bool JournalService::flush(int timeoutMs)
{
    // A service nobody has used yet opens its journal here, so true also means that the attempt to
    // open is over. False means the time ran out with work left.
    openWhenAsked();
    std::unique_lock<std::mutex> lock(m_queueMutex);
    return m_queueChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return m_queue.empty() && !m_busy; });
}

void JournalService::openWhenAsked()
{
    // Callers come here before they post their own task, which puts the opening ahead of it in the
    // queue. Later calls add nothing.
    std::call_once(m_openAsked, [this] { post([this] { openJournal(m_folders); }); });
}

void JournalService::openJournal(const JournalFolders& folders)
{
    bool machineWide = false;
    QString path = folders.writablePath(&machineWide);
    JournalDatabase::Opening opening;
    if (!path.isEmpty()) {
        opening = m_db.open(path, JournalDatabase::Access::ReadWrite,
                            machineWide ? JournalDatabase::Sharing::Shared
                                        : JournalDatabase::Sharing::Private);
    }
    if (!opening.isOpen() && machineWide) {
        // The folder lets us in but the file does not (another user's, or a newer Pellora's).
        qCWarning(lcJournal).noquote()
            << "the machine's journal cannot be written:" << opening.message;
        machineWide = false;
        // writablePath() stopped at the machine's folder, so the user's folder may not exist yet.
        path = JournalPlatform::makeUserFolder(folders.user)
            ? JournalFolders::journalIn(folders.user)
            : QString();
        if (!path.isEmpty()) {
            opening = m_db.open(path, JournalDatabase::Access::ReadWrite,
                                JournalDatabase::Sharing::Private);
        }
    } else if (!machineWide && !path.isEmpty()) {
        qCInfo(lcJournal).noquote() << "the machine's journal folder" << folders.machine
                                    << "is not writable for this user: writing" << path;
    }
    if (path.isEmpty()) {
        qCWarning(lcJournal).noquote()
            << "no journal: neither" << folders.machine << "nor" << folders.user
            << "can be written; updates and re-pairs go unrecorded";
        return;
    }
    // The outcome decides only what is logged; isOpen() below decides whether to go on.
    switch (opening.outcome) {
    case JournalDatabase::Outcome::SetAside:
    case JournalDatabase::Outcome::Newer:
    case JournalDatabase::Outcome::Failed:
        qCWarning(lcJournal).noquote() << opening.message;
        break;
    case JournalDatabase::Outcome::Opened:
    case JournalDatabase::Outcome::Created:
        break;
    }
    if (!opening.isOpen()) {
        return;
    }
    qCDebug(lcJournal).noquote() << "writing the journal" << path;
    // Read before the lock is taken, so lastOf() does not wait for the disk.
    const QVector<Record> last = m_db.lastOfEachSerial();
    {
        const std::lock_guard<std::mutex> lock(m_stateMutex);
        m_path = path;
        m_machineWide = machineWide;
        // What this program began before the file was read is newer than anything in it.
        for (const Record& r : last) {
            if (!m_last.contains(r.serial)) {
                m_last.insert(r.serial, r);
            }
        }
    }
    // Emitted from the journal's thread and after the lock is released: a directly connected slot
    // can call lastOf() without a deadlock.
    emit changed();
}

JournalService::Started JournalService::begin(Record record, const QString& imageFile)
{
    // The id, start time and program fields are set here, whatever the caller put in them.
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.started = QDateTime::currentDateTimeUtc();
    record.program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    record.programVersion = QCoreApplication::applicationVersion();
    record.ended = false;
    // A promise cannot be copied; sharing it keeps the task copyable. It is set after a failed
    // write too, so a caller waiting without a journal gets false.
    auto committed = std::make_shared<std::promise<bool>>();
    Started started{record.id, committed->get_future().share()};
    // Remembered before anything is on disk, so lastOf() knows of the operation at once.
    remember(record);
    openWhenAsked();
    post([this, record, imageFile, committed]() mutable {
        // The user's name may take the system's user database a while: not on the caller's thread.
        record.host = QSysInfo::machineHostName();
        record.user = JournalPlatform::userName();
        const bool written = m_db.add(record);
        // When no journal is open, the reason was logged at opening and is not repeated for each
        // record.
        if (!written && m_db.isOpen()) {
            qCWarning(lcJournal).noquote() << "a record could not be written:" << m_db.lastError();
        }
        // The operation may go on now: its start is on disk. The image follows.
        committed->set_value(written);
        if (!written) {
            return;
        }
        if (!imageFile.isEmpty()) {
            QString sha;
            // Only a picked file is copied; the built-in image, which has no imagePath, is just
            // hashed.
            if (!record.imagePath.isEmpty()) {
                record.imageCopy = copyImage(record.id, imageFile, record.image, &sha);
            } else {
                QFile image(imageFile);
                if (image.open(QIODevice::ReadOnly)) {
                    sha = sha256Of(image);
                }
            }
            record.imageSha256 = sha;
            if (!m_db.setImage(record.id, sha, record.imageCopy)) {
                qCWarning(lcJournal).noquote() << m_db.lastError();
            }
            remember(record);
        }
        emit changed();
    });
    return started;
}

QString JournalService::copyImage(const QString& id, const QString& source, const QString& name,
                                  QString* sha256) const
{
    // The copy lies beside the journal. The id keeps copies apart, and fileName() drops any
    // folder: "a/b.bin" ends as "image-", the id and "-b.bin".
    const QString folder = QFileInfo(m_db.path()).absolutePath();
    // The file's own name goes with it: without a version in its suffix, the name tells it.
    const QString copyPath = folder
        + QStringLiteral("/image-%1-%2").arg(id, QFileInfo(name).fileName());
    QFile in(source);
    // A file over 2097168 bytes is refused before anything is created.
    if (!in.open(QIODevice::ReadOnly) || in.size() > kImageLimit) {
        qCWarning(lcJournal).noquote() << "the picked image could not be kept:" << source;
        return QString();
    }
    QFile out(copyPath);
    // Created first for its permissions and the refusal of links; an empty answer means success.
    // Truncating clears what an existing file held.
    if (!JournalPlatform::createFile(copyPath, m_machineWide).isEmpty()
        || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcJournal).noquote() << "the picked image could not be kept in" << folder;
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    while (!(chunk = in.read(kCopyChunk)).isEmpty()) {
        hash.addData(chunk);
        // A short write, as on a full disk, removes the partial copy and leaves the hash empty, so
        // the record names neither.
        if (out.write(chunk) != chunk.size()) {
            out.remove();
            return QString();
        }
    }
    // Buffered data may fail to reach the file only now, so the hash is handed out after this.
    if (!out.flush()) {
        out.remove();
        return QString();
    }
    *sha256 = QString::fromLatin1(hash.result().toHex());
    return copyPath;
}

void JournalService::end(const QString& id, const Ending& ending)
{
    {
        const std::lock_guard<std::mutex> lock(m_stateMutex);
        // Updates memory at once, ahead of the disk. The map is keyed by serial, hence the search
        // by id; nothing changes if a newer operation has taken the serial's place.
        for (auto it = m_last.begin(); it != m_last.end(); ++it) {
            if (it->id == id) {
                it->ended = true;
                it->result = ending.result;
                it->cause = ending.cause;
                it->firmwareAfter = ending.firmwareAfter;
                it->durationMs = ending.durationMs;
                it->stopped = ending.stopped;
            }
        }
    }
    openWhenAsked();
    post([this, id, ending] {
        // The serial and the image copy are needed after complete(), so they are read before it
        // changes the record.
        const Record before = m_db.record(id);
        if (!m_db.complete(id, ending)) {
            if (m_db.isOpen()) {
                qCWarning(lcJournal).noquote()
                    << "the end of a record could not be written:" << m_db.lastError();
            }
            // The image copies stay, since the record still counts as not ended.
            return;
        }
        // Earlier operations on the same device that never ended are closed too, and their copies
        // are removed along with this one's.
        QStringList copies = m_db.closeEarlier(
            before.serial, id, QStringLiteral("Pellora ended before the operation did."));
        copies << before.imageCopy;
        for (const QString& copy : copies) {
            if (!copy.isEmpty()) {
                QFile::remove(copy);
            }
        }
        // Read back from the journal, so memory also has the host, user and hash added after
        // begin(). An id that is not found gives an invalid record, which remember() ignores.
        remember(m_db.record(id));
        emit changed();
    });
}

void JournalService::remember(const Record& record)
{
    // Records are kept by serial, one for each, so one without a serial cannot be looked up and is
    // left out.
    if (record.serial.isEmpty() || !record.isValid()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(m_stateMutex);
    m_last.insert(record.serial, record);
}

Record JournalService::lastOf(const QString& serial)
{
    // Asks for the journal without waiting for it: the first call may return an empty record, and
    // changed() follows once the file has been read.
    openWhenAsked();
    const std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_last.value(serial);
}

QString JournalService::path() const
{
    const std::lock_guard<std::mutex> lock(m_stateMutex);
    // Empty until a journal has been opened.
    return m_path;
}

bool JournalService::isMachineWide() const
{
    const std::lock_guard<std::mutex> lock(m_stateMutex);
    // Also false while no journal is open.
    return m_machineWide;
}

} // namespace Journal
