/*
 * Checks the journal from its database file up to the service and the history built on it, using
 * real SQLite files in temporary folders. Small helpers make the records, endings, raw file
 * contents and folder pairs; damage and newer formats come from changed bytes or the sqlite3
 * command, and concurrent or killed writers from a separate program. The service does its file
 * work on a thread of its own, so a test has to flush it, wait for an answer or let it go out of
 * scope before looking at the result. Several tests then open the file again to see what reached
 * the disk.
 */
#include "journal/JournalDatabase.h"
#include "journal/JournalHistory.h"
#include "journal/JournalService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <atomic>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

using Journal::Ending;
using Journal::JournalDatabase;
using Journal::Record;
using Outcome = JournalDatabase::Outcome;
using Access = JournalDatabase::Access;
using Sharing = JournalDatabase::Sharing;

// QtTest keeps data columns as QVariant, so the enum has to be a known metatype before addColumn
// and QFETCH can carry it.
Q_DECLARE_METATYPE(JournalDatabase::Sharing)

// The journal over real files in a folder of each test's own.
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void recordsReadBack();
    // QtTest runs the private slots as tests, and a slot with the _data suffix first supplies the
    // rows that the slot of the same name is then run with, once per row. Renaming one of a pair
    // means renaming both.
    void damagedFileSetAside_data();
    void damagedFileSetAside();
    void newerJournalLeftAlone();
    void boundedToTheNewestRecords();
    void createdWithTheFolderUsersMode_data();
    void createdWithTheFolderUsersMode();
    void linkNotFollowed();
    void unwritableMachineFolder_data();
    void unwritableMachineFolder();
    void pickedImageKeptUntilTheEnd();
    void nextStartKnowsTheLastRecords();
    void openedOnlyWhenAsked();
    void recordBegunBeforeTheFileIsReadStaysTheNewest();
    void historyReadsBothJournals();
    void twoProcessesWriteAtOnce();
    void killedWriterLosesNoCommittedRecord();
};

namespace {

// A record as it stands when an update begins: a fresh id and nothing about its end. The default
// time is taken anew at each call, but records made in a loop can still share a millisecond. The
// device stays "receiver" whatever the serial, so a test that cares about it sets it afterwards.
Record recordFor(const QString& serial, const QDateTime& started = QDateTime::currentDateTimeUtc())
{
    Record r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.started = started;
    r.command = QStringLiteral("update");
    r.device = QStringLiteral("receiver");
    r.serial = serial;
    r.mode = QStringLiteral("normal");
    r.firmwareBefore = QStringLiteral("1.40");
    r.firmwareAsked = QStringLiteral("1.41");
    r.image = QStringLiteral("built-in");
    return r;
}

// Only the result "updated" carries a firmware version afterwards, the 1.41 that recordFor asks
// for; any other result leaves it null.
Ending endingWith(const QString& result)
{
    Ending e;
    e.result = result;
    e.firmwareAfter = result == QLatin1String("updated") ? QStringLiteral("1.41") : QString();
    e.durationMs = 1234;
    return e;
}

// A file that cannot be opened reads as empty, so a comparison proves that a file exists only when
// the expected bytes are not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check returns from this helper alone: QtTest marks the running test as failed, but the
// caller goes on with its next line.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A journal of ours with `count` records, closed (its WAL folded into the file).
QByteArray journalBytes(const QString& folder, int count)
{
    const QString path = folder + QStringLiteral("/made.sqlite");
    {
        // The inner scope closes the database before the file is read. While it is open, records
        // may still stand only in the -wal file, and the bytes read would not be a whole journal.
        JournalDatabase db;
        if (!db.open(path, Access::ReadWrite, Sharing::Private).isOpen()) {
            // The caller's size check turns this empty result into a failure.
            return QByteArray();
        }
        for (int i = 0; i < count; ++i) {
            Record r = recordFor(QStringLiteral("RX-%1").arg(i));
            // Long enough that the records fill several pages.
            r.cause = QString(300, QLatin1Char('x'));
            db.add(r);
        }
    }
    const QByteArray bytes = readAll(path);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return bytes;
}

// Names the two paths and creates neither. A test that wants the machine's folder used has to make
// it first; while it is missing, the service works in the user's folder.
Journal::JournalFolders foldersIn(const QTemporaryDir& dir)
{
    return {dir.filePath(QStringLiteral("machine")), dir.filePath(QStringLiteral("user"))};
}

} // namespace

