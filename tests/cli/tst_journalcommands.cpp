/*
 * Runs the demonstration program as separate processes through CommandProcess and checks exit
 * codes, printed text, history records and the files in the journal folders. Each test writes a
 * simulated machine into a fresh fixture first, because the commands work on that state, then runs
 * update, repair, list or history in turn. What one command leaves in the state and in the SQLite
 * journal is what the next one meets, so the order of runs inside a test matters. The free helpers
 * build the machine, make an image file, and turn results into readable failure messages.
 */
#include "CommandProcess.h"
#include "hiddfu/DfuImage.h"
#include "io/KnownDevices.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

#include <vector>

using Result = CommandProcess::Result;

// The journal as the commands write and read it, over the demonstration program: each command's
// record, a command killed in the middle of an update and the next one that finishes it, a
// damaged journal and a machine journal that cannot be written.
class TestJournalCommands : public QObject {
    Q_OBJECT

private slots:
    void recordsOfTheCommands();
    // QtTest pairs a slot with the slot of the same name plus _data: the data slot fills the
    // table, then the test runs once for each row.
    void historyNarrowedDown_data();
    void historyNarrowedDown();
    void killedUpdateFinished_data();
    void killedUpdateFinished();
    void damagedJournalSetAside();
    void unwritableMachineJournal_data();
    void unwritableMachineJournal();
};

namespace {

// Builds a state with one receiver, RX-1, and one headset, HS-1, both on firmware 1.40. The
// argument is pasted into the headset's JSON object right after its last member, so it must be
// empty or start with a comma, as in `, "update": {"errorAtPercent": 40}`. Left empty, the headset
// has no update settings of its own.
QByteArray machineWith(const QString& headsetUpdate = QString())
{
    const QString device = QStringLiteral(
        "{ \"kind\": \"%1\", \"serial\": \"%2\", \"firmware\": \"1.40\", \"modeSwitchDelayMs\": "
        "50%3 }");
    // Each device's text is completed first and both are then put into the outer text by one arg()
    // call, which doesn't look for place markers inside the inserted text.
    return QStringLiteral("{ \"deviceWaitMs\": 3000, \"devices\": [ %1, %2 ] }")
        .arg(device.arg(QStringLiteral("receiver"), QStringLiteral("RX-1"),
                        QStringLiteral(", \"linkIntervalUs\": 0")),
             device.arg(QStringLiteral("headset"), QStringLiteral("HS-1"),
                        QStringLiteral(", \"linkIntervalUs\": 0") + headsetUpdate))
        .toUtf8();
}

// Gives the failure message for a QVERIFY2 check. The program's output goes in last and both
// streams in a single arg() call, so a percent sign followed by a digit in stdout can't be taken
// for the marker meant for stderr.
QString describe(const Result& r)
{
    return QStringLiteral("exit %1%2\nstdout:\n%3\nstderr:\n%4")
        .arg(r.exitCode)
        .arg(r.crashed ? QStringLiteral(" (crashed)") : QString())
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

// Reads the journal back through the program's own history command, newest record first. A failed
// run gives an empty list, so callers notice it as a wrong record count, not as a separate error.
QVector<QJsonObject> history(const CommandProcess& fixture, const QStringList& extra = {})
{
    const Result r =
        fixture.run(QStringList{QStringLiteral("history"), QStringLiteral("--json")} + extra);
    return r.exitCode == 0 ? r.json : QVector<QJsonObject>();
}

// Writes a firmware image with a 300000 byte payload in a fixed pattern (5, 18, 31 and so on,
// wrapping at 256), so repeated calls with the same arguments build from the same payload. The
// version is given as BCD: 0x0142 stands for 1.42. Returns an empty string if the file can't be
// opened, which the caller has to check.
QString writeImage(const QString& path, quint16 product, quint16 bcd)
{
    std::vector<std::uint8_t> payload(300000);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = std::uint8_t(i * 13 + 5);
    }
    const std::vector<std::uint8_t> file = HidDfu::DfuImage::build(payload, bcd, product,
                                                                   kDeviceVendorId);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        return QString();
    }
    out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    return path;
}

