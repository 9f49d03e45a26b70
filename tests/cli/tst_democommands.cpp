/*
 * Runs the program as child processes against a state file that describes simulated devices, then
 * checks exit codes, output and the state left behind. A test writes its state with scenario() and
 * device(), runs the program through CommandProcess, and reads the devices back with machine().
 * Tests that need a process still at work start it themselves, read its output until a given text
 * appears, and only then send a signal or start a second process. Output read while waiting is
 * gone from what CommandProcess::collect() returns later, so a test that needs the whole output
 * has to join the two parts.
 */
#include "CommandProcess.h"
#include "base/NativeNames.h"
#include "hiddfu/DfuImage.h"
#include "io/KnownDevices.h"
#include "tests/support/TestTime.h"

#include <QJsonArray>
#include <QLocalServer>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The commands over the demonstration program's simulated devices, run as processes without a
// display: what `list` tells, how `update` and `repair` end and with which code, the question
// that only a terminal gets, one process at a time, and Ctrl-C.
class TestDemoCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listJson_data();
    void listJson();
    void listTable();
    void update_data();
    void update();
    void pickBySerial_data();
    void pickBySerial();
    void updateFromFile_data();
    void updateFromFile();
    void fileNamedInBytes();
    void systemRule_data();
    void systemRule();
    void refusedPaths_data();
    void refusedPaths();
    void repair_data();
    void repair();
    void noTerminalNoYes_data();
    void noTerminalNoYes();
    void busy();
    void stateTakesTurns();
    void busyWhileTheWindowIsOpen();
    void interrupt_data();
    void interrupt();
    void hangUp_data();
    void hangUp();
    void readerGoesAway_data();
    void readerGoesAway();
    void interruptAtTheQuestion_data();
    void interruptAtTheQuestion();
    void squattedRuntimeFolder_data();
    void squattedRuntimeFolder();
};

namespace {

using Result = CommandProcess::Result;

// Short waits and a fast link: the runs take a moment, not the minutes real devices take.
QByteArray scenario(const QStringList& devices, int deviceWaitMs = 3000)
{
    // The device list goes in with the last arg() call, so a percent sign inside a device's text
    // is not taken for a place marker. With one device the result reads { "deviceWaitMs": 3000,
    // "devices": [ { ... } ] }.
    return QStringLiteral("{ \"deviceWaitMs\": %1, \"devices\": [ %2 ] }")
        .arg(deviceWaitMs)
        .arg(devices.join(QStringLiteral(", ")))
        .toUtf8();
}

// Builds the JSON object of one device. The text in more is pasted in as it stands, so it must be
// complete fields with their quotes, without a leading comma. The two timing defaults are added
// only where more does not name that field, which keeps a key from appearing twice: with
// "modeSwitchDelayMs": 10000 in more, the object gets linkIntervalUs 0 from here but not the delay
// of 50.
QString device(const QString& kind, const QString& serial, const QString& firmware,
               const QString& more = QString())
{
    QString fields = QStringLiteral("\"kind\": \"%1\", \"serial\": \"%2\", \"firmware\": \"%3\"")
                         .arg(kind, serial, firmware);
    if (!more.contains(QLatin1String("linkIntervalUs"))) {
        fields += QStringLiteral(", \"linkIntervalUs\": 0");
    }
    if (!more.contains(QLatin1String("modeSwitchDelayMs"))) {
        fields += QStringLiteral(", \"modeSwitchDelayMs\": 50");
    }
    if (!more.isEmpty()) {
        fields += QStringLiteral(", ") + more;
    }
    return QStringLiteral("{ %1 }").arg(fields);
}

// Both ready-made devices run 1.40, below the 1.41 that the rows expect as available, so an update
// is offered for either. They are built with device(), so they carry its short timings too.
const QString kReceiver = device(QStringLiteral("receiver"), QStringLiteral("RX-1"),
                                 QStringLiteral("1.40"));
const QString kHeadset = device(QStringLiteral("headset"), QStringLiteral("HS-1"),
                                QStringLiteral("1.40"));

// The text shown when a check fails. The two streams go in with a single arg() call, which fills
// both markers at once: a "%3" printed by the program on standard output would not be replaced by
// the error text.
QString describe(const Result& r)
{
    return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3")
        .arg(r.exitCode)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

// The name by which the busy messages are expected to call the user: the account name of the
// effective user, or the bare number where the password database has no entry, as can happen in a
// container.
QString thisUser()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

// The state the simulated machine was left in: "kind mode firmware [unplugged]" per device.
QStringList machine(const CommandProcess& fixture)
{
    // The entries keep the order of the state file, so expected lists must follow the order in
    // which the devices were written. Firmware has three parts here, "1.41.0", where the list
    // command prints "1.41". An entry without a "plugged" field counts as unplugged, because
    // toBool() of a missing value is false.
    QStringList devices;
    for (const QJsonValue& v : fixture.readState().value(QStringLiteral("devices")).toArray()) {
        const QJsonObject o = v.toObject();
        devices << QStringLiteral("%1 %2 %3%4")
                       .arg(o.value(QStringLiteral("kind")).toString(),
                            o.value(QStringLiteral("mode")).toString(),
                            o.value(QStringLiteral("firmware")).toString(),
                            o.value(QStringLiteral("plugged")).toBool()
                                ? QString()
                                : QStringLiteral(" unplugged"));
    }
    return devices;
}

// Writes a firmware file into dir and returns its path. The caller owns the folder and has to keep
// it until the program has read the file, as QTemporaryDir removes its contents when it is
// destroyed. The QFile is closed on return, so the data has left its buffer before a process is
// started on it.
QString writeImage(const QTemporaryDir& dir, const QString& name, quint16 product, quint16 bcd,
                   bool damage = false)
{
    std::vector<std::uint8_t> payload(20000);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // A repeating pattern cut to one byte: 3, 10, 17 and so on up to 255 at index 36, then 262
        // - 256 = 6 at index 37. The contents are the same in each run.
        payload[i] = std::uint8_t(i * 7 + 3);
    }
    // Mind the order: build() takes the version before the product, while writeImage() takes the
    // product first. Both are 16-bit numbers, so the compiler accepts them swapped.
    std::vector<std::uint8_t> file = HidDfu::DfuImage::build(payload, bcd, product,
                                                             PELLORA_VENDOR_ID);
    if (damage) {
        // Inverting the byte after the file is built means that nothing in the file was computed
        // over the new value. The exclusive or with 0xFF changes the byte whatever it held.
        file[100] ^= 0xFF;
    }
    QFile out(dir.filePath(name));
    out.open(QIODevice::WriteOnly);
    out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    return out.fileName();
}

} // namespace

void TestDemoCommands::initTestCase()
{
    // The program's arguments are handed over as the bytes of their names, as the program reads
    // them.
    NativeNames::install();
}