// Three records start at t0, t0+10 s and t0+20 s; a and b get an end, c stays open. Read back
// newest first they stand as c, b, a, which the indexes below rely on.
void TestJournal::recordsReadBack()
{
    QTemporaryDir dir;
    JournalDatabase db;
    QCOMPARE(db.open(dir.filePath("j.sqlite"), Access::ReadWrite, Sharing::Private).outcome,
             Outcome::Created);
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-100);
    Record a = recordFor("RX-1", t0);
    Record b = recordFor("HS-1", t0.addSecs(10));
    b.device = QStringLiteral("headset");
    b.command = QStringLiteral("repair");
    Record c = recordFor("RX-1", t0.addSecs(20));
    QVERIFY(db.add(a));
    QVERIFY(db.add(b));
    QVERIFY(db.add(c));
    QVERIFY(db.complete(a.id, endingWith("updated")));
    Ending stopped = endingWith("stopped");
    stopped.stopped = true;
    stopped.cause = QStringLiteral("Stopped with Ctrl-C.");
    QVERIFY(db.complete(b.id, stopped));

    QVector<Record> all = db.records({});
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].id, c.id); // newest first
    QCOMPARE(all[2].id, a.id);
    QCOMPARE(all[2].result, QStringLiteral("updated"));
    QCOMPARE(all[2].firmwareAfter, QStringLiteral("1.41"));
    QCOMPARE(all[2].durationMs, 1234);
    // Exact equality: the stored time has to keep its milliseconds, not just its seconds.
    QCOMPARE(all[2].started, a.started);
    QVERIFY(all[1].stopped);
    QCOMPARE(all[1].cause, stopped.cause);
    QVERIFY(!all[0].ended);

    JournalDatabase::Query bySerial;
    bySerial.serial = QStringLiteral("RX-1");
    QCOMPARE(db.records(bySerial).size(), 2);
    JournalDatabase::Query since;
    // t0+5 s falls between a and b, so b and c remain. The serial query above also finds two, but
    // a and c; the last of each serial is one record for RX-1 and one for HS-1.
    since.since = t0.addSecs(5);
    QCOMPARE(db.records(since).size(), 2);
    QCOMPARE(db.lastOfEachSerial().size(), 2);

    // A record without its end has no result for a script, rather than an empty one.
    const QJsonObject open = all[0].toJson();
    QVERIFY(open.value("result").isNull());
    QCOMPARE(open.value("ended").toBool(), false);
    QCOMPARE(all[2].toJson().value("result").toString(), QStringLiteral("updated"));
    QCOMPARE(all[2].toJson().value("serial").toString(), QStringLiteral("RX-1"));
}

// The rows hold the bytes themselves, so they outlive this function's temporary folder.
void TestJournal::damagedFileSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTemporaryDir dir;
    const QByteArray journal = journalBytes(dir.path(), 40);
    // The damage below needs a complete second page of 4096 bytes. The causes alone bring 40 × 300
    // = 12000 characters, so a smaller file means that making the journal failed.
    QVERIFY(journal.size() > 8192);

    QByteArray flipped = journal;
    // Every byte of the second page changed: a b-tree page SQLite's checks cannot take.
    for (int i = 4096; i < 8192; ++i) {
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    }
    QTest::newRow("not a database") << QByteArray(5000, 'j');
    // The file is a whole number of 4096-byte pages, so half of it plus 100 bytes never ends on a
    // page boundary. A file of 20480 bytes, for instance, is cut to 10340, inside its third page.
    QTest::newRow("truncated journal") << journal.left(journal.size() / 2 + 100);
    QTest::newRow("page damaged") << flipped;

    const QString foreign = dir.filePath("foreign.sqlite");
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {foreign,
                  QStringLiteral("CREATE TABLE songs (title TEXT); "
                                 "INSERT INTO songs VALUES ('one');")});
    QVERIFY2(sqlite.waitForFinished(), "sqlite3 is not installed");
    // A sound SQLite file, but without the journal's table: it has to be treated like the damaged
    // ones.
    QTest::newRow("another program's database") << readAll(foreign);
}

