/*
 * Runs ansible-playbook once per table row and checks what the play says and leaves behind. The
 * rows give the devices of two hosts together with the expected recap, message, firmware and
 * report lines. The test turns the devices into one state file per host, describes the hosts in a
 * temporary inventory, and starts the play as a child process. Afterwards it reads the merged
 * output, the state files and the CSV and JSON reports, in that order. For one row a second
 * process must already be updating the second host before the play starts, and must have ended
 * before the state is read.
 */
#include "CommandProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <signal.h>

#include <memory>

// The fleet example of the README: the playbook in docs/fleet run with ansible-playbook against
// two hosts of this machine (local connections), each the demonstration program over a simulated
// machine of its own (its state file, runtime folder and journals), and the report it writes on
// the controller.
class TestFleet : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with playbook() through the _data suffix, so the two names must change
    // together.
    void playbook_data();
    void playbook();
};

namespace {

// A simulated machine: `devices` as scenario entries, quick links and mode switches.
QByteArray machineWith(const QStringList& devices)
{
    // Each device string is a list of JSON members without braces; the braces and the two timing
    // members are added here. An empty list gives an empty "devices" array.
    QStringList entries;
    for (const QString& device : devices) {
        entries << QStringLiteral("{ %1, \"modeSwitchDelayMs\": 50, \"linkIntervalUs\": 0 }")
                       .arg(device);
    }
    return QStringLiteral("{ \"deviceWaitMs\": 3000, \"devices\": [ %1 ] }")
        .arg(entries.join(QStringLiteral(", ")))
        .toUtf8();
}

// Gives members without braces, for machineWith() to wrap: receiver, RX-1, 1.40 becomes "kind":
// "receiver", "serial": "RX-1", "firmware": "1.40". The extra text is raw JSON and gets its
// leading comma here, so callers pass none. Nothing is escaped, so values must not hold quotes or
// backslashes.
QString device(const QString& kind, const QString& serial, const QString& firmware,
               const QString& extra = QString())
{
    return QStringLiteral("\"kind\": \"%1\", \"serial\": \"%2\", \"firmware\": \"%3\"%4")
        .arg(kind, serial, firmware, extra.isEmpty() ? QString() : QStringLiteral(", ") + extra);
}

// Keeps the order of the state's devices array, which is why the expected firmware lists follow
// the order in which a row declares its devices. A device without a firmware string yields an
// empty entry.
QStringList firmwareOf(const CommandProcess& host)
{
    QStringList firmware;
    for (const QJsonValue& v : host.readState().value(QStringLiteral("devices")).toArray()) {
        firmware << v.toObject().value(QStringLiteral("firmware")).toString();
    }
    return firmware;
}

// A short write counts as failure, like a failed open. The folder must exist already, since QFile
// creates none.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The play and the competing update must get the same path for a host, or the second would not
// find the first one's lock.
QString deviceLock(const CommandProcess& host)
{
    return host.runtimeDir() + QStringLiteral("/device.lock");
}

// A missing file and an empty one both give an empty result, so callers check the content before
// they index into it.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Values are streamed by position, so every row has to follow the order of the columns below.
void TestFleet::playbook_data()
{
    QTest::addColumn<QStringList>("first");         // desk-01's devices
    QTest::addColumn<QStringList>("second");        // desk-02's devices
    QTest::addColumn<bool>("check");                // ansible-playbook --check
    QTest::addColumn<bool>("secondBusy");           // another command drives desk-02's devices
    // Four numbers, desk-01 first: "0 1 1 0" means desk-01 changed 0 and failed 1, desk-02 changed
    // 1 and failed 0.
    QTest::addColumn<QString>("recap");             // changed and failed of each host
    QTest::addColumn<QString>("message");           // in the play's output
    // Three-part versions are expected even for untouched devices: one declared as 1.40 reads back
    // as 1.40.0, while the report says 1.40.
    QTest::addColumn<QStringList>("firmwareAfter"); // desk-01's, then desk-02's
    QTest::addColumn<QStringList>("report"); // the CSV's lines after its header (* ends a start)

    const QString rx = QStringLiteral("receiver");
    const QString hs = QStringLiteral("headset");
    QTest::newRow("every device at 1.40, two identical receivers")
        << QStringList{device(rx, "RX-1", "1.40"), device(hs, "HS-1", "1.40")}
        << QStringList{device(rx, "RX-7", "1.40"), device(rx, "RX-8", "1.40")} << false << false
        << "1 0 1 0"
        << "changed: [desk-02] => (item=receiver RX-8: 1.40 to 1.41)"
        << QStringList{"1.41.0", "1.41.0", "1.41.0", "1.41.0"}
        << QStringList{R"("desk-01","receiver","RX-1","1.40","1.41","updated","")",
                       R"("desk-01","headset","HS-1","1.40","1.41","updated","")",
                       R"("desk-02","receiver","RX-7","1.40","1.41","updated","")",
                       R"("desk-02","receiver","RX-8","1.40","1.41","updated","")"};
    // Only the failed transfer counts as a failure. RX-1 is already at 1.41 and changes nothing,
    // so desk-01 ends at "0 1"; the denied RX-2 is merely skipped beside the updated HS-2, so
    // desk-02 ends at "1 0". The skipped device has no known firmware in the report, hence its
    // empty columns.
    QTest::newRow("a failing transfer, a device without access")
        << QStringList{device(rx, "RX-1", "1.41"),
                       device(hs, "HS-1", "1.40", "\"update\": {\"errorAtPercent\": 60}")}
        << QStringList{device(rx, "RX-2", "1.40", "\"access\": \"denied\""),
                       device(hs, "HS-2", "1.40")}
        << false << false << "0 1 1 0"
        << "pellora update headset (exit code 4): Failed: The transfer to your headset failed. "
           "The headset keeps working; run the update again"
        << QStringList{"1.41.0", "1.40.0", "1.40.0", "1.41.0"}
        << QStringList{
               R"("desk-01","headset","HS-1","1.40","","failed","The transfer to your headset failed.")",
               R"("desk-01","receiver","RX-1","1.41","1.41","up-to-date","")",
               R"("desk-02","headset","HS-2","1.40","1.41","updated","")",
               R"("desk-02","receiver","RX-2","","","skipped","no access")"};
    // The last two CSV columns of an ambiguous device; the raw strings it is appended to end in a
    // comma.
    const QString several =
        QStringLiteral("\"skipped\",\"several devices of its kind carry this serial number\"");
    // Covers a repeated serial (RX-7 twice) and an empty one (two headsets). Neither pair is
    // touched, yet each device keeps its own report line, and the uniquely identified device on
    // the same host is still updated. That gives one change and no failure per host.
    QTest::newRow("several devices of one kind that no serial number tells apart")
        << QStringList{device(rx, "RX-7", "1.40"), device(rx, "RX-7", "1.40"),
                       device(hs, "HS-1", "1.40")}
        << QStringList{device(hs, "", "1.40"), device(hs, "", "1.40"), device(rx, "RX-2", "1.40")}
        << false << false << "1 0 1 0"
        << "skipped receiver RX-7: another device of its kind carries the same serial number"
        << QStringList{"1.40.0", "1.40.0", "1.41.0", "1.40.0", "1.40.0", "1.41.0"}
        << QStringList{R"("desk-01","headset","HS-1","1.40","1.41","updated","")",
                       R"("desk-01","receiver","RX-7","1.40","1.40",)" + several,
                       R"("desk-01","receiver","RX-7","1.40","1.40",)" + several,
                       R"("desk-02","receiver","RX-2","1.40","1.41","updated","")",
                       R"("desk-02","headset","","1.40","1.40",)" + several,
                       R"("desk-02","headset","","1.40","1.40",)" + several};
    // The expected message and the last report line stop before the user name, which differs
    // between machines. HS-2 stays at 1.40.0 because the competing update is interrupted before it
    // completes.
    QTest::newRow("a host busy with another command")
        << QStringList{device(rx, "RX-1", "1.40")} << QStringList{device(hs, "HS-2", "1.40")}
        << false << true << "1 0 0 1"
        << "pellora update headset (exit code 6): Pellora is busy: the command of user "
        << QStringList{"1.41.0", "1.40.0"}
        << QStringList{R"("desk-01","receiver","RX-1","1.40","1.41","updated","")",
                       R"("desk-02","headset","HS-2","","","skipped","Pellora is busy: the )"
                       R"(command of user *)"};
    // The report list is empty because playbook() returns before it would read one.
    QTest::newRow("--check changes nothing")
        << QStringList{device(rx, "RX-1", "1.40"), device(hs, "HS-1", "1.41")}
        << QStringList{device(rx, "RX-7", "1.40")} << true << false << "0 0 0 0"
        << "\"msg\": \"would update receiver RX-7 from 1.40 to 1.41\""
        << QStringList{"1.40.0", "1.41.0", "1.40.0"} << QStringList();
}