void TestDemoCommands::listJson_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QStringList>("expected"); // kind mode serial firmware access available offered

    // An expected entry reads in the order given above: "receiver normal RX-1 1.40 ok 1.41 true"
    // is a receiver in normal mode, running 1.40, readable, with 1.41 available and offered.
    QTest::newRow("both at 1.40") << scenario({kReceiver, kHeadset})
                                  << QStringList{"receiver normal RX-1 1.40 ok 1.41 true",
                                                 "headset normal HS-1 1.40 ok 1.41 true"};
    QTest::newRow("up to date") << scenario(
        {device("receiver", "RX-1", "1.41"), device("headset", "HS-1", "1.41")})
                                << QStringList{"receiver normal RX-1 1.41 ok 1.41 false",
                                               "headset normal HS-1 1.41 ok 1.41 false"};
    // An unplugged device stays in the state file but is not listed. The command still succeeds
    // with an empty array.
    QTest::newRow("none plugged in")
        << scenario({device("receiver", "RX-1", "1.40", "\"plugged\": false")}) << QStringList{};
    // Both are read, and each one can be picked by its serial number...
    QTest::newRow("two receivers") << scenario(
        {kReceiver, device("receiver", "RX-2", "1.38"), device("receiver", "RX-3", "1.41")})
                                   << QStringList{"receiver normal RX-1 1.40 ok 1.41 true",
                                                  "receiver normal RX-2 1.38 ok 1.41 true",
                                                  "receiver normal RX-3 1.41 ok 1.41 false"};
    // ...but not two that carry one serial number.
    QTest::newRow("two receivers, one serial number")
        << scenario({kReceiver, device("receiver", "RX-1", "1.38"), kHeadset})
        << QStringList{"receiver normal RX-1 1.40 ok 1.41 false",
                       "receiver normal RX-1 1.38 ok 1.41 false",
                       "headset normal HS-1 1.40 ok 1.41 true"};
    // A device that could not be read has a null firmware and gets no offer, yet the available
    // version is still told. The access field keeps the two causes apart.
    QTest::newRow("no access, no answer")
        << scenario({device("receiver", "RX-1", "1.40", "\"access\": \"denied\""),
                     device("headset", "HS-1", "1.40", "\"access\": \"no-answer\"")})
        << QStringList{"receiver normal RX-1 null no-access 1.41 false",
                       "headset normal HS-1 null no-answer 1.41 false"};
    // Firmware is null here as well, but access is "ok" and the update is offered: a device
    // waiting in update mode can be updated without its running version being known.
    QTest::newRow("update mode") << scenario(
        {device("receiver", "RX-1", "1.40", "\"mode\": \"update\""), kHeadset})
                                 << QStringList{"receiver update RX-1 null ok 1.41 true",
                                                "headset normal HS-1 1.40 ok 1.41 true"};
}

void TestDemoCommands::listJson()
{
    QFETCH(QByteArray, state);
    QFETCH(QStringList, expected);

    CommandProcess fixture;
    fixture.writeState(state);
    const Result r = fixture.run({"list", "--json"});
    QVERIFY2(!r.crashed && r.exitCode == 0, qPrintable(describe(r)));
    QVERIFY2(r.err.isEmpty(), qPrintable(describe(r)));
    // Besides the count of objects, this guards the use of last() below, which needs an object to
    // return.
    QCOMPARE(r.json.size(), 1); // one object, one line
    QStringList devices;
    for (const QJsonValue& v : r.last().value(QStringLiteral("devices")).toArray()) {
        const QJsonObject o = v.toObject();
        // Null is turned into the word "null" by hand, because toString() of a null value gives an
        // empty string and would hide the difference between an unknown version and an empty one.
        const QJsonValue firmware = o.value(QStringLiteral("firmware"));
        devices << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(o.value(QStringLiteral("kind")).toString(),
                            o.value(QStringLiteral("mode")).toString(),
                            o.value(QStringLiteral("serial")).toString(),
                            firmware.isNull() ? QStringLiteral("null") : firmware.toString(),
                            o.value(QStringLiteral("access")).toString(),
                            o.value(QStringLiteral("available")).toString(),
                            o.value(QStringLiteral("updateOffered")).toBool()
                                ? QStringLiteral("true")
                                : QStringLiteral("false"));
    }
    QCOMPARE(devices, expected);
}

void TestDemoCommands::listTable()
{
    CommandProcess fixture;
    fixture.writeState(scenario({kReceiver, device("headset", "HS-1", "1.41")}));
    const Result r = fixture.run({"list"});
    QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), qPrintable(describe(r)));
    // The newline at the end of the output would give an empty last part. Skipping empty parts
    // leaves three lines: the heading and the two devices.
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(
                 QLatin1String("DEVICE    MODE    SERIAL NUMBER  FIRMWARE  AVAILABLE  UPDATE")),
             qPrintable(lines[0]));
    // simplified() folds each run of blanks into one, so these two checks cover the words alone.
    // The widths are covered by the position checks further down.
    QCOMPARE(lines[1].simplified(), QStringLiteral("receiver normal RX-1 1.40 1.41 offered"));
    QCOMPARE(lines[2].simplified(), QStringLiteral("headset normal HS-1 1.41 1.41 -"));
    // Aligned: every column starts where its heading does.
    QCOMPARE(lines[1].indexOf(QLatin1String("1.40")), lines[0].indexOf(QLatin1String("FIRMWARE")));
    // In the heading, SERIAL starts at position 18 and FIRMWARE at 33, counted from 0. A device
    // row has to put its own values at the same positions, however short the words before them
    // are.
    QCOMPARE(lines[2].indexOf(QLatin1String("HS-1")), lines[0].indexOf(QLatin1String("SERIAL")));
}

void TestDemoCommands::update_data()
{
    // The statuses column is the full sequence of status events joined by blanks, and an empty one
    // means the operation was never begun. The result word is needed beside the exit code because
    // several results share a code: "no-device" and "several-devices" both end with 2,
    // "no-access", "no-answer" and "failed" with 4.
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("receiver") << scenario({kReceiver, kHeadset}) << "receiver" << 0 << "updated"
                              << "Started Updating Rebooting Finished"
                              << QStringList{"receiver normal 1.41.0", "headset normal 1.40.0"};
    QTest::newRow("headset") << scenario({kReceiver, kHeadset}) << "headset" << 0 << "updated"
                             << "Started Updating Rebooting Finished"
                             << QStringList{"receiver normal 1.40.0", "headset normal 1.41.0"};
    // The device starts where an interrupted update would leave it. The run reports the same four
    // statuses as one from normal mode and ends with the device back in normal mode.
    QTest::newRow("in update mode")
        << scenario({device("receiver", "RX-1", "1.40", "\"mode\": \"update\"")}) << "receiver" << 0
        << "updated"
        << "Started Updating Rebooting Finished" << QStringList{"receiver normal 1.41.0"};
    // Nothing to do counts as success: exit code 0, no status event, and the device as it was.
    QTest::newRow("up to date") << scenario({device("headset", "HS-1", "1.41")}) << "headset" << 0
                                << "up-to-date"
                                << "" << QStringList{"headset normal 1.41.0"};
    QTest::newRow("none") << scenario({kHeadset}) << "receiver" << 2 << "no-device"
                          << "" << QStringList{"headset normal 1.40.0"};
    QTest::newRow("two receivers")
        << scenario({kReceiver, device("receiver", "RX-2", "1.38")}) << "receiver" << 2
        << "several-devices"
        << "" << QStringList{"receiver normal 1.40.0", "receiver normal 1.38.0"};
    QTest::newRow("no access") << scenario(
        {device("receiver", "RX-1", "1.40", "\"access\": \"denied\"")})
                               << "receiver" << 4 << "no-access"
                               << "" << QStringList{"receiver normal 1.40.0"};
    QTest::newRow("no answer") << scenario(
        {device("headset", "HS-1", "1.40", "\"access\": \"no-answer\"")})
                               << "headset" << 4 << "no-answer"
                               << "" << QStringList{"headset normal 1.40.0"};
    // The transfer breaks off at 60 percent, after the switch of mode. The headset therefore stays
    // in update mode with its old version, and Rebooting is never reported.
    QTest::newRow("transfer error")
        << scenario({device("headset", "HS-1", "1.40", "\"update\": {\"errorAtPercent\": 60}")})
        << "headset" << 4 << "failed"
        << "Started Updating Failed" << QStringList{"headset update 1.40.0"};
    // The transfer completes and the restart is reported, but the device does not return. The
    // state shows it unplugged, still in update mode and with the old version.
    QTest::newRow("does not come back")
        << scenario({device("receiver", "RX-1", "1.40", "\"update\": {\"staysAway\": true}")})
        << "receiver" << 5 << "timeout"
        << "Started Updating Rebooting Timeout" << QStringList{"receiver update 1.40.0 unplugged"};
    // The switch takes 10000 ms while scenario() lets the program wait 3000 ms for a device, so
    // the wait ends first. Updating is missing from the statuses, as no transfer began.
    QTest::newRow("never in update mode")
        << scenario({device("receiver", "RX-1", "1.40", "\"modeSwitchDelayMs\": 10000")})
        << "receiver" << 5 << "timeout"
        << "Started Timeout" << QStringList{"receiver update 1.40.0 unplugged"};
}