// For each row, a read-only open fails and changes nothing, while a read-write open leaves the old
// bytes unchanged at setAsidePath and starts an empty journal in their place. The message has to
// contain that path, so that whoever reads it can find the old file.
void TestJournal::damagedFileSetAside()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    write(path, bytes);

    // A reader leaves it as it is.
    {
        JournalDatabase reader;
        QCOMPARE(reader.open(path, Access::ReadOnly, Sharing::Private).outcome, Outcome::Failed);
    }
    QCOMPARE(readAll(path), bytes);

    JournalDatabase db;
    const JournalDatabase::Opening opening = db.open(path, Access::ReadWrite, Sharing::Private);
    QCOMPARE(opening.outcome, Outcome::SetAside);
    QVERIFY2(opening.message.contains(opening.setAsidePath), qPrintable(opening.message));
    QCOMPARE(readAll(opening.setAsidePath), bytes);
    QCOMPARE(db.count(), 0);
    QVERIFY(db.add(recordFor("RX-1")));
    db.close();
    // Opened, not SetAside again: the replacement must be a sound journal that kept its one record
    // after being closed.
    QCOMPARE(db.open(path, Access::ReadWrite, Sharing::Private).outcome, Outcome::Opened);
    QCOMPARE(db.count(), 1);
}

// user_version is a number SQLite keeps in the file's header for the application's own use. Set to
// 7, it must make the open answer Newer and leave the file as it is, under its own name: a later
// format is not damage, and the program that wrote it can still read it.
void TestJournal::newerJournalLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    {
        JournalDatabase db;
        QVERIFY(db.open(path, Access::ReadWrite, Sharing::Private).isOpen());
        QVERIFY(db.add(recordFor("RX-1")));
    }
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral("PRAGMA user_version=7;")});
    QVERIFY(sqlite.waitForFinished());
    // Taken after sqlite3 has run, since its change to the header belongs to the expected bytes.
    const QByteArray before = readAll(path);

    JournalDatabase db;
    const JournalDatabase::Opening opening = db.open(path, Access::ReadWrite, Sharing::Private);
    QCOMPARE(opening.outcome, Outcome::Newer);
    QVERIFY(!db.isOpen());
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList({"*damaged*"}, QDir::Files).size(), 0);
}

// With a limit of 20, adding RX-0 to RX-44 must leave RX-25 to RX-44. The ids are prepended, so
// the list starts with the newest, as records() does, and its first 20 are the ones to be kept.
// Records that share a start time must still come back in the reverse of the order they were
// added.
void TestJournal::boundedToTheNewestRecords()
{
    QTemporaryDir dir;
    constexpr int kLimit = 20;
    JournalDatabase db(kLimit);
    QVERIFY(db.open(dir.filePath("j.sqlite"), Access::ReadWrite, Sharing::Private).isOpen());
    QStringList ids;
    for (int i = 0; i < 45; ++i) {
        const Record r = recordFor(QStringLiteral("RX-%1").arg(i));
        QVERIFY(db.add(r));
        ids.prepend(r.id);
    }
    QCOMPARE(db.count(), kLimit);
    QStringList kept;
    for (const Record& r : db.records({})) {
        kept << r.id;
    }
    QCOMPARE(kept, ids.mid(0, kLimit));
}

void TestJournal::createdWithTheFolderUsersMode_data()
{
    QTest::addColumn<JournalDatabase::Sharing>("sharing");
    QTest::addColumn<int>("mode");
    QTest::newRow("machine's journal") << Sharing::Shared << 0664;
    QTest::newRow("user's journal") << Sharing::Private << 0600;
}