// Looks in the saved state, not in the journal, so it shows what the simulated device really holds
// after a run. The first device of the kind wins; none gives a null string, which matches no
// expected version.
QString firmwareOf(const CommandProcess& fixture, const QString& kind)
{
    for (const QJsonValue& v : fixture.readState().value(QStringLiteral("devices")).toArray()) {
        if (v.toObject().value(QStringLiteral("kind")).toString() == kind) {
            return v.toObject().value(QStringLiteral("firmware")).toString();
        }
    }
    return QString();
}

} // namespace

void TestJournalCommands::recordsOfTheCommands()
{
    CommandProcess fixture;
    // Only the headset gets the error setting. The receiver's update therefore succeeds and the
    // headset's fails, which gives one record of each outcome before the repair adds a third.
    fixture.writeState(machineWith(QStringLiteral(", \"update\": {\"errorAtPercent\": 40}")));
    const Result updated = fixture.run({"update", "receiver", "--yes"});
    QVERIFY2(updated.exitCode == 0, qPrintable(describe(updated)));
    const Result failed = fixture.run({"update", "headset", "--yes"});
    QVERIFY2(failed.exitCode == 4, qPrintable(describe(failed)));
    const Result paired = fixture.run({"repair", "--yes"});
    QVERIFY2(paired.exitCode == 0, qPrintable(describe(paired)));

    // The commands ran as receiver update, headset update, repair, so newest first they are found
    // at index 2, 1 and 0.
    const QVector<QJsonObject> records = history(fixture);
    QCOMPARE(records.size(), 3);
    // Newest first, each with the command's own result word.
    QCOMPARE(records[0].value("command").toString(), QStringLiteral("repair"));
    QCOMPARE(records[0].value("result").toString(), QStringLiteral("paired"));
    QCOMPARE(records[1].value("device").toString(), QStringLiteral("headset"));
    QCOMPARE(records[1].value("result").toString(), QStringLiteral("failed"));
    QVERIFY2(records[1].value("cause").toString().contains("transfer"),
             qPrintable(records[1].value("cause").toString()));
    // toString() gives an empty string for a missing or null value too, so this only demands that
    // no version is claimed after a failed update.
    QCOMPARE(records[1].value("firmwareAfter").toString(), QString());
    const QJsonObject update = records[2];
    QCOMPARE(update.value("serial").toString(), QStringLiteral("RX-1"));
    QCOMPARE(update.value("mode").toString(), QStringLiteral("normal"));
    QCOMPARE(update.value("firmwareBefore").toString(), QStringLiteral("1.40"));
    QCOMPARE(update.value("firmwareAsked").toString(), QStringLiteral("1.41"));
    QCOMPARE(update.value("firmwareAfter").toString(), QStringLiteral("1.41"));
    QCOMPARE(update.value("result").toString(), QStringLiteral("updated"));
    QCOMPARE(update.value("image").toString(), QStringLiteral("built-in"));
    // A SHA-256 digest is 32 bytes, written as 64 hexadecimal digits.
    QCOMPARE(update.value("imageSha256").toString().size(), 64);
    QCOMPARE(update.value("program").toString(), QStringLiteral("pellora-demo"));
    QVERIFY(!update.value("user").toString().isEmpty());
    QVERIFY(update.value("durationMs").toInt() > 0);
    QCOMPARE(update.value("stopped").toBool(), false);
    QVERIFY(QDateTime::fromString(update.value("time").toString(), Qt::ISODateWithMs).isValid());
    QVERIFY(QFile::exists(fixture.machineJournalDir() + QStringLiteral("/journal.sqlite")));

    // For people: one line each under a header, newest first.
    const Result table = fixture.run({"history"});
    QCOMPARE(table.exitCode, 0);
    const QStringList lines = QString::fromUtf8(table.out).split(QLatin1Char('\n'),
                                                                 Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[1].contains("repair") && lines[1].contains("paired"), qPrintable(lines[1]));
    QVERIFY2(lines[3].contains("RX-1") && lines[3].contains("1.40 to 1.41")
                 && lines[3].contains("updated"),
             qPrintable(lines[3]));
}