void TestDemoCommands::update()
{
    QFETCH(QByteArray, state);
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    QFETCH(QString, statuses);
    QFETCH(QStringList, after);

    CommandProcess fixture;
    fixture.writeState(state);
    const Result r = fixture.run({"update", kind, "--yes", "--json"});
    QVERIFY2(!r.crashed && r.exitCode == exitCode, qPrintable(describe(r)));
    // Comparing the joined text checks the order and the number of the events, not just that they
    // occurred.
    QCOMPARE(r.statuses().join(' '), statuses);
    const QJsonObject last = r.last();
    QCOMPARE(last.value(QStringLiteral("event")).toString(), QStringLiteral("result"));
    QCOMPARE(last.value(QStringLiteral("result")).toString(), result);
    // The exit code is told twice, by the process and inside the result object. A script may read
    // either one, so the two have to agree.
    QCOMPARE(last.value(QStringLiteral("exitCode")).toInt(), exitCode);
    QCOMPARE(last.value(QStringLiteral("device")).toString(), kind);
    if (result == QLatin1String("updated")) {
        QCOMPARE(last.value(QStringLiteral("version")).toString(), QStringLiteral("1.41"));
        // Progress came as it went, in order.
        int progress = 0;
        // Starting from 0 with a strict comparison, the first progress event has to show at least
        // 1 percent, and a repeated value such as 40, 40 fails just as a falling one does.
        int lastPercent = 0;
        for (const QJsonObject& o : r.json) {
            if (o.value(QStringLiteral("event")).toString() == QLatin1String("progress")) {
                ++progress;
                QVERIFY(o.value(QStringLiteral("percent")).toInt() > lastPercent);
                lastPercent = o.value(QStringLiteral("percent")).toInt();
            }
        }
        QVERIFY(progress > 0);
        // The last progress event must be the full 100, so a transfer that reports success after
        // stopping at 99 would fail here.
        QCOMPARE(lastPercent, 100);
    }
    if (exitCode != 0) {
        // The message on standard error is the one the result carries.
        QVERIFY2(r.err.contains(last.value(QStringLiteral("message")).toString().toUtf8()),
                 qPrintable(describe(r)));
    }
    // Read after the process has ended, so this is what the run left in the state file and not
    // something it merely claimed in its output.
    QCOMPARE(machine(fixture), after);
}

// Among several devices of a kind, --serial names the one to update or re-pair, and only that one
// changes; a number that no device or two devices carry is refused before anything is sent.
void TestDemoCommands::pickBySerial_data()
{
    // The arguments leave out --yes and --json, which pickBySerial() appends. They have to end
    // with the serial number, because the check of the error text takes the last argument as the
    // number the message must name.
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("after");

    const QString second = device("receiver", "RX-2", "1.38");
    QTest::newRow("update the second receiver")
        << scenario({kReceiver, second, kHeadset})
        << QStringList{"update", "receiver", "--serial", "RX-2"} << 0 << "updated"
        << QStringList{"receiver normal 1.40.0", "receiver normal 1.41.0", "headset normal 1.40.0"};
    QTest::newRow("update the first receiver")
        << scenario({kReceiver, second}) << QStringList{"update", "receiver", "--serial", "RX-1"}
        << 0 << "updated" << QStringList{"receiver normal 1.41.0", "receiver normal 1.38.0"};
    QTest::newRow("update one in update mode")
        << scenario({kReceiver, device("receiver", "RX-2", "1.38", "\"mode\": \"update\"")})
        << QStringList{"update", "receiver", "--serial", "RX-2"} << 0 << "updated"
        << QStringList{"receiver normal 1.40.0", "receiver normal 1.41.0"};
    QTest::newRow("up to date") << scenario({kReceiver, device("receiver", "RX-3", "1.41")})
                                << QStringList{"update", "receiver", "--serial", "RX-3"} << 0
                                << "up-to-date"
                                << QStringList{"receiver normal 1.40.0", "receiver normal 1.41.0"};
    QTest::newRow("no such serial number")
        << scenario({kReceiver, second}) << QStringList{"update", "receiver", "--serial", "RX-9"}
        << 2 << "no-device" << QStringList{"receiver normal 1.40.0", "receiver normal 1.38.0"};
    // The number exists, but on the headset. The search covers only devices of the kind asked for,
    // so the result is "no-device" and neither device changes.
    QTest::newRow("the headset's serial number")
        << scenario({kReceiver, kHeadset}) << QStringList{"update", "receiver", "--serial", "HS-1"}
        << 2 << "no-device" << QStringList{"receiver normal 1.40.0", "headset normal 1.40.0"};
    // Here the number does not settle the choice. The exit code is the 2 of an unknown number, and
    // the result word tells the two cases apart.
    QTest::newRow("one serial number, two receivers")
        << scenario({kReceiver, device("receiver", "RX-1", "1.38")})
        << QStringList{"update", "receiver", "--serial", "RX-1"} << 2 << "several-devices"
        << QStringList{"receiver normal 1.40.0", "receiver normal 1.38.0"};
    // The first receiver could be updated, but the one named cannot be opened. The command reports
    // that and does not fall back to the other.
    QTest::newRow("no access") << scenario(
        {kReceiver, device("receiver", "RX-2", "1.38", "\"access\": \"denied\"")})
                               << QStringList{"update", "receiver", "--serial", "RX-2"} << 4
                               << "no-access"
                               << QStringList{"receiver normal 1.40.0", "receiver normal 1.38.0"};
    // The first receiver would find no headset: the pairing succeeds only on the one named.
    QTest::newRow("repair the second receiver")
        << scenario({device("receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"failed\"}"),
                     device("receiver", "RX-2", "1.41",
                            "\"pairing\": {\"outcome\": \"paired\", \"after\": 2}")})
        << QStringList{"repair", "--serial", "RX-2"} << 0 << "paired"
        << QStringList{"receiver normal 1.41.0", "receiver normal 1.41.0"};
    // The same two receivers as in the row before, now with the one that finds no headset named.
    // Together the rows show that the number decides the outcome and not the order of the devices.
    QTest::newRow("repair the first receiver")
        << scenario({device("receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"failed\"}"),
                     device("receiver", "RX-2", "1.41",
                            "\"pairing\": {\"outcome\": \"paired\", \"after\": 2}")})
        << QStringList{"repair", "--serial", "RX-1"} << 4 << "not-paired"
        << QStringList{"receiver normal 1.41.0", "receiver normal 1.41.0"};
    QTest::newRow("repair, no such serial number")
        << scenario({kReceiver, second}) << QStringList{"repair", "--serial", "RX-9"} << 2
        << "no-device" << QStringList{"receiver normal 1.40.0", "receiver normal 1.38.0"};
}