void TestJournal::createdWithTheFolderUsersMode()
{
    QFETCH(JournalDatabase::Sharing, sharing);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    // Strict on purpose: a plain create with 0664 would end as 0664 & ~077 = 0600, so the shared
    // row passes only if the mode is set whatever the umask. The umask belongs to the whole
    // process and is put back before the first check, because a failing QVERIFY returns at once.
    const mode_t old = ::umask(077);
    JournalDatabase db;
    const bool opened = db.open(path, Access::ReadWrite, sharing).isOpen();
    ::umask(old);
    QVERIFY(opened);
    QVERIFY(db.add(recordFor("RX-1")));
    // The database stays open during this check, since SQLite removes the -wal file when the last
    // connection closes. That file needs the same mode as the journal, or a second user who may
    // write one could not write the other.
    for (const QString& file : {path, path + QStringLiteral("-wal")}) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
    }
}

// A symbolic link under the journal's name must make the open fail. Following it would create or
// change a file outside the journal's folder.
void TestJournal::linkNotFollowed()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere");
    write(target, "precious");
    const QString path = dir.filePath("journal.sqlite");
    QVERIFY(QFile::link(target, path));
    JournalDatabase db;
    QCOMPARE(db.open(path, Access::ReadWrite, Sharing::Shared).outcome, Outcome::Failed);
    QCOMPARE(readAll(target), QByteArray("precious"));
}

void TestJournal::unwritableMachineFolder_data()
{
    QTest::addColumn<QString>("machine"); // what the machine's folder is
    QTest::addColumn<bool>("machineWide");
    // The one row in which the service may use the machine's folder; the others have to end in the
    // user's.
    QTest::newRow("a writable folder") << "folder" << true;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("writable by everybody") << "open" << false;
    QTest::newRow("a file in its place") << "file" << false;
    QTest::newRow("a newer Pellora's journal") << "newer" << false;
}

void TestJournal::unwritableMachineFolder()
{
    QFETCH(QString, machine);
    QFETCH(bool, machineWide);
    QTemporaryDir dir;
    const Journal::JournalFolders folders = foldersIn(dir);
    if (machine == QLatin1String("folder") || machine == QLatin1String("open")
        || machine == QLatin1String("newer")) {
        QVERIFY(QDir().mkpath(folders.machine));
    }
    if (machine == QLatin1String("open")) {
        // Each hex digit of QFileDevice's permissions is one class (owner, current user, group,
        // others), so 0x7777 gives mode 0777.
        QVERIFY(QFile::setPermissions(folders.machine, QFileDevice::Permissions(0x7777)));
    } else if (machine == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(dir.filePath("real")));
        QVERIFY(QFile::link(dir.filePath("real"), folders.machine));
    } else if (machine == QLatin1String("file")) {
        write(folders.machine, "x");
    } else if (machine == QLatin1String("newer")) {
        // Made as a valid journal first and then marked with version 9, so the folder itself is
        // usable and only the file's version stands in the way. The service must still record the
        // update, in the user's folder.
        const QString path = Journal::JournalFolders::journalIn(folders.machine);
        {
            JournalDatabase db;
            QVERIFY(db.open(path, Access::ReadWrite, Sharing::Shared).isOpen());
        }
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral("PRAGMA user_version=9;")});
        QVERIFY(sqlite.waitForFinished());
    }

    Journal::JournalService service(folders);
    Record r = recordFor("RX-1");
    const auto started = service.begin(r);
    // Waits until the record is stored, so the questions about folder and path are asked of a
    // service that has already made its choice.
    QVERIFY(started.committed.get());
    QVERIFY(service.flush(10000));
    QCOMPARE(service.isMachineWide(), machineWide);
    QCOMPARE(service.path(),
             Journal::JournalFolders::journalIn(machineWide ? folders.machine : folders.user));
    if (!machineWide) {
        // 0x0077 covers the bits of the group and of others. The test never creates the user's
        // folder, so this checks the mode the service gave it.
        QCOMPARE(QFileInfo(folders.user).permissions() & 0x0077, QFileDevice::Permissions());
    }
    JournalDatabase db;
    QVERIFY(db.open(service.path(), Access::ReadOnly, Sharing::Private).isOpen());
    QCOMPARE(db.record(started.id).serial, QStringLiteral("RX-1"));
}