void TestJournalCommands::historyNarrowedDown_data()
{
    // The counts assume the two updates made by the test itself, one on RX-1 and one on HS-1, so 2
    // means that nothing was filtered out.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("count");
    QTest::newRow("one device") << QStringList{"--serial", "HS-1"} << 1;
    QTest::newRow("a device it never saw") << QStringList{"--serial", "RX-9"} << 0;
    QTest::newRow("since a day ago")
        << QStringList{"--since", QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate)}
        << 2;
    QTest::newRow("since tomorrow")
        << QStringList{"--since", QDate::currentDate().addDays(1).toString(Qt::ISODate)} << 0;
}

void TestJournalCommands::historyNarrowedDown()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, count);
    CommandProcess fixture;
    fixture.writeState(machineWith());
    QCOMPARE(fixture.run({"update", "receiver", "--yes"}).exitCode, 0);
    QCOMPARE(fixture.run({"update", "headset", "--yes"}).exitCode, 0);
    // The filter is added to a plain JSON history call. The exit code is checked separately, since
    // a filter that matches nothing must still succeed with zero records, as the rows with count 0
    // expect.
    const Result r = fixture.run(QStringList{"history", "--json"} + arguments);
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    QCOMPARE(r.json.size(), count);
}

void TestJournalCommands::killedUpdateFinished_data()
{
    QTest::addColumn<bool>("picked");
    // The two rows differ in where the image comes from after the kill: the program has its
    // built-in one at hand, while a picked file has to be kept by the journal.
    QTest::newRow("built-in image") << false;
    QTest::newRow("picked image") << true;
}

void TestJournalCommands::killedUpdateFinished()
{
    QFETCH(bool, picked);
    CommandProcess fixture;
    // A link slow enough to kill the program in the middle of the transfer.
    fixture.writeState(QByteArrayLiteral(
        "{ \"deviceWaitMs\": 3000, \"devices\": [ { \"kind\": \"receiver\", \"serial\": \"RX-1\", "
        "\"firmware\": \"1.40\", \"modeSwitchDelayMs\": 50, \"linkIntervalUs\": 200 } ] }"));
    QTemporaryDir files;
    QStringList arguments{"update", "receiver", "--yes", "--json"};
    // The full form is what the state holds after the update. The journal and the messages use the
    // first four characters, so 1.41.0 is compared there as 1.41.
    QString expected = QStringLiteral("1.41.0");
    if (picked) {
        // Version 1.42 differs from the built-in 1.41, so the final firmware shows which of the
        // two images was used to finish the update.
        const QString image = writeImage(files.filePath("Receiver_T1.42.0.dfu"),
                                         idOfKind(DeviceKind::ReceiverDfu).productId(), 0x0142);
        QVERIFY(!image.isEmpty());
        arguments << "--file" << image;
        expected = QStringLiteral("1.42.0");
    }
    QProcess running;
    fixture.start(running, arguments);
    QByteArray out;
    // Each read empties the process's buffer, so the output is gathered in one array; a progress
    // line split over two reads is still found. The text matches 1 percent and also 10 to 19, so a
    // poll that comes a little late still succeeds.
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains("\"percent\":1"),
                             30000);
    ::kill(pid_t(running.processId()), SIGKILL);
    // SIGKILL can't be caught, so the program gets no chance to close its record. Waiting here
    // makes sure that it's gone before the next command opens the same journal.
    QVERIFY(running.waitForFinished());

    QVector<QJsonObject> records = history(fixture);
    QCOMPARE(records.size(), 1);
    // The record was written before the transfer ended and is still open: not ended, and with a
    // null result, not a word for failure.
    QCOMPARE(records[0].value("ended").toBool(), false);
    QVERIFY(records[0].value("result").isNull());
    QCOMPARE(records[0].value("firmwareAsked").toString(), expected.left(4));
    // The user's file may be gone by now: the journal kept its own copy.
    files.remove();
    // Only a picked image is copied beside the journal; for the built-in one no copy is expected.
    const QStringList copies = QDir(fixture.machineJournalDir()).entryList({"image-*"});
    QCOMPARE(copies.size(), picked ? 1 : 0);

    // A real receiver stays in update mode with half an image; the simulated machine's file was
    // not written back by the killed program, so it is told here.
    QJsonObject state = fixture.readState();
    // Qt's JSON containers are values, so the changed receiver has to be put back into the array
    // and the array into the state. Without those two steps the edit would be lost. The link
    // interval drops to 0 so that finishing doesn't take as long as the slowed transfer.
    QJsonArray devices = state.value("devices").toArray();
    QJsonObject receiver = devices[0].toObject();
    receiver.insert("mode", "update");
    receiver.insert("linkIntervalUs", 0);
    devices[0] = receiver;
    state.insert("devices", devices);
    fixture.writeState(QJsonDocument(state).toJson());

    const Result list = fixture.run({"list"});
    QVERIFY2(list.out.contains("update"), qPrintable(describe(list)));
    // No --file is given in either row. With a picked image the version and the bytes can then
    // come only from the journal, since the user's file has been removed.
    const Result finished = fixture.run({"update", "receiver", "--yes"});
    QVERIFY2(finished.exitCode == 0, qPrintable(describe(finished)));
    QVERIFY2(finished.out.contains(QStringLiteral("finishing the interrupted update to %1")
                                       .arg(expected.left(4))
                                       .toUtf8()),
             qPrintable(describe(finished)));
    QCOMPARE(firmwareOf(fixture, "receiver"), expected);

    records = history(fixture);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].value("result").toString(), QStringLiteral("updated"));
    QCOMPARE(records[0].value("mode").toString(), QStringLiteral("update"));
    // Equal digests and image names in both records show that the second run sent the same image
    // the first one had begun with.
    QCOMPARE(records[0].value("imageSha256"), records[1].value("imageSha256"));
    QCOMPARE(records[0].value("image"), records[1].value("image"));
    // The open record has been closed as interrupted by now, and the copy of the image, no longer
    // needed, is gone.
    QCOMPARE(records[1].value("result").toString(), QStringLiteral("interrupted"));
    QVERIFY(QDir(fixture.machineJournalDir()).entryList({"image-*"}).isEmpty());

    // Finished, the device's page is today's again: a second update has nothing to finish.
    const Result again = fixture.run({"update", "receiver", "--yes"});
    QVERIFY2(!again.out.contains("interrupted"), qPrintable(describe(again)));
}