void TestDemoCommands::pickBySerial()
{
    QFETCH(QByteArray, state);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    QFETCH(QStringList, after);

    CommandProcess fixture;
    fixture.writeState(state);
    const Result r = fixture.run(arguments + QStringList{"--yes", "--json"});
    QVERIFY2(!r.crashed && r.exitCode == exitCode, qPrintable(describe(r)));
    QCOMPARE(r.last().value(QStringLiteral("result")).toString(), result);
    if (result == QLatin1String("updated")) {
        QCOMPARE(r.last().value(QStringLiteral("version")).toString(), QStringLiteral("1.41"));
    }
    // Exit code 2 means no single device was found. No status event may appear then, and the
    // message has to repeat the number that was typed.
    if (exitCode == 2) {
        QVERIFY2(r.statuses().isEmpty(), qPrintable(describe(r)));
        QVERIFY2(r.err.contains(arguments.last().toUtf8()), qPrintable(describe(r)));
    }
    QCOMPARE(machine(fixture), after);
}

void TestDemoCommands::updateFromFile_data()
{
    // The message column has two uses: for exit code 0 it is the first line of standard output,
    // otherwise a part of the error text. The version is written as in the file name, and
    // updateFromFile() turns it into the number stored in the image.
    QTest::addColumn<quint16>("product");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");

    const quint16 headset = knownInterface(DeviceKind::HeadsetDfu).id.productId();
    const quint16 receiver = knownInterface(DeviceKind::ReceiverDfu).id.productId();
    // One arg() call fills the three markers: %1, used twice, is the version, %2 the product the
    // file is for, and %3 how it compares with the installed 1.40. For 1.42 the line begins with
    // Headset_T1.42.0.dfu (firmware 1.42 for the headset).
    const QString facts = QStringLiteral(
        "Pellora installs Headset_T%1.0.dfu (firmware %1 for %2) on the "
        "headset, which runs firmware 1.40: %3.");
    QTest::newRow("newer") << headset << "1.42" << false << 0
                           << facts.arg("1.42", "the headset", "an update")
                           << "headset normal 1.42.0";
    // Unlike the built-in image, which is skipped with "up-to-date" when the versions match, a
    // picked file is installed even if it is the same version or an older one. The only difference
    // is the word in the announcement.
    QTest::newRow("the same") << headset << "1.40" << false << 0
                              << facts.arg("1.40", "the headset", "a reinstall")
                              << "headset normal 1.40.0";
    QTest::newRow("older") << headset << "1.39" << false << 0
                           << facts.arg("1.39", "the headset", "a downgrade")
                           << "headset normal 1.39.0";
    // The product number 0xFFFF in the file fits either device, and the announcement says so in
    // place of naming the headset.
    QTest::newRow("for any product")
        << quint16(0xFFFF) << "1.42" << false << 0
        << facts.arg("1.42", "either device", "an update") << "headset normal 1.42.0";
    // The image is intact and newer, but carries the receiver's product number. It is refused with
    // exit code 3 and the headset keeps 1.40.
    QTest::newRow("for the receiver")
        << receiver << "1.42" << false << 3 << "not firmware for your headset"
        << "headset normal 1.40.0";
    QTest::newRow("damaged") << headset << "1.42" << true << 3 << "damaged"
                             << "headset normal 1.40.0";
}

void TestDemoCommands::updateFromFile()
{
    QFETCH(quint16, product);
    QFETCH(QString, version);
    QFETCH(bool, damaged);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, after);

    CommandProcess fixture;
    fixture.writeState(scenario({kHeadset}));
    // Declared in the test body so that the folder, and the image in it, last until the program
    // has finished with them.
    QTemporaryDir files;
    // "1.42" is bcdDevice 0x0142.
    const quint16 bcd = QString(version).remove(QLatin1Char('.')).toUShort(nullptr, 16);
    // The file is named for the headset in each row, even in the one whose image is for the
    // receiver. That refusal therefore has to come from the product number inside the file and not
    // from its name.
    const QString image = writeImage(files, QStringLiteral("Headset_T%1.0.dfu").arg(version),
                                     product, bcd, damaged);
    const Result r = fixture.run({"update", "headset", "--file", image, "--yes"});
    QVERIFY2(!r.crashed && r.exitCode == exitCode, qPrintable(describe(r)));
    if (exitCode == 0) {
        // The facts come before anything is sent.
        QVERIFY2(r.out.startsWith(message.toUtf8() + '\n'), qPrintable(describe(r)));
        QVERIFY2(
            r.out.contains(
                QStringLiteral("Finished: the headset runs firmware %1.").arg(version).toUtf8()),
            qPrintable(describe(r)));
    } else {
        QVERIFY2(r.err.contains(message.toUtf8()), qPrintable(describe(r)));
        // Refused before the mode switch: the headset never left normal mode.
        QVERIFY2(!r.out.contains("Started"), qPrintable(describe(r)));
    }
    QCOMPARE(machine(fixture), QStringList{after});
}

// The system's rule is the window's: on Windows before build 9200 the receiver is offered no update
// in the list, and neither its built-in image nor a picked file is installed; the headset, which
// has no such limit, is updated there.
void TestDemoCommands::systemRule_data()
{
    // The build is the third part of the kernel version: 7601 lies below the limit, while 9200 is
    // the limit itself and must already be allowed. The offered column is checked against the list
    // command, so what is offered and what update accepts cannot drift apart unnoticed.
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("offered"); // what list --json says of that kind
    QTest::addColumn<QStringList>("after");

    const QStringList untouched{"receiver normal 1.40.0", "headset normal 1.40.0"};
    QTest::newRow("receiver, build 7601")
        << "6.1.7601"
        << "receiver" << false << 4 << "not-supported" << false << untouched;
    QTest::newRow("receiver from a file, build 7601")
        << "6.1.7601"
        << "receiver" << true << 4 << "not-supported" << false << untouched;
    QTest::newRow("receiver, build 9200")
        << "6.2.9200"
        << "receiver" << false << 0 << "updated" << true
        << QStringList{"receiver normal 1.41.0", "headset normal 1.40.0"};
    QTest::newRow("headset, build 7601")
        << "6.1.7601"
        << "headset" << false << 0 << "updated" << true
        << QStringList{"receiver normal 1.40.0", "headset normal 1.41.0"};
}

void TestDemoCommands::systemRule()
{
    QFETCH(QString, kernel);
    QFETCH(QString, kind);
    QFETCH(bool, fromFile);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    QFETCH(bool, offered);
    QFETCH(QStringList, after);

    CommandProcess fixture;
    // Written out here because scenario() has no place for the "system" object. That object makes
    // the program judge by the Windows version given in the state and not by the machine the test
    // runs on.
    fixture.writeState(QStringLiteral("{ \"deviceWaitMs\": 3000, \"system\": { \"osType\": "
                                      "\"windows\", \"kernelVersion\": \"%1\", \"platform\": "
                                      "\"windows\" }, \"devices\": [ %2, %3 ] }")
                           .arg(kernel, kReceiver, kHeadset)
                           .toUtf8());
    const Result list = fixture.run({"list", "--json"});
    QVERIFY2(!list.crashed && list.exitCode == 0, qPrintable(describe(list)));
    // Without this flag the loop would pass when the device is missing from the list, since the
    // comparison inside it would then never run.
    bool listed = false;
    for (const QJsonValue& v : list.last().value(QStringLiteral("devices")).toArray()) {
        if (v.toObject().value(QStringLiteral("kind")).toString() == kind) {
            listed = true;
            QCOMPARE(v.toObject().value(QStringLiteral("updateOffered")).toBool(), offered);
        }
    }
    QVERIFY2(listed, qPrintable(describe(list)));

    QStringList arguments{"update", kind, "--yes", "--json"};
    QTemporaryDir files;
    // The image is a sound one, newer than the installed version and for the right product, so the
    // system rule is the only ground left for refusing it.
    if (fromFile) {
        arguments << QStringLiteral("--file")
                  << writeImage(files, QStringLiteral("Receiver_T1.42.0.dfu"),
                                knownInterface(DeviceKind::ReceiverDfu).id.productId(), 0x0142);
    }
    const Result r = fixture.run(arguments);
    QVERIFY2(!r.crashed && r.exitCode == exitCode, qPrintable(describe(r)));
    QCOMPARE(r.last().value(QStringLiteral("result")).toString(), result);
    if (exitCode != 0) {
        // In these rows a nonzero exit code stands for the Windows limit alone, so the one text
        // fits them both.
        QVERIFY2(r.err.contains("needs Windows build 9200 or later"), qPrintable(describe(r)));
    }
    QCOMPARE(machine(fixture), after);
}