// Follows one picked file through two updates of the same device. The first never gets its end;
// the second starts from the copy the journal made for the first. Once the second has ended as
// updated, both copies are gone and the first record is closed as interrupted.
void TestJournal::pickedImageKeptUntilTheEnd()
{
    QTemporaryDir dir;
    const Journal::JournalFolders folders = foldersIn(dir);
    QVERIFY(QDir().mkpath(folders.machine));
    const QString picked = dir.filePath("Receiver_T1.42.0.dfu");
    const QByteArray image = QByteArray(300000, 'i') + "suffix";
    write(picked, image);
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());

    // Counted as emitted, on the journal's thread.
    std::atomic<int> changes{0};
    Journal::JournalService service(folders);
    // Connected once the journal's thread is idle: the queue's lock then orders the connection
    // before every later emission.
    QVERIFY(service.flush(10000));
    // Direct, so the count rises at the emission itself and not when the test's thread next
    // handles events. The counter is atomic because the two threads share it.
    QObject::connect(
        &service, &Journal::JournalService::changed, &service, [&changes] { ++changes; },
        Qt::DirectConnection);
    // An update that a kill cut short, and the one that finishes it.
    Record first = recordFor("RX-1");
    first.image = QStringLiteral("Receiver_T1.42.0.dfu");
    first.imagePath = picked;
    const auto cut = service.begin(first, picked);
    QVERIFY(service.flush(10000));
    const Record kept = service.lastOf("RX-1");
    QCOMPARE(kept.id, cut.id);
    QVERIFY(kept.isUnfinishedUpdate());
    QCOMPARE(kept.imageSha256, sha);
    QVERIFY(kept.imageCopy.startsWith(folders.machine));
    // Its name keeps the version a suffix may not carry.
    QVERIFY(kept.imageCopy.endsWith(QStringLiteral("-Receiver_T1.42.0.dfu")));
    QCOMPARE(readAll(kept.imageCopy), image);
    QFile::remove(picked); // the user's file may go: the copy is the journal's
    QVERIFY(changes.load() > 0);

    // The user's file is gone by now, so the image can come only from the first update's copy.
    // That copy therefore has to last until the second update has one of its own.
    Record second = recordFor("RX-1");
    second.mode = QStringLiteral("update");
    second.image = first.image;
    second.imagePath = kept.imageCopy;
    const auto finishing = service.begin(second, kept.imageCopy);
    QVERIFY(service.flush(10000));
    const QString secondCopy = service.lastOf("RX-1").imageCopy;
    QCOMPARE(readAll(secondCopy), image);
    QVERIFY(secondCopy.endsWith(QStringLiteral("-Receiver_T1.42.0.dfu")));
    service.end(finishing.id, endingWith("updated"));
    QVERIFY(service.flush(10000));

    QVERIFY(!QFile::exists(kept.imageCopy));
    QVERIFY(!QFile::exists(secondCopy));
    // Asks the file and not the service, so the ends of both records are known to have been
    // written and not just remembered.
    JournalDatabase db;
    QVERIFY(db.open(service.path(), Access::ReadOnly, Sharing::Private).isOpen());
    const Record interrupted = db.record(cut.id);
    QVERIFY(interrupted.ended);
    QCOMPARE(interrupted.result, QStringLiteral("interrupted"));
    QCOMPARE(db.record(finishing.id).result, QStringLiteral("updated"));
    QCOMPARE(db.record(finishing.id).imageSha256, sha);
    QCOMPARE(service.lastOf("RX-1").result, QStringLiteral("updated"));
}