void TestFleet::playbook()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(bool, check);
    QFETCH(bool, secondBusy);
    QFETCH(QString, recap);
    QFETCH(QString, message);
    QFETCH(QStringList, firmwareAfter);
    QFETCH(QStringList, report);

    const QStringList hosts{QStringLiteral("desk-01"), QStringLiteral("desk-02")};
    CommandProcess desks[2];
    desks[0].writeState(machineWith(first));
    desks[1].writeState(machineWith(second));

    QTemporaryDir controller;
    // writeFile() cannot create this folder. Ansible loads host_vars/<host>.json from beside the
    // inventory, so the file names must equal the inventory's host names.
    QVERIFY(QDir(controller.path()).mkdir(QStringLiteral("host_vars")));
    QByteArray inventory = "[headset_desks]\n";
    for (int i = 0; i < 2; ++i) {
        inventory += hosts[i].toUtf8()
            + " ansible_connection=local ansible_python_interpreter=/usr/bin/python3\n";
        // Each host's Pellora sees its own machine only: the playbook's environment carries it.
        const QJsonObject environment{
            {QStringLiteral("PELLORA_DEMO_STATE"), desks[i].statePath()},
            {QStringLiteral("XDG_RUNTIME_DIR"), desks[i].runtimeDir()},
            {QStringLiteral("PELLORA_MACHINE_JOURNAL_DIR"), desks[i].machineJournalDir()},
            {QStringLiteral("PELLORA_USER_JOURNAL_DIR"), desks[i].userJournalDir()},
            // One device lock per simulated machine: this one's drives its own devices.
            {QStringLiteral("PELLORA_DEVICE_LOCK"), deviceLock(desks[i])},
        };
        QVERIFY(writeFile(
            controller.filePath(QStringLiteral("host_vars/%1.json").arg(hosts[i])),
            QJsonDocument(QJsonObject{{QStringLiteral("pellora_environment"), environment}})
                .toJson()));
    }
    QVERIFY(writeFile(controller.filePath(QStringLiteral("inventory.ini")), inventory));
    const QString reportDir = controller.filePath(QStringLiteral("report"));

    // A slow update the second host's Pellora is busy with while the play runs; stopped after.
    QProcess busy;
    if (secondBusy) {
        // The JSON values are copies, so the changed device goes back into the array and the array
        // back into the state before it is written.
        QJsonObject state = desks[1].readState();
        QJsonArray devices = state.value(QStringLiteral("devices")).toArray();
        QJsonObject slow = devices[0].toObject();
        slow.insert(QStringLiteral("linkIntervalUs"), 5000);
        devices[0] = slow;
        state.insert(QStringLiteral("devices"), devices);
        desks[1].writeState(QJsonDocument(state).toJson());
        QProcessEnvironment busyEnv = desks[1].environment();
        busyEnv.insert(QStringLiteral("PELLORA_DEVICE_LOCK"), deviceLock(desks[1]));
        busy.setProcessEnvironment(busyEnv);
        busy.start(CommandProcess::demoProgram(),
                   {QStringLiteral("update"), QStringLiteral("headset"), QStringLiteral("--yes"),
                    QStringLiteral("--json")});
        QByteArray out;
        // Output is accumulated because the searched word may be split between two reads. Seeing
        // progress shows that the update is under way; starting the play earlier could let it
        // reach the devices first.
        QTRY_VERIFY_WITH_TIMEOUT((out += busy.readAllStandardOutput()).contains("\"percent\""),
                                 30000);
    }

    QProcessEnvironment env = desks[0].environment();
    // Ansible looks for its per-user configuration and files under HOME, so the account running
    // the test does not influence the play.
    env.insert(QStringLiteral("HOME"), controller.path());
    env.insert(QStringLiteral("ANSIBLE_LOCAL_TEMP"), controller.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("ANSIBLE_NOCOLOR"), QStringLiteral("1"));
    env.insert(QStringLiteral("ANSIBLE_RETRY_FILES_ENABLED"), QStringLiteral("false"));
    env.remove(QStringLiteral("ANSIBLE_CONFIG"));
    // The playbook's own environment for pellora carries each machine; ansible's is not relied on.
    for (const char* name : {"PELLORA_DEMO_STATE", "PELLORA_MACHINE_JOURNAL_DIR",
                             "PELLORA_USER_JOURNAL_DIR", "PELLORA_DEVICE_LOCK"}) {
        env.remove(QLatin1String(name));
    }
    // As JSON, false stays a boolean; the key=value form of -e would pass it as a string.
    const QString extra = QStringLiteral("{\"pellora_become\": false, \"pellora_command\": \"%1\", "
                                         "\"pellora_report_dir\": \"%2\"}")
                              .arg(CommandProcess::demoProgram(), reportDir);
    QStringList arguments{
        QStringLiteral("-i"), controller.filePath(QStringLiteral("inventory.ini")),
        QStringLiteral("-e"), extra, QStringLiteral(PELLORA_FLEET_DIR "/pellora-update.yml")};
    if (check) {
        arguments.prepend(QStringLiteral("--check"));
    }
    QProcess ansible;
    ansible.setProcessEnvironment(env);
    // The recap and error texts are searched in one stream, whichever channel they arrive on.
    ansible.setProcessChannelMode(QProcess::MergedChannels);
    ansible.start(QStringLiteral(ANSIBLE_PLAYBOOK), arguments);
    QVERIFY2(ansible.waitForStarted(30000),
             "ansible-playbook did not start: apt-get install ansible-core");
    QVERIFY(ansible.waitForFinished(400000));
    const QString output = QString::fromUtf8(ansible.readAll());
    // Interrupted only once the play is over, so that it can keep desk-02 occupied until then.
    // Waiting for its end keeps the state from changing while it is read below.
    if (secondBusy) {
        ::kill(pid_t(busy.processId()), SIGINT);
        QVERIFY(busy.waitForFinished(60000));
    }

    QStringList seen;
    for (const QString& host : hosts) {
        // unreachable=0 is literal, so an unreachable host gives no match and fails with the whole
        // output shown.
        const QRegularExpression line(
            host
            + QStringLiteral("\\s*: ok=\\d+\\s+changed=(\\d+)\\s+unreachable=0\\s+failed=(\\d+)"));
        const QRegularExpressionMatch m = line.match(output);
        QVERIFY2(m.hasMatch(), qPrintable(output));
        // The report's three writes on the controller count for the first host (in check mode
        // too, which writes nothing): they are not the devices' changes.
        const int reportWrites = host == hosts[0] ? 3 : 0;
        // With one device change on desk-01 the recap says changed=4, and 4 - 3 gives the expected
        // 1.
        seen << QString::number(m.captured(1).toInt() - reportWrites) << m.captured(2);
    }
    QVERIFY2(seen.join(QLatin1Char(' ')) == recap,
             qPrintable(seen.join(QLatin1Char(' ')) + QStringLiteral(" instead of ") + recap
                        + QLatin1Char('\n') + output));
    // A failed host is a failed run.
    QCOMPARE(ansible.exitCode() != 0,
             recap.split(QLatin1Char(' '))[1] != QLatin1String("0")
                 || recap.split(QLatin1Char(' '))[3] != QLatin1String("0"));
    QVERIFY2(output.contains(message), qPrintable(output));
    // This is Ansible's generic text for a failed command; failures have to show the program's own
    // reason instead.
    QVERIFY2(!output.contains(QLatin1String("non-zero return code")), qPrintable(output));

    QCOMPARE(firmwareOf(desks[0]) + firmwareOf(desks[1]), firmwareAfter);

    const QString csvPath = reportDir + QStringLiteral("/pellora-report.csv");
    const QString jsonPath = reportDir + QStringLiteral("/pellora-report.json");
    if (check) {
        QVERIFY(!QFile::exists(csvPath));
        QVERIFY(!QFile::exists(jsonPath));
        // Nothing was recorded either.
        for (const CommandProcess& desk : desks) {
            QVERIFY(!QFile::exists(desk.machineJournalDir() + QStringLiteral("/journal.sqlite")));
        }
        return;
    }
    // Skipping empty parts drops the piece after the final newline, which would otherwise count as
    // a line.
    const QStringList csv =
        QString::fromUtf8(readFile(csvPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!csv.isEmpty(), qPrintable(csvPath));
    QCOMPARE(csv.first(),
             QStringLiteral("host,device,serial,firmware_before,firmware_after,result,cause"));
    // A line that ends in * is the start of the line (a process number follows, for example).
    QCOMPARE(csv.size() - 1, report.size());
    // The size comparison above keeps csv[i + 1] in range; the offset passes over the header.
    for (int i = 0; i < report.size(); ++i) {
        const QString& expected = report[i];
        const QString& line = csv[i + 1];
        QVERIFY2(expected.endsWith(QLatin1Char('*')) ? line.startsWith(expected.chopped(1))
                                                     : line == expected,
                 qPrintable(line));
    }
    const QJsonArray rows = QJsonDocument::fromJson(readFile(jsonPath))
                                .object()
                                .value(QStringLiteral("devices"))
                                .toArray();
    // Unreadable JSON gives an empty array and stops here, before last() is called on it.
    QCOMPARE(rows.size(), report.size());
    const QJsonObject last = rows.last().toObject();
    // Ties the two reports together through their last row: in the first case host, device and
    // serial must form "desk-02","receiver","RX-8".
    QVERIFY2(report.last().startsWith(QStringLiteral("\"%1\",\"%2\",\"%3\"")
                                          .arg(last.value(QStringLiteral("host")).toString(),
                                               last.value(QStringLiteral("device")).toString(),
                                               last.value(QStringLiteral("serial")).toString())),
             qPrintable(report.last()));
}

// Needs no display, but still provides the application object and event loop that the waiting
// above relies on. The moc output is included below because the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestFleet)
#include "tst_fleet.moc"