// A name that is not UTF-8 still names its file: installed, with its bytes shown as escapes on the
// terminal and as U+FFFD in the journal.
void TestDemoCommands::fileNamedInBytes()
{
    CommandProcess fixture;
    fixture.writeState(scenario({kHeadset}));
    QTemporaryDir files;
    // writeImage() takes the name as text, so the file is first made under a plain name.
    // std::rename() then gives it the final name as raw bytes.
    const QString written = writeImage(files, QStringLiteral("picked.dfu"),
                                       knownInterface(DeviceKind::HeadsetDfu).id.productId(),
                                       0x0142);
    // The bytes 0xFF and 0xFE never occur in UTF-8. The underscore after them matters to the
    // compiler too: a hex escape takes in as many hex digits as follow it, so a digit or a letter
    // from a to f there would become part of the escape.
    const QByteArray name = QFile::encodeName(files.path()) + "/Hs_\xff\xfe_T1.42.0.dfu";
    QCOMPARE(std::rename(QFile::encodeName(written).constData(), name.constData()), 0);
    // Handed to the process as these very bytes.
    const Result r = fixture.run({"update", "headset", "--file", QFile::decodeName(name), "--yes"});
    QVERIFY2(!r.crashed && r.exitCode == 0, qPrintable(describe(r)));
    // The doubled backslashes stand for a real backslash in the output: each of the two bytes is
    // printed as four characters, such as \xff.
    QVERIFY2(r.out.startsWith("Pellora installs Hs_\\xff\\xfe_T1.42.0.dfu (firmware 1.42 for the "
                              "headset)"),
             qPrintable(describe(r)));
    QCOMPARE(machine(fixture), QStringList{"headset normal 1.42.0"});

    // Run in the same fixture, so that it reads the journal the update has just written.
    const Result history = fixture.run({"history", "--json"});
    QVERIFY2(!history.crashed && history.exitCode == 0, qPrintable(describe(history)));
    // The bytes EF BF BD are the UTF-8 form of U+FFFD. The sequence appears twice, once for each
    // byte that could not be decoded.
    QVERIFY2(history.out.contains("\"image\":\"Hs_\xef\xbf\xbd\xef\xbf\xbd_T1.42.0.dfu\""),
             qPrintable(describe(history)));
}

void TestDemoCommands::refusedPaths_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe"; // would block a reader for good
}

void TestDemoCommands::refusedPaths()
{
    QFETCH(QString, what);

    QTemporaryDir files;
    // The name looks like that of a proper 1.42 image, so it gives no reason for refusal. In the
    // "missing" row nothing is created under it.
    QString path = files.filePath(QStringLiteral("x_T1.42.0.dfu"));
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (what == QLatin1String("pipe")) {
        // Opening a named pipe for reading normally waits until something opens it for writing,
        // which never happens here. The program has to notice what the path is before it starts to
        // read.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    CommandProcess fixture;
    fixture.writeState(scenario({kHeadset}));
    const Result r = fixture.run({"update", "headset", "--file", path, "--yes", "--json"},
                                 QString(), 20000);
    QVERIFY2(!r.crashed && r.exitCode == 3, qPrintable(describe(r)));
    QCOMPARE(r.last().value(QStringLiteral("result")).toString(), QStringLiteral("file-refused"));
    // Refused before the operation began: no status event was sent, and the headset is still in
    // normal mode.
    QVERIFY(r.statuses().isEmpty());
    QCOMPARE(machine(fixture), QStringList{"headset normal 1.40.0"});
}

void TestDemoCommands::repair_data()
{
    // The result word carries the detail, as exit code 4 covers "not-paired", "failed",
    // "update-mode" and "no-access". The last status does not settle it either: a pairing that
    // finds no headset and one that runs out of time both end with Failed, but with codes 4 and 5.
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("statuses");

    QTest::newRow("paired") << scenario({device(
        "receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"paired\", \"after\": 2}")})
                            << 0 << "paired"
                            << "Started Repairing Finished";
    QTest::newRow("no headset found")
        << scenario({device("receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"failed\"}")})
        << 4 << "not-paired"
        << "Started Repairing Failed";
    // A pairing that never ends meets the re-pair's time limit (shortened here to 1.2 s).
    QTest::newRow("time limit")
        << QStringLiteral("{ \"repairTimeLimitMs\": 1200, \"devices\": [ %1 ] }")
               .arg(device("receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"forever\"}"))
               .toUtf8()
        << 5 << "timeout"
        << "Started Repairing Failed";
    // This receiver goes silent during the pairing itself, so Repairing is reported first and the
    // status ends as IOError. That differs from "no access" below, where nothing is started.
    QTest::newRow("no answer") << scenario(
        {device("receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"no-answer\"}")})
                               << 4 << "failed"
                               << "Started Repairing IOError";
    // A receiver left in update mode cannot be paired. The command says so through its own result
    // word and reports no status.
    QTest::newRow("in update mode")
        << scenario({device("receiver", "RX-1", "1.41", "\"mode\": \"update\"")}) << 4
        << "update-mode"
        << "";
    QTest::newRow("no access") << scenario(
        {device("receiver", "RX-1", "1.41", "\"access\": \"denied\"")})
                               << 4 << "no-access"
                               << "";
    QTest::newRow("no receiver") << scenario({kHeadset}) << 2 << "no-device"
                                 << "";
}

void TestDemoCommands::repair()
{
    QFETCH(QByteArray, state);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    QFETCH(QString, statuses);

    CommandProcess fixture;
    fixture.writeState(state);
    const Result r = fixture.run({"repair", "--yes", "--json"});
    QVERIFY2(!r.crashed && r.exitCode == exitCode, qPrintable(describe(r)));
    QCOMPARE(r.statuses().join(' '), statuses);
    QCOMPARE(r.last().value(QStringLiteral("result")).toString(), result);
    // The result object names the command it belongs to, so a reader of the JSON can tell a
    // re-pair from an update.
    QCOMPARE(r.last().value(QStringLiteral("command")).toString(), QStringLiteral("repair"));
}

void TestDemoCommands::noTerminalNoYes_data()
{
    // Without --yes the program wants an answer, and with no terminal there is nobody to ask. It
    // must then give up with exit code 1 and mention --yes, whether or not --json is set.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("update") << QStringList{"update", "receiver"};
    QTest::newRow("update --json") << QStringList{"update", "headset", "--json"};
    QTest::newRow("repair") << QStringList{"repair"};
}

void TestDemoCommands::noTerminalNoYes()
{
    QFETCH(QStringList, arguments);

    CommandProcess fixture;
    fixture.writeState(scenario({kReceiver, kHeadset}));
    const Result r = fixture.run(arguments);
    QVERIFY2(!r.crashed && r.exitCode == 1, qPrintable(describe(r)));
    QVERIFY2(r.err.contains("--yes"), qPrintable(describe(r)));
    QVERIFY2(!r.out.contains("Started"), qPrintable(describe(r)));
    // The extra parentheses are needed: QCOMPARE is a macro, and the preprocessor would split its
    // arguments at the comma inside the braces. Lists with a single entry do without them.
    QCOMPARE(machine(fixture), (QStringList{"receiver normal 1.40.0", "headset normal 1.40.0"}));
}

// One process drives the devices: while a re-pair runs, a command and a window are refused with
// the busy code, and --close stops the re-pair as Ctrl-C would.
void TestDemoCommands::busy()
{
    CommandProcess fixture;
    fixture.writeState(scenario(
        {device("receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"forever\"}"), kHeadset}));
    // Left running while the other processes are started. The pairing is set never to end, so only
    // --close further down can finish it.
    QProcess running;
    fixture.start(running, {"repair", "--yes", "--json"});
    QByteArray out;
    // Output is added up over the repeated tries, so a text cut in two by separate reads is still
    // found. Seeing "Repairing" shows that the command has reached the devices and holds them.
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains("\"Repairing\""),
                             TestTime::scaled(30000));

    // A list still answers, and asks the devices nothing while another Pellora drives them.
    const QString holder = QStringLiteral("the command of user %1 (process %2)")
                               .arg(thisUser())
                               .arg(running.processId());
    const Result list = fixture.run({"list", "--json"});
    QVERIFY2(list.exitCode == 0, qPrintable(describe(list)));
    // The list names who is in the way, by user and process number, and still succeeds. The same
    // text has to appear in the refusal of the update below.
    QCOMPARE(list.last().value(QStringLiteral("busy")).toString(), holder);
    const QJsonArray listed = list.last().value(QStringLiteral("devices")).toArray();
    QCOMPARE(listed.size(), 2);
    for (const QJsonValue& v : listed) {
        QCOMPARE(v.toObject().value(QStringLiteral("access")).toString(), QStringLiteral("busy"));
        QVERIFY(v.toObject().value(QStringLiteral("firmware")).isNull());
        QVERIFY(!v.toObject().value(QStringLiteral("updateOffered")).toBool());
    }

    // The headset is not the device being re-paired, yet updating it is refused too: the hold
    // covers the devices as a whole and not one by one.
    const Result update = fixture.run({"update", "headset", "--yes"});
    QVERIFY2(update.exitCode == 6, qPrintable(describe(update)));
    QVERIFY2(update.err.contains(holder.toUtf8()), qPrintable(describe(update)));

    // The window says so instead of silently looking for a window to raise.
    QProcessEnvironment windowEnv = fixture.windowEnvironment();
    QProcess window;
    window.setProcessEnvironment(windowEnv);
    window.start(CommandProcess::demoProgram(), QStringList{});
    const Result windowResult = CommandProcess::collect(window);
    QVERIFY2(windowResult.exitCode == 6, qPrintable(describe(windowResult)));
    QVERIFY2(
        windowResult.err.contains("Pellora is busy: A pellora command is updating or re-pairing"),
        qPrintable(describe(windowResult)));

    const Result close = fixture.run({"--close"});
    QVERIFY2(close.exitCode == 0 && close.err.isEmpty(), qPrintable(describe(close)));
    // The output read while waiting is not part of this result, so the check is made on the last
    // status and the final object, both of which come after the stop.
    const Result stopped = CommandProcess::collect(running);
    QVERIFY2(!stopped.crashed && stopped.exitCode == 7, qPrintable(describe(stopped)));
    QCOMPARE(stopped.statuses().last(), QStringLiteral("Canceled"));
    QCOMPARE(stopped.last().value(QStringLiteral("result")).toString(), QStringLiteral("stopped"));

    // Free again.
    const Result after = fixture.run({"list", "--json"});
    QVERIFY2(after.exitCode == 0, qPrintable(describe(after)));
}