// RX-1 gets a finished record and then an open one. A new service on the same folders must answer
// with the open one, the later of the two, and with an invalid record for a serial the journal has
// never seen.
void TestJournal::nextStartKnowsTheLastRecords()
{
    QTemporaryDir dir;
    const Journal::JournalFolders folders = foldersIn(dir);
    QString open;
    {
        Journal::JournalService service(folders);
        const auto a = service.begin(recordFor("RX-1"));
        service.end(a.id, endingWith("failed"));
        open = service.begin(recordFor("RX-1")).id;
        service.begin(recordFor("HS-1"));
    }
    Journal::JournalService next(folders);
    QVERIFY(next.flush(10000));
    QCOMPARE(next.lastOf("RX-1").id, open);
    QVERIFY(next.lastOf("RX-1").isUnfinishedUpdate());
    QVERIFY(next.lastOf("HS-1").isValid());
    QVERIFY(!next.lastOf("RX-9").isValid());
}

// A program that never asks its journal anything never opens (or creates) the file; its first
// question does, and the answer follows with changed().
void TestJournal::openedOnlyWhenAsked()
{
    QTemporaryDir dir;
    const Journal::JournalFolders folders = foldersIn(dir);
    const QString path = Journal::JournalFolders::journalIn(folders.user);
    {
        // Its end waits for every task it was given.
        Journal::JournalService unused(folders);
    }
    QVERIFY(!QFile::exists(path));
    QString open;
    {
        Journal::JournalService service(folders);
        open = service.begin(recordFor("RX-1")).id;
    }
    QVERIFY(QFile::exists(path));

    // Counted as emitted, on the journal's thread; connected before it was given any task.
    std::atomic<int> changes{0};
    Journal::JournalService next(folders);
    QObject::connect(
        &next, &Journal::JournalService::changed, &next, [&changes] { ++changes; },
        Qt::DirectConnection);
    QCOMPARE(changes.load(), 0);
    // The first lastOf sets off the reading and may answer before it is done. QTRY_COMPARE asks
    // again, handling events in between, until the id is there or its timeout passes.
    QTRY_COMPARE(next.lastOf("RX-1").id, open);
    QVERIFY(changes.load() > 0);
}

// An update begun before the file was read: the older, unfinished record of the same device that
// the file then brings never takes its place.
void TestJournal::recordBegunBeforeTheFileIsReadStaysTheNewest()
{
    QTemporaryDir dir;
    const Journal::JournalFolders folders = foldersIn(dir);
    QString older;
    {
        Journal::JournalService service(folders);
        older = service.begin(recordFor("RX-1")).id;
        service.begin(recordFor("HS-1"));
    }
    Journal::JournalService next(folders);
    const QString newer = next.begin(recordFor("RX-1")).id;
    // Asked here before the flush and again after it, when the older RX-1 record has been read
    // from the file as well. HS-1, which stands only in the file, shows that the reading took
    // place.
    QCOMPARE(next.lastOf("RX-1").id, newer);
    QVERIFY(next.flush(10000));
    QCOMPARE(next.lastOf("RX-1").id, newer);
    QVERIFY(next.lastOf("HS-1").isValid());
    JournalDatabase db;
    QVERIFY(db.open(next.path(), Access::ReadOnly, Sharing::Private).isOpen());
    QVERIFY(db.record(older).isValid());
}