void TestJournalCommands::damagedJournalSetAside()
{
    CommandProcess fixture;
    fixture.writeState(machineWith());
    const QString path = fixture.machineJournalDir() + QStringLiteral("/journal.sqlite");
    {
        // The inner block closes the file, and so flushes it, before any command opens it. 8192
        // equal bytes lack the header every SQLite database starts with, so this can't be opened
        // as a journal.
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, '\x5a'));
    }
    // A reader leaves it for the next writer.
    const Result unread = fixture.run({"history"});
    QCOMPARE(unread.exitCode, 4);
    QVERIFY2(unread.err.contains("could not be read"), qPrintable(describe(unread)));

    const Result updated = fixture.run({"update", "receiver", "--yes"});
    QVERIFY2(updated.exitCode == 0, qPrintable(describe(updated)));
    QVERIFY2(updated.err.contains("set aside"), qPrintable(describe(updated)));
    const QStringList aside =
        QDir(fixture.machineJournalDir()).entryList({"journal.sqlite.damaged-*"});
    // The size check shows that the damaged content was kept whole under its new name. The history
    // after it holds one record: the update went into a new journal at the old path.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(QFileInfo(fixture.machineJournalDir() + "/" + aside.first()).size(), 8192);
    QCOMPARE(history(fixture).size(), 1);
}

void TestJournalCommands::unwritableMachineJournal_data()
{
    QTest::addColumn<QString>("machine"); // what keeps this user from the machine's journal
    QTest::newRow("no machine folder") << "missing";
    QTest::newRow("a machine folder this user may not write") << "folder";
    QTest::newRow("a machine journal this user may not write") << "file";
}