// Two runs on one state file, from sessions that do not meet (each its own runtime folder), each
// updating another device: the one that ends last writes back only what it changed, and the
// other's update is not lost.
void TestDemoCommands::stateTakesTurns()
{
    CommandProcess fixture;
    // The headset's link interval is three times the receiver's, 300 against 100, and its update
    // starts later. It is therefore expected to end last, after the receiver's new version has
    // been saved.
    fixture.writeState(scenario({device("receiver", "RX-1", "1.40", "\"linkIntervalUs\": 100"),
                                 device("headset", "HS-1", "1.40", "\"linkIntervalUs\": 300")}));
    QProcess first;
    fixture.start(first, {"update", "receiver", "--yes", "--json"});
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += first.readAllStandardOutput()).contains("\"Updating\""),
                             TestTime::scaled(30000));

    // A second fixture, used only for its environment, which keeps the two runs from refusing each
    // other as busy. The variable set below then points that environment back at the first
    // fixture's state file, the one thing the runs share.
    const CommandProcess elsewhere;
    QProcessEnvironment env = elsewhere.environment();
    env.insert(QStringLiteral("PELLORA_DEMO_STATE"), fixture.statePath());
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(CommandProcess::demoProgram(), {"update", "headset", "--yes", "--json"});
    // Both processes are already running, so the order of collecting them does not matter to the
    // outcome. Each is given a longer limit than usual for its slower link.
    const Result receiver = CommandProcess::collect(first, 120000);
    const Result headset = CommandProcess::collect(second, 120000);
    QVERIFY2(receiver.exitCode == 0, qPrintable(describe(receiver)));
    QVERIFY2(headset.exitCode == 0, qPrintable(describe(headset)));
    // Had the later run saved the whole state as it first read it, the receiver would be back at
    // 1.40.0 here.
    QCOMPARE(machine(fixture), (QStringList{"receiver normal 1.41.0", "headset normal 1.41.0"}));
}

void TestDemoCommands::busyWhileTheWindowIsOpen()
{
    CommandProcess fixture;
    fixture.writeState(scenario({kReceiver, kHeadset}));
    QProcess window;
    window.setProcessEnvironment(fixture.windowEnvironment());
    window.start(CommandProcess::demoProgram(), QStringList{});
    // The window prints nothing to wait for, so its socket in the runtime folder serves as the
    // sign that it is up. The QDir::System filter is needed because a plain listing of files
    // leaves sockets out. Without the wait, the commands could run before the window holds the
    // devices.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(fixture.runtimeDir())
                                 .entryList(QDir::System)
                                 .join(' ')
                                 .contains(QLatin1String(".socket")),
                             TestTime::scaled(30000));

    const QByteArray holder = QStringLiteral("the window of user %1 (process %2)")
                                  .arg(thisUser())
                                  .arg(window.processId())
                                  .toUtf8();
    // Both kinds of operation are tried. Their refusal has to name the window's process and also
    // the way out, which is to close it with --close.
    for (const QStringList& arguments :
         {QStringList{"update", "receiver", "--yes"}, QStringList{"repair", "--yes", "--json"}}) {
        const Result r = fixture.run(arguments);
        QVERIFY2(r.exitCode == 6, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(holder) && r.err.contains("pellora --close"),
                 qPrintable(describe(r)));
    }
    // The list reads what it can without a word to the devices: the window may be updating one.
    const Result list = fixture.run({"list"});
    QVERIFY2(list.exitCode == 0, qPrintable(describe(list)));
    // The two blanks come from the column widths: "receiver" fills 8 of 10 places and "normal" 6
    // of 8. A change to the table's layout has to be followed here.
    QVERIFY2(list.out.contains("receiver  normal  RX-1") && list.out.contains(holder),
             qPrintable(describe(list)));
    QCOMPARE(fixture.run({"--close"}).exitCode, 0);
    QVERIFY(window.waitForFinished(TestTime::scaled(30000)));
    // A window closed on request ends normally with 0, unlike a stopped command, which ends with
    // 7.
    QCOMPARE(window.exitCode(), 0);
    QCOMPARE(machine(fixture), (QStringList{"receiver normal 1.40.0", "headset normal 1.40.0"}));
}

