/*
 * Stores journal records in one SQLite table, over a single connection that the object owns.
 * open() has to succeed before a record can be kept: it repeats check(), which judges the file
 * and, for a writer, goes on to configure() and migrate(), and it renames a file that check()
 * rejects before it starts afresh. The writing methods bind their values through the scoped
 * Statement helper and have committed or rolled back when they return; the methods that return
 * records share select() and recordFrom(). Failures leave their text in m_error, while m_busy
 * carries a lock conflict from the inner steps back to the retry loop in open().
 */
#include "journal/SqliteJournal.h"

#include "journal/JournalPlatform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

namespace Journal {

namespace {

// Each step takes the schema from the version before it to the next one; the first creates it.
const char* const kMigrations[] = {
    "CREATE TABLE records ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uuid TEXT NOT NULL UNIQUE,"
    " started_utc TEXT NOT NULL,"
    " host TEXT NOT NULL DEFAULT '',"
    " user TEXT NOT NULL DEFAULT '',"
    " program TEXT NOT NULL DEFAULT '',"
    " program_version TEXT NOT NULL DEFAULT '',"
    " command TEXT NOT NULL,"
    " device TEXT NOT NULL DEFAULT '',"
    " serial TEXT NOT NULL DEFAULT '',"
    " mode TEXT NOT NULL DEFAULT '',"
    " firmware_before TEXT NOT NULL DEFAULT '',"
    " firmware_asked TEXT NOT NULL DEFAULT '',"
    " firmware_after TEXT NOT NULL DEFAULT '',"
    " image TEXT NOT NULL DEFAULT '',"
    " image_sha256 TEXT NOT NULL DEFAULT '',"
    " image_path TEXT NOT NULL DEFAULT '',"
    " image_copy TEXT NOT NULL DEFAULT '',"
    " ended INTEGER NOT NULL DEFAULT 0,"
    " result TEXT NOT NULL DEFAULT '',"
    " cause TEXT NOT NULL DEFAULT '',"
    " duration_ms INTEGER NOT NULL DEFAULT -1,"
    " stopped INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX records_by_serial ON records (serial, id);",
};
// A schema change appends an entry and raises kSchemaVersion with it. Existing entries stay as
// they are, since a file already past a step does not run it again.
constexpr int kMigrationCount = static_cast<int>(sizeof(kMigrations) / sizeof(kMigrations[0]));
static_assert(kMigrationCount == SqliteJournal::kSchemaVersion,
              "one migration step per schema version");

// The order is shared by position with recordFrom() and with the value list and the 22
// placeholders in add(); a new column has to go into all of them at the same place.
const char* const kColumns =
    "uuid, started_utc, host, user, program, program_version, command, device, serial, mode,"
    " firmware_before, firmware_asked, firmware_after, image, image_sha256, image_path,"
    " image_copy, ended, result, cause, duration_ms, stopped";

// A prepared statement, finalised with its scope.
class Statement {
public:
    // Only the first statement of `sql` is compiled, so texts with several statements go through
    // exec(). After a failed prepare m_stmt is null and step() answers SQLITE_ERROR, which is why
    // callers check only the result of step().
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt,
                               nullptr)
            != SQLITE_OK) {
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // `index` counts from 1, as SQLite numbers its parameters. Integers and booleans are bound as
    // 64-bit integers, and every other type as its text.
    void bind(int index, const QVariant& value)
    {
        if (value.type() == QVariant::LongLong || value.type() == QVariant::Int
            || value.type() == QVariant::Bool) {
            sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            return;
        }
        // A null QString becomes an empty text here and not an SQL NULL, so it satisfies the NOT
        // NULL columns. SQLITE_TRANSIENT makes SQLite take its own copy, because `text` is gone
        // when bind() returns.
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void bindAll(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i) {
            // The list counts from 0 and the parameters from 1: values[0] goes to the first
            // question mark.
            bind(i + 1, values[i]);
        }
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    QString text(int column) const
    {
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
        // An SQL NULL gives a null pointer and so an empty string.
        const auto* bytes = sqlite3_column_text(m_stmt, column);
        return bytes ? QString::fromUtf8(reinterpret_cast<const char*>(bytes),
                                         sqlite3_column_bytes(m_stmt, column))
                     : QString();
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Reads the row the statement stands on, so step() must just have returned SQLITE_ROW. The numbers
// are positions in kColumns, from 0 for uuid to 21 for stopped.
Record recordFrom(const Statement& row)
{
    Record r;
    r.id = row.text(0);
    r.started = QDateTime::fromString(row.text(1), Qt::ISODateWithMs).toUTC();
    r.host = row.text(2);
    r.user = row.text(3);
    r.program = row.text(4);
    r.programVersion = row.text(5);
    r.command = row.text(6);
    r.device = row.text(7);
    r.serial = row.text(8);
    r.mode = row.text(9);
    r.firmwareBefore = row.text(10);
    r.firmwareAsked = row.text(11);
    r.firmwareAfter = row.text(12);
    r.image = row.text(13);
    r.imageSha256 = row.text(14);
    r.imagePath = row.text(15);
    r.imageCopy = row.text(16);
    r.ended = row.integer(17) != 0;
    r.result = row.text(18);
    r.cause = row.text(19);
    r.durationMs = row.integer(20);
    r.stopped = row.integer(21) != 0;
    return r;
}

// The low byte of an extended code is the primary one: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff
// is 5, SQLITE_BUSY.
bool isBusy(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// These two codes speak about the content of the file. An I/O error or a lock is not among them,
// so it cannot get a journal set aside.
bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

SqliteJournal::SqliteJournal(int recordLimit)
    : m_recordLimit(recordLimit)
{
}

SqliteJournal::~SqliteJournal()
{
    close();
}

// May be called repeatedly, as open() and the destructor do. The path and the last error stay
// readable afterwards.
void SqliteJournal::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

QString SqliteJournal::errorText() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("not open");
}

// Has to run before a ROLLBACK: errorText() asks the connection for its latest error, which the
// next call on it replaces. It is const, with m_error mutable, so that reads can report failures
// too.
void SqliteJournal::fail(const QString& what) const
{
    m_error = QStringLiteral("%1: %2").arg(what, errorText());
}

// Runs all statements in `sql` up to the first that fails. Success leaves m_error alone, so the
// reason for a failure outlives a ROLLBACK that works. m_busy is only ever raised here; open()
// clears it before each round.
bool SqliteJournal::exec(const char* sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        m_error = QString::fromUtf8(message ? message : sqlite3_errstr(code));
        m_busy = m_busy || isBusy(code);
    }
    sqlite3_free(message);
    return code == SQLITE_OK;
}

SqliteJournal::Opening SqliteJournal::open(const QString& path, Access access, Sharing sharing)
{
    // An object can be opened again; the earlier connection goes first. From here on path() names
    // the new file, even if opening it fails.
    close();
    m_path = path;
    Opening opening;
    if (access == Access::ReadWrite) {
        // Created by us, so that its mode (and that of the -wal and -shm files SQLite gives the
        // same mode) is the one the folder's users need, whatever the umask.
        const QString problem = JournalPlatform::createFile(path, sharing == Sharing::Shared);
        if (!problem.isEmpty()) {
            opening.message = problem;
            return opening;
        }
    }
    // Without SQLITE_OPEN_CREATE a missing file is an error, so a reader never leaves an empty
    // database behind. NOFOLLOW refuses a path that is a symbolic link.
    const int flags = (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY)
        | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the error text and must be
        // closed, so the message is taken before close().
        opening.message = QStringLiteral("%1: %2").arg(path, errorText());
        close();
        return opening;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Another program making the same new journal switches it to WAL; that switch does not wait
    // on the busy timeout, so the check is tried again for as long as the timeout would wait.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        m_busy = false;
        opening = check(access);
        // Only a failure caused by a lock is worth another round. Time spent waiting inside
        // check() counts as well: a WAL switch refused at once is tried again after 10 ms, but a
        // check that already sat out the 10000 ms busy timeout is not repeated.
        if (!m_busy || opening.outcome != Outcome::Failed || waited.elapsed() >= kBusyTimeoutMs) {
            break;
        }
        QThread::msleep(kBusyPauseMs);
    }
    // check() answers SetAside only to a writer, so a reader never gets as far as the renaming
    // below.
    if (opening.outcome != Outcome::SetAside) {
        if (!opening.isOpen()) {
            close();
        }
        return opening;
    }
    // Not a journal of ours, or damaged: set aside, never written over, and a new one started.
    close();
    // The UTC time down to the millisecond keeps the names of several set-aside files apart.
    const QString aside = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzzZ"));
    // QFile::rename() does not replace an existing file, so a name clash ends in Failed and an
    // earlier set-aside file survives.
    if (!QFile::rename(path, aside)) {
        opening.outcome = Outcome::Failed;
        opening.message = QStringLiteral("%1 is not a journal and cannot be set aside").arg(path);
        return opening;
    }
    // The -wal file can hold commits that are not in the main file yet, so it moves along under
    // the name SQLite expects beside the renamed database. The -shm file is only an index that can
    // be rebuilt. Either may be absent, hence the ignored results.
    QFile::rename(path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    const QString why = opening.message;
    // The name is free now, so this second call starts on a new file. If it fails, its own outcome
    // and message go back to the caller unchanged.
    Opening fresh = open(path, access, sharing);
    if (fresh.isOpen()) {
        fresh.outcome = Outcome::SetAside;
        fresh.setAsidePath = aside;
        // `why` is a phrase without a subject, such as "is a database of another program", that
        // follows the path. Passing the three texts in one arg() call keeps a percent sign in a
        // path from being taken for a placeholder.
        fresh.message = QStringLiteral("%1 %2; it was set aside as %3 and a new journal started")
                            .arg(path, why, aside);
    }
    return fresh;
}

// Goes from identity to integrity to version, and only then changes the file, so a foreign,
// damaged or newer one is judged before configure() or migrate() can write to it. The outcome
// stays Failed unless a branch sets another.
SqliteJournal::Opening SqliteJournal::check(Access access)
{
    Opening opening;
    // A reader must not rename files, so for it the same finding is a plain failure.
    auto damaged = [&](const QString& why) {
        opening.message = why;
        opening.outcome = access == Access::ReadWrite ? Outcome::SetAside : Outcome::Failed;
        return opening;
    };
    qint64 applicationId = 0;
    qint64 version = 0;
    qint64 objects = 0;
    {
        // Opening does not read the file yet; this first query does, so a file that is no database
        // shows up here.
        Statement query(m_db,
                        QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id),"
                                       " (SELECT user_version FROM pragma_user_version),"
                                       " (SELECT count(*) FROM sqlite_master)"));
        const int code = query.step();
        if (code != SQLITE_ROW) {
            m_busy = isBusy(code) || isBusy(sqlite3_extended_errcode(m_db));
            if (isDamage(sqlite3_extended_errcode(m_db)) || isDamage(code)) {
                return damaged(QStringLiteral("is not an SQLite database or is damaged"));
            }
            // Neither a lock nor an unreadable disk proves damage: the outcome stays Failed and
            // the file stays in place.
            opening.message = QStringLiteral("%1: %2").arg(m_path, errorText());
            return opening;
        }
        applicationId = query.integer(0);
        version = query.integer(1);
        objects = query.integer(2);
    }
    // A file of zero bytes is a valid database with all three values 0, and counts as a journal to
    // be started. With tables but application id 0 it is not empty, and the next test rejects it
    // as another program's.
    const bool empty = applicationId == 0 && version == 0 && objects == 0;
    if (!empty && applicationId != kApplicationId) {
        return damaged(QStringLiteral("is a database of another program"));
    }
    if (!empty) {
        // The argument 1 stops the check at the first problem; an intact database answers with the
        // single row "ok".
        Statement integrity(m_db, QStringLiteral("PRAGMA integrity_check(1)"));
        const int code = integrity.step();
        if (code != SQLITE_ROW || integrity.text(0) != QLatin1String("ok")) {
            m_busy = isBusy(code);
            // No row and no damage code means that the check itself could not run, which says
            // nothing against the file.
            if (code != SQLITE_ROW && !isDamage(sqlite3_extended_errcode(m_db))) {
                opening.message = QStringLiteral("%1: %2").arg(m_path, errorText());
                return opening;
            }
            return damaged(QStringLiteral("is damaged (%1)")
                               .arg(code == SQLITE_ROW ? integrity.text(0) : errorText()));
        }
    }
    // Comes before configure(), so that the newer program's file does not even have its journal
    // mode changed.
    if (version > kSchemaVersion) {
        opening.outcome = Outcome::Newer;
        opening.message = QStringLiteral(
                              "%1 was written by a newer Pellora (journal version %2); it is left "
                              "as it is")
                              .arg(m_path)
                              .arg(version);
        return opening;
    }
    // A reader neither configures nor migrates, so only the exact schema version will do: an empty
    // file (version 0) fails with a message of its own.
    if (access == Access::ReadOnly) {
        opening.outcome = version == kSchemaVersion ? Outcome::Opened : Outcome::Failed;
        if (!empty && version != kSchemaVersion) {
            opening.message = QStringLiteral("%1 has an older journal version that only a "
                                             "writer brings up to date")
                                  .arg(m_path);
        } else if (empty) {
            opening.message = QStringLiteral("%1 holds no journal yet").arg(m_path);
        }
        return opening;
    }
    // configure() goes first because the journal mode cannot be switched inside the transaction
    // that migrate() opens.
    if (!configure(access) || !migrate()) {
        opening.message = QStringLiteral("%1: %2").arg(m_path, m_error);
        return opening;
    }
    opening.outcome = empty ? Outcome::Created : Outcome::Opened;
    return opening;
}

bool SqliteJournal::configure(Access access)
{
    if (access != Access::ReadWrite) {
        return true;
    }
    // WAL: readers never wait for the writer, and a commit is one append. FULL makes each
    // committed record survive a power cut, not only a crash. The -wal and -shm files are kept
    // after the last writer, so that a user who may only read the journal can still open it.
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    {
        // The mode it is in after the switch: the old one when another program held the file.
        Statement wal(m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
        const int code = wal.step();
        if (code != SQLITE_ROW || wal.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive)) {
            // Set whatever the reason was, so that open() tries the switch again until its time is
            // up.
            m_busy = true;
            m_error =
                QStringLiteral("the journal could not be switched to WAL: %1").arg(errorText());
            return false;
        }
    }
    // SQLite does not store the synchronous setting in the file, so every opening for writing sets
    // it. The size limit cuts a -wal file that has grown past 1 MiB back to that size once it is
    // reset.
    return exec("PRAGMA synchronous=FULL") && exec("PRAGMA journal_size_limit=1048576");
}

bool SqliteJournal::migrate()
{
    // Under the write lock, so that two programs starting at once migrate once.
    if (!exec("BEGIN IMMEDIATE")) {
        return false;
    }
    // Read again under the lock: another program may have migrated the file since check() looked.
    qint64 version = 0;
    {
        Statement query(m_db, QStringLiteral("PRAGMA user_version"));
        if (query.step() != SQLITE_ROW) {
            fail(QStringLiteral("reading the journal version"));
            exec("ROLLBACK");
            return false;
        }
        version = query.integer(0);
    }
    // Entry n leads from version n to n + 1: a new file at version 0 runs kMigrations[0], and one
    // at version 1 runs nothing.
    for (qint64 step = version; step < kSchemaVersion; ++step) {
        if (!exec(kMigrations[step])) {
            exec("ROLLBACK");
            return false;
        }
    }
    const QByteArray stamp = QStringLiteral("PRAGMA application_id=%1; PRAGMA user_version=%2")
                                 .arg(kApplicationId)
                                 .arg(kSchemaVersion)
                                 .toLatin1();
    if (!exec(stamp.constData()) || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

bool SqliteJournal::add(const Record& r)
{
    if (!m_db) {
        m_error = QStringLiteral("not open");
        return false;
    }
    // Taking the write lock at the start puts the wait for another writer here, before anything
    // has been changed.
    if (!exec("BEGIN IMMEDIATE")) {
        return false;
    }
    Statement insert(m_db,
                     QStringLiteral("INSERT INTO records (%1) VALUES "
                                    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                         .arg(QLatin1String(kColumns)));
    // In the order of kColumns, one value for each question mark.
    insert.bindAll({r.id,
                    Record::timeText(r.started),
                    r.host,
                    r.user,
                    r.program,
                    r.programVersion,
                    r.command,
                    r.device,
                    r.serial,
                    r.mode,
                    r.firmwareBefore,
                    r.firmwareAsked,
                    r.firmwareAfter,
                    r.image,
                    r.imageSha256,
                    r.imagePath,
                    r.imageCopy,
                    qint64(r.ended ? 1 : 0),
                    r.result,
                    r.cause,
                    r.durationMs,
                    qint64(r.stopped ? 1 : 0)});
    // A uuid that is already in the table fails here through its UNIQUE constraint, and the older
    // record stays as it was.
    if (insert.step() != SQLITE_DONE) {
        fail(QStringLiteral("adding a record"));
        exec("ROLLBACK");
        return false;
    }
    // The bound: the newest records stay.
    Statement prune(m_db, QStringLiteral("DELETE FROM records WHERE id <= ?"));
    // AUTOINCREMENT ids only grow, so subtracting finds the cut: with a limit of 10000 and a new
    // id of 10001, ids up to 1 go and 2 to 10001 stay. The limit must be at least 1 for the new
    // record itself to remain.
    prune.bind(1, qint64(sqlite3_last_insert_rowid(m_db) - m_recordLimit));
    if (prune.step() != SQLITE_DONE || !exec("COMMIT")) {
        fail(QStringLiteral("adding a record"));
        exec("ROLLBACK");
        return false;
    }
    return true;
}

bool SqliteJournal::setImage(const QString& id, const QString& sha256, const QString& copyPath)
{
    if (!m_db) {
        m_error = QStringLiteral("not open");
        return false;
    }
    Statement update(m_db,
                     QStringLiteral("UPDATE records SET image_sha256 = ?, image_copy = ? "
                                    "WHERE uuid = ?"));
    update.bindAll({sha256, copyPath, id});
    // An unknown id changes no row and still ends in SQLITE_DONE, so true means that the statement
    // ran, not that a record was found; complete() answers the same way.
    if (update.step() != SQLITE_DONE) {
        fail(QStringLiteral("writing the image of a record"));
        return false;
    }
    return true;
}

// One UPDATE is a transaction by itself, so the end and its result appear together. Only the
// reference to the image copy is cleared; the file is the caller's to delete.
bool SqliteJournal::complete(const QString& id, const Ending& e)
{
    if (!m_db) {
        m_error = QStringLiteral("not open");
        return false;
    }
    Statement update(m_db,
                     QStringLiteral("UPDATE records SET ended = 1, result = ?, cause = ?, "
                                    "firmware_after = ?, duration_ms = ?, stopped = ?, "
                                    "image_copy = '' WHERE uuid = ?"));
    update.bindAll(
        {e.result, e.cause, e.firmwareAfter, e.durationMs, qint64(e.stopped ? 1 : 0), id});
    if (update.step() != SQLITE_DONE) {
        fail(QStringLiteral("completing a record"));
        return false;
    }
    return true;
}

// An empty list can mean nothing to close, no copies or a failure. An empty serial is refused
// because it would lump together records of unidentified devices.
QStringList SqliteJournal::closeEarlier(const QString& serial, const QString& id,
                                        const QString& cause)
{
    QStringList copies;
    if (!m_db || serial.isEmpty() || !exec("BEGIN IMMEDIATE")) {
        return copies;
    }
    // Shared by the query and the update, so both meet the same rows under the lock. With open
    // records 5 and 8 of one serial and `id` naming 8, only 5 is closed. An unknown `id` makes the
    // comparison NULL and closes nothing.
    const QString earlier =
        QStringLiteral("serial = ? AND ended = 0 AND id < (SELECT id FROM records WHERE uuid = ?)");
    {
        Statement query(m_db,
                        QStringLiteral("SELECT image_copy FROM records WHERE %1").arg(earlier));
        query.bindAll({serial, id});
        // The copies are collected first, because the update below empties the column.
        while (query.step() == SQLITE_ROW) {
            if (!query.text(0).isEmpty()) {
                copies << query.text(0);
            }
        }
    }
    Statement update(m_db,
                     QStringLiteral("UPDATE records SET ended = 1, result = 'interrupted', "
                                    "cause = ?, image_copy = '' WHERE %1")
                         .arg(earlier));
    // `cause` comes first because its question mark stands in the SET part, ahead of the shared
    // condition.
    update.bindAll({cause, serial, id});
    if (update.step() != SQLITE_DONE || !exec("COMMIT")) {
        fail(QStringLiteral("closing earlier records"));
        exec("ROLLBACK");
        // After the rollback the records still refer to their copies, so none may be handed out
        // for deletion.
        return QStringList();
    }
    return copies;
}

// `where` goes into the SQL as it is and must be text of this class; anything from outside travels
// in `values`, one for each question mark. Sorting comes before the limit, so a limit keeps the
// newest, and -1 means no limit to SQLite.
QVector<Record> SqliteJournal::select(const QString& where, const QVariantList& values,
                                      int limit) const
{
    QVector<Record> found;
    if (!m_db) {
        return found;
    }
    Statement query(m_db,
                    QStringLiteral("SELECT %1 FROM records%2 ORDER BY id DESC LIMIT %3")
                        .arg(QLatin1String(kColumns),
                             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                        .arg(limit));
    query.bindAll(values);
    int code = SQLITE_ROW;
    while ((code = query.step()) == SQLITE_ROW) {
        found.append(recordFrom(query));
    }
    // Rows read before a failure are still returned; the error only goes to m_error.
    if (code != SQLITE_DONE) {
        fail(QStringLiteral("reading the records"));
    }
    return found;
}

QVector<Record> SqliteJournal::records(const Query& q) const
{
    // Conditions and values grow in step, so the question marks and the bound values keep the same
    // order.
    QStringList where;
    QVariantList values;
    if (!q.serial.isEmpty()) {
        where << QStringLiteral("serial = ?");
        values << q.serial;
    }
    if (q.since.isValid()) {
        where << QStringLiteral("started_utc >= ?");
        // The column is compared as text, which works only while Record::timeText() writes times
        // that sort alphabetically in time order.
        values << Record::timeText(q.since);
    }
    return select(where.join(QStringLiteral(" AND ")), values, q.limit);
}

Record SqliteJournal::record(const QString& id) const
{
    const QVector<Record> found = select(QStringLiteral("uuid = ?"), {id}, 1);
    // An unknown id, a closed journal and a failed read all give a default Record.
    return found.isEmpty() ? Record() : found.first();
}

QVector<Record> SqliteJournal::lastOfEachSerial() const
{
    // Newest goes by id, the order of adding, not by start time: with ids 2 and 7 for one serial
    // and 4 for another, records 7 and 4 are returned. Records without a serial form a group too,
    // which the first condition drops.
    return select(QStringLiteral("serial != '' AND id IN (SELECT max(id) FROM records GROUP BY "
                                 "serial)"),
                  {}, -1);
}

int SqliteJournal::count() const
{
    if (!m_db) {
        return 0;
    }
    Statement query(m_db, QStringLiteral("SELECT count(*) FROM records"));
    // 0 also stands for a count that could not be read.
    return query.step() == SQLITE_ROW ? static_cast<int>(query.integer(0)) : 0;
}

} // namespace Journal