// A user who may not write the machine's journal (outside its group, or no package folder) keeps
// a journal of their own, and history reads both.
void TestJournalCommands::unwritableMachineJournal()
{
    QFETCH(QString, machine);
    CommandProcess fixture;
    fixture.writeState(machineWith());
    const QString machineJournal = fixture.machineJournalDir() + QStringLiteral("/journal.sqlite");
    // Counts the records already in the machine's journal before the user's own update: 1 in the
    // "file" case, otherwise 0.
    int earlier = 0;
    if (machine == QLatin1String("missing")) {
        QVERIFY(QDir(fixture.machineJournalDir()).removeRecursively());
    } else if (machine == QLatin1String("folder")) {
        QVERIFY(QFile::setPermissions(fixture.machineJournalDir(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
    } else {
        // Another user's journal, in a folder this user may write.
        const Result first = fixture.run({"update", "headset", "--yes"});
        QVERIFY2(first.exitCode == 0, qPrintable(describe(first)));
        earlier = 1;
        // SQLite's write-ahead log and shared memory files lie beside the database.
        // setPermissions() fails on a missing file, so this also relies on both still being there
        // after the first update has ended.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QVERIFY(QFile::setPermissions(machineJournal + suffix,
                                          QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther));
        }
    }
    const bool existed = QFile::exists(machineJournal);
    QFile before(machineJournal);
    // Holds the journal's bytes for the comparison at the end. With no journal there the open
    // fails and an empty array stands in, and the same happens on the second read.
    const QByteArray machineBytes = before.open(QIODevice::ReadOnly) ? before.readAll() : "";

    // Root passes over a file's mode: as root the commands run without the capabilities that let
    // it, as any other user who may not write there.
    const QString setpriv = ::geteuid() == 0
        ? QStandardPaths::findExecutable(QStringLiteral("setpriv"))
        : QString();
    QStringList runUnder;
    if (::geteuid() == 0) {
        QVERIFY2(!setpriv.isEmpty(), "setpriv (util-linux) is needed to test as root");
        // Both sets have to lose these capabilities: when root executes a program, its permitted
        // set is formed from the inheritable and the bounding set together, so one left in either
        // would come back.
        const QString overrides = QStringLiteral("-dac_override,-dac_read_search");
        runUnder = QStringList{"--inh-caps=" + overrides, "--bounding-set=" + overrides,
                               CommandProcess::demoProgram()};
    }
    // As root the program to start is setpriv, and the demonstration program is the last entry of
    // runUnder, followed by its own arguments. Otherwise the fixture starts it directly.
    const auto runAsUser = [&](const QStringList& arguments) {
        return runUnder.isEmpty() ? fixture.run(arguments)
                                  : fixture.run(runUnder + arguments, setpriv);
    };
    const Result updated = runAsUser({"update", "receiver", "--yes"});
    QVERIFY2(updated.exitCode == 0, qPrintable(describe(updated)));
    if (machine == QLatin1String("file")) {
        QVERIFY2(updated.err.contains("the machine's journal cannot be written"),
                 qPrintable(describe(updated)));
    }
    QVERIFY(QFile::exists(fixture.userJournalDir() + QStringLiteral("/journal.sqlite")));
    // The mask covers the group and other bits of Qt's permission flags. A folder of mode 0700
    // gives 0 and passes; 0750 would leave 0x0050 and fail.
    QCOMPARE(QFileInfo(fixture.userJournalDir()).permissions() & 0x0077,
             QFileDevice::Permissions());
    // The machine's journal is as it was.
    QCOMPARE(QFile::exists(machineJournal), existed);
    QFile after(machineJournal);
    QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : "", machineBytes);

    const Result read = runAsUser({"history", "--json"});
    QVERIFY2(read.exitCode == 0, qPrintable(describe(read)));
    // In the "file" case two records are expected, one from each journal, with the user's newer
    // receiver update ahead of the machine's headset update. In the other cases there is just the
    // user's own.
    QCOMPARE(read.json.size(), 1 + earlier);
    QCOMPARE(read.json[0].value("device").toString(), QStringLiteral("receiver"));
    QCOMPARE(read.json[0].value("result").toString(), QStringLiteral("updated"));
    if (earlier) {
        QCOMPARE(read.json[1].value("device").toString(), QStringLiteral("headset"));
    }
}

QTEST_GUILESS_MAIN(TestJournalCommands)
#include "tst_journalcommands.moc"