void TestDemoCommands::interrupt_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QStringList>("arguments");
    // The signal is sent once this text has been seen in the output. The text "percent":5 has no
    // closing character, so it matches 5 and also 50 to 59. That still catches the transfer midway
    // if the value 5 itself is skipped.
    QTest::addColumn<QByteArray>("runningWhen");
    QTest::addColumn<QString>("message");
    // A stopped update leaves the receiver in update mode with its old version, while a stopped
    // re-pair leaves it in normal mode as it was.
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("signal"); // Ctrl-C, unless a termination request

    // Slow flash memory: the transfer is still going when Ctrl-C comes.
    QTest::newRow("update mid-transfer")
        << scenario({device("receiver", "RX-1", "1.40", "\"update\": {\"flashMsPerBlock\": 2}")})
        << QStringList{"update", "receiver", "--yes", "--json"} << QByteArray("\"percent\":5")
        << "the receiver restarted"
        << "receiver update 1.40.0" << SIGINT;
    // A termination request (a service manager's stop, a plain kill) stops it the same way.
    QTest::newRow("update mid-transfer, terminated")
        << scenario({device("receiver", "RX-1", "1.40", "\"update\": {\"flashMsPerBlock\": 2}")})
        << QStringList{"update", "receiver", "--yes", "--json"} << QByteArray("\"percent\":5")
        << "the receiver restarted"
        << "receiver update 1.40.0" << SIGTERM;
    // Before the transfer there is nothing to stop yet: the stop waits for it to begin.
    QTest::newRow("update before the transfer")
        << scenario({device("receiver", "RX-1", "1.40",
                            "\"modeSwitchDelayMs\": 1000, \"update\": {\"flashMsPerBlock\": 2}")})
        << QStringList{"update", "receiver", "--yes", "--json"} << QByteArray("\"Started\"")
        << "the receiver restarted"
        << "receiver update 1.40.0" << SIGINT;
    // Pairing is set never to end, so the stop cannot come too late. The message differs from that
    // of an update, since the receiver is not restarted but leaves pairing mode.
    QTest::newRow("repair while pairing")
        << scenario({device("receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"forever\"}")})
        << QStringList{"repair", "--yes", "--json"} << QByteArray("\"Repairing\"")
        << "left pairing mode"
        << "receiver normal 1.41.0" << SIGINT;
}

void TestDemoCommands::interrupt()
{
    QFETCH(QByteArray, state);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, runningWhen);
    QFETCH(QString, message);
    QFETCH(QString, after);
    QFETCH(int, signal);

    CommandProcess fixture;
    fixture.writeState(state);
    QProcess running;
    fixture.start(running, arguments);
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains(runningWhen),
                             TestTime::scaled(30000));
    // The second one comes while the device is being restarted: it is ignored.
    ::kill(pid_t(running.processId()), signal);
    // Keeps the two signals apart. A signal that arrives while the same one is still pending is
    // merged with it, so without a pause the program might see only one.
    QTest::qWait(30);
    ::kill(pid_t(running.processId()), signal);
    Result r = CommandProcess::collect(running);
    // Puts back what was read while waiting, so that the result holds the output from its
    // beginning.
    r.out.prepend(out);
    // The objects in r come from the later part of the output only, and a line cut between the two
    // parts would be missing. They are therefore parsed again from the joined text, and lines that
    // are not a JSON object are skipped.
    r = [&] {
        Result parsed = r;
        parsed.json.clear();
        for (const QByteArray& line : parsed.out.split('\n')) {
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject()) {
                parsed.json << doc.object();
            }
        }
        return parsed;
    }();
    // A signal must lead to an orderly end with exit code 7. A process killed by the signal itself
    // would not count as one that stopped the operation.
    QVERIFY2(!r.crashed && r.exitCode == 7, qPrintable(describe(r)));
    QCOMPARE(r.statuses().last(), QStringLiteral("Canceled"));
    QCOMPARE(r.last().value(QStringLiteral("result")).toString(), QStringLiteral("stopped"));
    QVERIFY2(r.err.contains(message.toUtf8()), qPrintable(describe(r)));
    QCOMPARE(machine(fixture), QStringList{after});
}

// An ssh session that drops sends a hang-up: an operation under way goes on to its end all the
// same, and tells its outcome where it still can.
void TestDemoCommands::hangUp_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("runningWhen");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("after");

    // A slow link: the transfer is still going when the terminal goes.
    QTest::newRow("update mid-transfer")
        << scenario({device("receiver", "RX-1", "1.40", "\"linkIntervalUs\": 150")})
        << QStringList{"update", "receiver", "--yes", "--json"} << QByteArray("\"percent\":5")
        << "updated"
        << "receiver normal 1.41.0";
    // The hang-up comes within the half second the receiver takes to change mode, before the
    // transfer. The update has to wait for the device and carry on as if nothing had happened.
    QTest::newRow("update while switching into update mode")
        << scenario({device("receiver", "RX-1", "1.40", "\"modeSwitchDelayMs\": 500")})
        << QStringList{"update", "receiver", "--yes", "--json"} << QByteArray("\"Started\"")
        << "updated"
        << "receiver normal 1.41.0";
    // This pairing does end by itself, unlike the one used for the Ctrl-C rows, because here the
    // command must reach its normal outcome.
    QTest::newRow("re-pair") << scenario({device(
        "receiver", "RX-1", "1.41", "\"pairing\": {\"outcome\": \"paired\", \"after\": 20}")})
                             << QStringList{"repair", "--yes", "--json"}
                             << QByteArray("\"Repairing\"") << "paired"
                             << "receiver normal 1.41.0";
}

void TestDemoCommands::hangUp()
{
    QFETCH(QByteArray, state);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, runningWhen);
    QFETCH(QString, result);
    QFETCH(QString, after);

    CommandProcess fixture;
    fixture.writeState(state);
    QProcess running;
    fixture.start(running, arguments);
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += running.readAllStandardOutput()).contains(runningWhen),
                             TestTime::scaled(30000));
    ::kill(pid_t(running.processId()), SIGHUP);
    // The first part of the output is left out here. The final object is all that is checked, and
    // it is printed after the hang-up.
    Result r = CommandProcess::collect(running);
    // The default action of SIGHUP ends a process, so exit code 0 shows that the program has taken
    // the signal and gone on.
    QVERIFY2(!r.crashed && r.exitCode == 0, qPrintable(describe(r)));
    QCOMPARE(r.last().value(QStringLiteral("result")).toString(), result);
    QCOMPARE(machine(fixture), QStringList{after});
}

// The reader of the output goes away mid-transfer (`... | head -c 300`): the update goes on to
// its end and exits as it would have, whichever of its streams has lost its reader.
void TestDemoCommands::readerGoesAway_data()
{
    // "$0" is the path of the program, which readerGoesAway() hands to bash as the first argument
    // after the script, so it needs no quoting of its own. head leaves after the given number of
    // bytes, and "2>&1" makes the error stream lose its reader at the same moment.
    QTest::addColumn<QString>("pipeline");
    QTest::newRow("standard output") << "\"$0\" update receiver --yes --json | head -c 300";
    QTest::newRow("both streams") << "\"$0\" update receiver --yes --json 2>&1 | head -c 300";
    QTest::newRow("plain lines, both streams") << "\"$0\" update receiver --yes 2>&1 | head -c 100";
}