// The machine's journal holds t0 and t0+20 s, the user's t0+10 s, so the right order alternates
// between the files: RX-1, HS-1, RX-1. Appending one journal to the other would fail one of the
// checks.
void TestJournal::historyReadsBothJournals()
{
    QTemporaryDir dir;
    const Journal::JournalFolders folders = foldersIn(dir);
    QVERIFY(QDir().mkpath(folders.machine));
    QVERIFY(QDir().mkpath(folders.user));
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
    {
        JournalDatabase machine;
        QVERIFY(machine
                    .open(Journal::JournalFolders::journalIn(folders.machine), Access::ReadWrite,
                          Sharing::Shared)
                    .isOpen());
        QVERIFY(machine.add(recordFor("RX-1", t0)));
        QVERIFY(machine.add(recordFor("RX-1", t0.addSecs(20))));
        JournalDatabase user;
        QVERIFY(user.open(Journal::JournalFolders::journalIn(folders.user), Access::ReadWrite,
                          Sharing::Private)
                    .isOpen());
        QVERIFY(user.add(recordFor("HS-1", t0.addSecs(10))));
    }
    Journal::JournalHistory history(folders);
    const QVector<Record> all = history.read({});
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].started, t0.addSecs(20));
    QCOMPARE(all[1].serial, QStringLiteral("HS-1"));
    QVERIFY(history.problems().isEmpty());

    // An unreadable journal costs only its own record: the machine's two are still returned, and
    // one problem is reported.
    write(Journal::JournalFolders::journalIn(folders.user), QByteArray(4096, 'z'));
    QCOMPARE(history.read({}).size(), 2);
    QCOMPARE(history.problems().size(), 1);
}

// Both writers are started before either is waited for, so that their writes can overlap. All 2 ×
// 150 = 300 records have to be there, and the outcome must be Opened: finding the file locked by
// the other process must not pass for damage.
void TestJournal::twoProcessesWriteAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    constexpr int kEach = 150;
    QProcess one;
    QProcess two;
    one.start(QStringLiteral(JOURNAL_WRITER), {path, QString::number(kEach), "RX-1", "shared"});
    two.start(QStringLiteral(JOURNAL_WRITER), {path, QString::number(kEach), "RX-2", "shared"});
    QVERIFY(one.waitForFinished(120000));
    QVERIFY(two.waitForFinished(120000));
    QVERIFY2(one.exitCode() == 0, one.readAllStandardError().constData());
    QVERIFY2(two.exitCode() == 0, two.readAllStandardError().constData());

    JournalDatabase db;
    QCOMPARE(db.open(path, Access::ReadWrite, Sharing::Shared).outcome, Outcome::Opened);
    QCOMPARE(db.count(), 2 * kEach);
    JournalDatabase::Query q;
    q.serial = QStringLiteral("RX-2");
    const QVector<Record> second = db.records(q);
    QCOMPARE(second.size(), kEach);
    for (const Record& r : second) {
        QVERIFY(r.ended);
    }
}

// Every id the writer printed before the kill must be in the file together with its end. SIGKILL
// gives the writer no chance to close the database, so the next open has to recover what was
// committed from the files as they were left.
void TestJournal::killedWriterLosesNoCommittedRecord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    QProcess writer;
    writer.start(QStringLiteral(JOURNAL_WRITER), {path, "-1", "RX-1"});
    QVERIFY(writer.waitForStarted());
    QStringList committed;
    // Ends at 60 ids, or when the writer exits or stays silent for 30 s; the check after the loop
    // then fails.
    while (committed.size() < 60 && writer.waitForReadyRead(30000)) {
        while (writer.canReadLine()) {
            const QString line = QString::fromUtf8(writer.readLine()).trimmed();
            if (line != QLatin1String("open")) {
                committed << line;
            }
        }
    }
    QVERIFY(committed.size() >= 60);
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished());
    // Ids printed between the last read and the kill are still waiting here. Only complete lines
    // are taken, so an id cut short by the kill is not looked for.
    while (writer.canReadLine()) {
        committed << QString::fromUtf8(writer.readLine()).trimmed();
    }

    JournalDatabase db;
    QCOMPARE(db.open(path, Access::ReadWrite, Sharing::Private).outcome, Outcome::Opened);
    for (const QString& id : committed) {
        const Record r = db.record(id);
        QVERIFY2(r.isValid(), qPrintable(id));
        QVERIFY(r.ended);
    }
    // At most the record under way is short of its end.
    int open = 0;
    for (const Record& r : db.records({})) {
        open += r.ended ? 0 : 1;
    }
    QVERIFY(open <= 1);
}

// Runs with a QCoreApplication, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