void TestDemoCommands::readerGoesAway()
{
    QFETCH(QString, pipeline);

    CommandProcess fixture;
    fixture.writeState(scenario({device("receiver", "RX-1", "1.40", "\"linkIntervalUs\": 100")}));
    QTemporaryDir folder;
    const QString status = folder.filePath(QStringLiteral("status"));
    QProcess shell;
    shell.setProcessEnvironment(fixture.environment());
    // PIPESTATUS[0] is the exit code of the program, where the pipeline itself would give that of
    // head. It exists in bash and not in a plain sh, hence the shell named here. The code goes
    // into a file, and arg() applies only to the text added here, so the pipeline is not searched
    // for markers.
    shell.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         pipeline + QStringLiteral(" > /dev/null; echo \"${PIPESTATUS[0]}\" > '%1'").arg(status),
         CommandProcess::demoProgram()});
    const Result r = CommandProcess::collect(shell);
    // This is the exit code of the shell's last step, the echo. It tells only that the script ran
    // through, and the program's own code is read from the file.
    QVERIFY2(!r.crashed && r.exitCode == 0, qPrintable(describe(r)));
    // A shell reports death by a signal as 128 plus its number. SIGPIPE is 13, which gives the 141
    // ruled out below.
    QFile file(status);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed(), QByteArray("0")); // not 141: no death by SIGPIPE
    QCOMPARE(machine(fixture), QStringList{"receiver normal 1.41.0"});
}

// Ctrl-C at the question on a terminal answers no: nothing changes and the code says "stopped".
void TestDemoCommands::interruptAtTheQuestion_data()
{
    // The two commands ask in different words, so each row gives the text that shows its question
    // is on the screen. With --json the question is still asked.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("question");
    QTest::newRow("update") << QStringList{"update", "receiver"} << QByteArray("[y/N]");
    QTest::newRow("update --json")
        << QStringList{"update", "receiver", "--json"} << QByteArray("[y/N]");
    QTest::newRow("repair") << QStringList{"repair"} << QByteArray("Press Enter");
}

void TestDemoCommands::interruptAtTheQuestion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, question);

    // A terminal for standard input only: the question is asked, and its answer never comes.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(master >= 0);
    // Both calls have to succeed before the other end of the terminal can be opened by name, which
    // the child does through the path from ptsname().
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));

    CommandProcess fixture;
    fixture.writeState(
        scenario({device("receiver", "RX-1", "1.40", "\"pairing\": {\"outcome\": \"paired\"}")}));
    QProcess running;
    // Has to be set before the start. The output streams are still read by the test, so only
    // standard input looks like a terminal to the program.
    running.setStandardInputFile(terminal);
    fixture.start(running, arguments);
    QByteArray said;
    // Both streams are read, so the check does not depend on which of them carries the question.
    // The signal may go out only after it has appeared, or it would meet the program before it
    // asks.
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += running.readAllStandardOutput() + running.readAllStandardError())
            .contains(question),
        TestTime::scaled(30000));
    ::kill(pid_t(running.processId()), SIGINT);
    // The master side stays open until the process has ended. Closing it earlier would hang up the
    // terminal, and the question could then end for that reason and not through the signal.
    Result r = CommandProcess::collect(running);
    ::close(master);
    QVERIFY2(!r.crashed && r.exitCode == 7, qPrintable(describe(r) + QString::fromUtf8(said)));
    // The output is in two parts, what was read while waiting and what came afterwards, and
    // neither may show that the operation began.
    QVERIFY2(!r.out.contains("Started") && !said.contains("Started"), qPrintable(describe(r)));
    QCOMPARE(machine(fixture), QStringList{"receiver normal 1.40.0"});
}

// Something else sits where the window's single-instance lock and channel belong: a second start
// never ends silently (it says why and exits with an error), and a command is never told of a
// window that does not run (it goes ahead: no window holds the devices).
void TestDemoCommands::squattedRuntimeFolder_data()
{
    // Exit code 1 stands for a lock that cannot be used at all, 6 for one that somebody holds
    // without answering. The message has to match the case, as a user would need to act
    // differently.
    QTest::addColumn<QString>("squat");
    QTest::addColumn<int>("windowExit");
    QTest::addColumn<QByteArray>("windowSays");

    QTest::newRow("a link in the lock's place")
        << "link" << 1 << QByteArray("single-instance lock");
    QTest::newRow("a folder in the lock's place")
        << "folder" << 1 << QByteArray("single-instance lock");
    QTest::newRow("a lock held, no channel") << "held" << 6 << QByteArray("does not answer");
    QTest::newRow("a lock held, a channel that never answers")
        << "silent" << 6 << QByteArray("does not answer");
}

void TestDemoCommands::squattedRuntimeFolder()
{
    QFETCH(QString, squat);
    QFETCH(int, windowExit);
    QFETCH(QByteArray, windowSays);

    CommandProcess fixture;
    fixture.writeState(scenario({kReceiver}));
    // The lock and the channel share this base and differ in their ending, .lock and .socket. The
    // key has to be the program's own, or the obstacle would sit where nobody looks.
    const QString base = fixture.runtimeDir() + QLatin1Char('/')
        + QLatin1String(PELLORA_INSTANCE_KEY);
    const QByteArray lockPath = QFile::encodeName(base + QStringLiteral(".lock"));
    QTemporaryDir elsewhere;
    // Stays -1 in the rows that take no lock, which tells the end of the test that there is
    // nothing to close.
    int held = -1;
    QLocalServer silent;
    if (squat == QLatin1String("link")) {
        // The link points to a file that is never created, in a folder outside the runtime folder.
        QVERIFY(::symlink(QFile::encodeName(elsewhere.filePath(QStringLiteral("x"))).constData(),
                          lockPath.constData())
                == 0);
    } else if (squat == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(QFile::decodeName(lockPath)));
    } else {
        // The lock belongs to this open file and lasts until it is closed. O_CLOEXEC keeps the
        // descriptor out of the processes started below, which therefore meet the lock as
        // strangers. With LOCK_NB a lock that is already taken fails the test at once and does not
        // block it.
        held = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
        if (squat == QLatin1String("silent")) {
            QVERIFY(silent.listen(base + QStringLiteral(".socket"))); // takes, never answers
        }
    }

    QProcess window;
    window.setProcessEnvironment(fixture.windowEnvironment());
    window.start(CommandProcess::demoProgram(), QStringList{});
    // Served meanwhile, so that the silent channel takes the connection.
    QTRY_VERIFY_WITH_TIMEOUT(window.state() == QProcess::NotRunning, TestTime::scaled(30000));
    const Result started = CommandProcess::collect(window);
    // Ending is required as much as the code: in the rows with a held lock, the program must give
    // up on the silent holder by itself.
    QVERIFY2(!started.crashed && started.exitCode == windowExit, qPrintable(describe(started)));
    QVERIFY2(started.err.contains(windowSays), qPrintable(describe(started)));

    // The obstacle is still in place for this run. The update has to go through all the same, and
    // its error output may not speak of a window.
    const Result update = fixture.run({"update", "receiver", "--yes", "--json"});
    QVERIFY2(update.exitCode == 0, qPrintable(describe(update)));
    QVERIFY2(!update.err.contains("window"), qPrintable(describe(update)));
    QCOMPARE(machine(fixture), QStringList{"receiver normal 1.41.0"});
    if (held >= 0) {
        ::close(held);
    }
}

QTEST_GUILESS_MAIN(TestDemoCommands)
#include "tst_democommands.moc"
