/*
 * Feeds JSON text to DemoScenario and checks the result at three levels: the parsed fields, the
 * simulated bus that DemoDevices fills from them, and the firmware files that DemoFiles writes to
 * disk. Parsing reports through a message string that is empty on success, so the tests look at it
 * before they use the scenario. The bus belongs to the whole process and is reached through
 * Simulator::instance(); that is how a scanner finds devices it was never handed. A test with a
 * _data method of the same name runs once for each row of that table.
 */
#include "demo/DemoDevices.h"
#include "demo/DemoFiles.h"
#include "demo/DemoScenario.h"
#include "hidsim/HidSim.h"
#include "io/HIDDevice.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"
#include "tests/support/SimulatorTest.h"
#include "uimediator/FirmwareFileCheck.h"

#include <QDir>
#include <QtTest>

using HidSim::Simulator;

// Tests that count devices on the bus expect exactly those of their own scenario, so a device left
// plugged in by another test would break them. Keep DemoDevices objects local to a test and out of
// members.
class TestDemoScenario : public SimulatorTest {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void behaviours_data();
    void behaviours();
    void exampleFilesLoad();
    void builtInPlugsBothDevices();
    void access();
    void files();
    void commands_data();
    void commands();
};

// A row with an error text expects parsing to fail, and its third column is not read. In "no
// devices" that column is empty for another reason: the scenario is valid, describe() has no first
// entry, and value(0) falls back to an empty string.
void TestDemoScenario::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");     // a part of the message; empty: parses
    QTest::addColumn<QString>("described"); // the first device as "list" shows it

    // A device needs nothing but its kind. The name is then taken from the kind, which "name
    // taken" below relies on.
    QTest::newRow("defaults")
        << QByteArray(R"({"devices":[{"kind":"headset"}]})") << ""
        << "headset: headset (no serial number), firmware 1.40, normal mode, plugged in";
    // The third firmware part is accepted but not shown: 2.5.1 is described as 2.5. An empty
    // pairing object is valid for a receiver and changes nothing in the description.
    QTest::newRow("every field") << QByteArray(
        R"({"devices":[{"name":"rx_1","kind":"receiver","serial":"S1","firmware":"2.5.1",)"
        R"("mode":"update","plugged":false,"modeSwitchDelayMs":0,"pairing":{}}]})")
                                 << ""
                                 << "rx_1: receiver S1, firmware 2.5, update mode, not plugged in";
    QTest::newRow("no devices") << QByteArray(R"({"devices":[]})") << ""
                                << "";
    // Text that cannot be parsed and JSON of the wrong shape give different messages: "{devices"
    // is a syntax error, while "[]" in the next row is valid JSON without the "devices" array.
    QTest::newRow("not json") << QByteArray("{devices") << "not valid JSON"
                              << "";
    QTest::newRow("array at top") << QByteArray("[]") << "\"devices\" array"
                                  << "";
    QTest::newRow("unknown kind") << QByteArray(R"({"devices":[{"kind":"mouse"}]})") << "\"kind\""
                                  << "";
    // Messages count devices from 1, so the entry at index 0 is "device 1".
    QTest::newRow("missing kind") << QByteArray(R"({"devices":[{}]})") << "device 1: \"kind\""
                                  << "";
    QTest::newRow("bad firmware") << QByteArray(
        R"({"devices":[{"kind":"headset","firmware":"1.x"}]})")
                                  << "\"firmware\""
                                  << "";
    // 256 is the first value past the limit of 255 for one part of a version.
    QTest::newRow("firmware part > 255")
        << QByteArray(R"({"devices":[{"kind":"headset","firmware":"1.256"}]})") << "\"firmware\""
        << "";
    QTest::newRow("bad mode") << QByteArray(R"({"devices":[{"kind":"headset","mode":"dfu"}]})")
                              << "\"mode\""
                              << "";
    QTest::newRow("negative delay")
        << QByteArray(R"({"devices":[{"kind":"headset","modeSwitchDelayMs":-1}]})")
        << "\"modeSwitchDelayMs\""
        << "";
    QTest::newRow("plugged as text")
        << QByteArray(R"({"devices":[{"kind":"headset","plugged":"yes"}]})") << "\"plugged\""
        << "";
    QTest::newRow("name with space")
        << QByteArray(R"({"devices":[{"kind":"headset","name":"a b"}]})") << "\"name\""
        << "";
    // The first device has no name of its own and is called "headset" after its kind, so the
    // explicit name of the second one collides with it. The message points to the later device.
    QTest::newRow("name taken") << QByteArray(
        R"({"devices":[{"kind":"headset"},{"kind":"receiver","name":"headset"}]})")
                                << "device 2: the name"
                                << "";
    QTest::newRow("serial as number")
        << QByteArray(R"({"devices":[{"kind":"headset","serial":7}]})") << "\"serial\""
        << "";
    // Even an empty pairing object is refused for a headset; the key alone is the error.
    QTest::newRow("headset pairing")
        << QByteArray(R"({"devices":[{"kind":"headset","pairing":{}}]})") << "only a receiver pairs"
        << "";
    QTest::newRow("pairing as text")
        << QByteArray(R"({"devices":[{"kind":"receiver","pairing":"yes"}]})")
        << "\"pairing\" must be an object"
        << "";
    QTest::newRow("unknown outcome")
        << QByteArray(R"({"devices":[{"kind":"receiver","pairing":{"outcome":"maybe"}}]})")
        << "\"outcome\""
        << "";
    QTest::newRow("negative after")
        << QByteArray(R"({"devices":[{"kind":"receiver","pairing":{"after":-1}}]})") << "\"after\""
        << "";
    // The code is not merely checked for its sign: 9 is refused, while behaviours() expects 32 to
    // be accepted and 8 to be the default.
    QTest::newRow("failure code 9")
        << QByteArray(R"({"devices":[{"kind":"receiver","pairing":{"failureCode":9}}]})")
        << "\"failureCode\""
        << "";
    // One above the highest accepted value; the "update faults" row below loads 100.
    QTest::newRow("percent above 100")
        << QByteArray(R"({"devices":[{"kind":"headset","update":{"errorAtPercent":101}}]})")
        << "\"errorAtPercent\""
        << "";
    // A fraction is an error and must not be cut down to 2 without a word.
    QTest::newRow("fraction of percent")
        << QByteArray(R"({"devices":[{"kind":"headset","update":{"unplugAtPercent":2.5}}]})")
        << "\"unplugAtPercent\""
        << "";
    // Denied access is no parse error. It only adds a last part to the description, which is
    // absent for a device with ordinary access.
    QTest::newRow("access denied")
        << QByteArray(R"({"devices":[{"kind":"receiver","serial":"S","access":"denied"}]})") << ""
        << "receiver: receiver S, firmware 1.40, normal mode, plugged in, cannot be opened";
    QTest::newRow("no answer")
        << QByteArray(R"({"devices":[{"kind":"headset","serial":"S","access":"no-answer"}]})") << ""
        << "headset: headset S, firmware 1.40, normal mode, plugged in, does not answer";
    QTest::newRow("unknown access")
        << QByteArray(R"({"devices":[{"kind":"headset","access":"root"}]})") << "\"access\""
        << "";
    QTest::newRow("files not a list") << QByteArray(R"({"devices":[],"files":{}})") << "\"files\""
                                      << "";
    // The name is used as a file name inside the demo folder. With a slash, "../x.dfu" would end
    // up one level above it.
    QTest::newRow("file name with slash")
        << QByteArray(R"({"devices":[],"files":[{"name":"../x.dfu"}]})") << "file 1: \"name\""
        << "";
    QTest::newRow("file for a mouse")
        << QByteArray(R"({"devices":[],"files":[{"name":"x.dfu","for":"mouse"}]})") << "\"for\""
        << "";
    // Both entries would be written to the same path, so the second one is refused. Files are
    // counted from 1, like devices.
    QTest::newRow("file twice") << QByteArray(
        R"({"devices":[],"files":[{"name":"x.dfu"},{"name":"x.dfu"}]})")
                                << "file 2: \"name\""
                                << "";
    // Flags have to be JSON true or false; a 1 is not taken for true.
    QTest::newRow("flag as number")
        << QByteArray(R"({"devices":[{"kind":"headset","update":{"staysAway":1}}]})")
        << "\"staysAway\""
        << "";
}

// Each row spells out the full set of settings, so a key that changes one of them is also shown to
// leave the others at their defaults. A fault that is not asked for is -1, because 0 is a real
// percentage, as the last row shows.
void TestDemoScenario::behaviours_data()
{
    using Pairing = HidSim::SimReceiver::Pairing;
    // One device object, not a whole scenario; behaviours() puts the "devices" array around it.
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("failureCode");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("unplugAt");
    QTest::addColumn<int>("errorAt");
    QTest::addColumn<bool>("resetFails");

    QTest::newRow("defaults") << QByteArray(R"({"kind":"receiver"})") << int(Pairing::Paired) << 0
                              << 0x08 << true << -1 << -1 << false;
    QTest::newRow("paired after 3")
        << QByteArray(R"({"kind":"receiver","pairing":{"after":3}})") << int(Pairing::Paired) << 3
        << 0x08 << true << -1 << -1 << false;
    // JSON has no hexadecimal numbers, so 0x20 is written as 32.
    QTest::newRow("fails with 0x20")
        << QByteArray(R"({"kind":"receiver","pairing":{"outcome":"failed","failureCode":32}})")
        << int(Pairing::Failed) << 0 << 0x20 << true << -1 << -1 << false;
    QTest::newRow("forever") << QByteArray(R"({"kind":"receiver","pairing":{"outcome":"forever"}})")
                             << int(Pairing::StillPairing) << 0 << 0x08 << true << -1 << -1
                             << false;
    // In the JSON "no-answer" is one of the outcomes, but it is stored elsewhere: it clears the
    // answers flag and leaves the outcome at its default, Paired.
    QTest::newRow("no answer") << QByteArray(
        R"({"kind":"receiver","pairing":{"outcome":"no-answer"}})")
                               << int(Pairing::Paired) << 0 << 0x08 << false << -1 << -1 << false;
    // Both ends of the percent range, 0 and 100, are valid, and the three faults can be combined.
    QTest::newRow("update faults") << QByteArray(
        R"({"kind":"headset","update":{"unplugAtPercent":0,"errorAtPercent":100,"resetFails":true}})")
                                   << int(Pairing::Paired) << 0 << 0x08 << true << 0 << 100 << true;
}

void TestDemoScenario::behaviours()
{
    QFETCH(QByteArray, device);
    QFETCH(int, outcome);
    QFETCH(int, after);
    QFETCH(int, failureCode);
    QFETCH(bool, answers);
    QFETCH(int, unplugAt);
    QFETCH(int, errorAt);
    QFETCH(bool, resetFails);

    QString why;
    const DemoScenario scenario =
        DemoScenario::fromJson(QByteArray(R"({"devices":[)") + device + "]}", &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Guards the next line: first() must not be called on an empty list, and a failed QCOMPARE
    // leaves the test here.
    QCOMPARE(scenario.devices().size(), 1);
    const DemoScenario::Device& d = scenario.devices().first();
    // The enumeration is compared as int, the type of its column, so it needs no metatype of its
    // own.
    QCOMPARE(int(d.pairing.outcome), outcome);
    QCOMPARE(d.pairing.pendingAnswers, after);
    QCOMPARE(int(d.pairing.failureCode), failureCode);
    QCOMPARE(d.pairing.answers, answers);
    QCOMPARE(d.updateFaults.unplugAtPercent, unplugAt);
    QCOMPARE(d.updateFaults.errorAtPercent, errorAt);
    QCOMPARE(d.updateFaults.resetFails, resetFails);
}

// A failing row must give the message and also a scenario without devices, even if an earlier
// device was fine. In "name taken" the first headset is valid, yet it must not remain in the
// result.
void TestDemoScenario::parse()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QFETCH(QString, described);

    QString why;
    const DemoScenario scenario = DemoScenario::fromJson(json, &why);
    if (!error.isEmpty()) {
        QVERIFY2(why.contains(error), qPrintable(why));
        QVERIFY(scenario.devices().isEmpty());
        return;
    }
    QVERIFY2(why.isEmpty(), qPrintable(why));
    DemoDevices devices(scenario);
    QCOMPARE(devices.describe().value(0), described);
}

// Loads whatever *.json files lie in the folder named at build time by PELLORA_SCENARIO_DIR, so a
// new example is covered without a change here. An example must contain at least one device,
// although the parser itself accepts none.
void TestDemoScenario::exampleFilesLoad()
{
    const QDir dir(QStringLiteral(PELLORA_SCENARIO_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Without this check a wrong or empty folder would pass, because the loop would have nothing
    // to look at.
    QVERIFY(!files.isEmpty());
    for (const QString& file : files) {
        QString why;
        const DemoScenario scenario = DemoScenario::fromFile(dir.filePath(file), &why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(!scenario.devices().isEmpty(), qPrintable(file));
    }
    QString why;
    // A file that cannot be read has its own message, apart from those about its content.
    DemoScenario::fromFile(dir.filePath(QStringLiteral("no-such-file.json")), &why);
    QVERIFY(why.contains(QLatin1String("cannot read")));
}

void TestDemoScenario::builtInPlugsBothDevices()
{
    DemoDevices devices(DemoScenario::builtIn());
    Io::IoDeviceScanner scanner(std::make_shared<Io::IoContext>());
    const IoDeviceInfoList list = scanner.scan();
    // Two entries, yet the three filters below find one each, so one entry must answer to two of
    // the ids. This is why access() passes an id when it asks an entry for its path.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.filteredByIds({idOfKind(DeviceKind::Receiver)}).size(), 1);
    QCOMPARE(list.filteredByIds({idOfKind(DeviceKind::ReceiverAux)}).size(), 1);
    QCOMPARE(list.filteredByIds({idOfKind(DeviceKind::Headset)}).size(), 1);
    for (const Io::IoDeviceInfo& info : list) {
        // Serial numbers are optional in a scenario, so the built-in one has to set them itself.
        QVERIFY(!info.serialNumber().isEmpty());
    }
}

// A device "denied" is listed but does not open, in either mode; one with "no-answer" opens and
// takes no request.
void TestDemoScenario::access()
{
    QString why;
    const DemoScenario scenario = DemoScenario::fromJson(
        R"({"devices":[{"kind":"receiver","serial":"R1","access":"denied"},)"
        R"({"kind":"headset","serial":"H1","access":"no-answer","plugged":false}]})",
        &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    DemoDevices devices(scenario);
    // The headset starts unplugged and is put on the bus by a console command, so its access
    // setting has to outlast the plugging. The answer to "plug" is the device's description, which
    // ends with that setting.
    QVERIFY(
        devices.execute(QStringLiteral("plug headset")).contains(QLatin1String("does not answer")));
    auto context = std::make_shared<Io::IoContext>();
    Io::IoDeviceScanner scanner(context);
    const IoDeviceInfoList list = scanner.scan();
    // The denied receiver is counted too: access limits opening, not listing.
    QCOMPARE(list.size(), 2);
    const IoDeviceId receiver = idOfKind(DeviceKind::Receiver);
    const IoDeviceId headset = idOfKind(DeviceKind::Headset);
    Io::HIDDevice denied(context, receiver, list.filteredByIds({receiver}).first().path(receiver));
    QVERIFY(!denied.open());
    Io::HIDDevice silent(context, headset, list.filteredByIds({headset}).first().path(headset));
    // Opening works here, so the fault shows only when a request is written.
    QVERIFY(silent.open());
    const quint8 request[3] = {0x00, 0x01, 0x00};
    // A failed write returns a negative number; 0 or more would mean that the request was taken.
    QVERIFY(silent.write(request, sizeof request) < 0);
}

// The scenario's files are written where the console says, and are what they claim to be.
void TestDemoScenario::files()
{
    QString why;
    const DemoScenario scenario = DemoScenario::fromJson(
        R"({"devices":[{"kind":"receiver"}],"files":[{"name":"headset_T1.42.0.dfu","for":"headset","firmware":"1.42"},)"
        R"({"name":"damaged_T1.42.0.dfu","damaged":true},{"name":"newer_T1.42.0.dfu","firmware":"1.42"}]})",
        &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QString folder;
    {
        // The inner block sets the lifetime of the DemoFiles object. Its end has to remove the
        // folder, so the path is copied out first and checked again after the block.
        const DemoFiles files(scenario.files());
        QVERIFY2(files.error().isEmpty(), qPrintable(files.error()));
        folder = files.folder();
        QVERIFY(QDir(folder).exists());
        // The check is made for the receiver, so the intact headset file must be reported as the
        // wrong device. The file called "newer" names no target and still passes, which shows that
        // a receiver is the default.
        const UIMediator::FirmwareFileCheck check(idOfKind(DeviceKind::ReceiverDfu));
        using Problem = UIMediator::FirmwareFileFacts::Problem;
        QCOMPARE(check.check(folder + QStringLiteral("/headset_T1.42.0.dfu")).problem,
                 Problem::WrongDevice);
        QCOMPARE(check.check(folder + QStringLiteral("/damaged_T1.42.0.dfu")).problem,
                 Problem::Damaged);
        const UIMediator::FirmwareFileFacts newer =
            check.check(folder + QStringLiteral("/newer_T1.42.0.dfu"));
        QCOMPARE(newer.problem, Problem::None);
        QCOMPARE(newer.version().toString(QStringLiteral("M.m"), 10), QStringLiteral("1.42"));
    }
    QVERIFY(!QDir(folder).exists()); // gone with the program
    // Without files no folder is made, and the path stays empty.
    QVERIFY(DemoFiles({}).folder().isEmpty());
}

// Each row starts with two devices plugged in, so a count of 2 means the command left the bus as
// it was, and 1 means one device went away.
void TestDemoScenario::commands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer"); // a part of the answer
    QTest::addColumn<int>("plugged");    // simulated devices on the bus afterwards

    QTest::newRow("list") << "list"
                          << "rx: receiver R1" << 2;
    QTest::newRow("help") << "help"
                          << "plug DEVICE" << 2;
    // A line of blanks is answered with the list of commands, not with an error.
    QTest::newRow("blank") << "   "
                           << "commands:" << 2;
    // Only the first word is quoted as the unknown command; "c:" is left out of the message.
    QTest::newRow("unknown") << "format c:"
                             << "unknown command \"format\"" << 2;
    QTest::newRow("unplug by name")
        << "unplug rx"
        << "rx: receiver R1, firmware 1.40, normal mode, not plugged in" << 1;
    // Commands may be typed in capitals. The headset has no name in this scenario, so its kind
    // serves as its name.
    QTest::newRow("unplug by kind") << "UNPLUG headset"
                                    << "not plugged in" << 1;
    QTest::newRow("plug twice") << "plug rx"
                                << "already plugged in" << 2;
    QTest::newRow("no such device") << "unplug mouse"
                                    << "no device \"mouse\"" << 2;
    QTest::newRow("missing device") << "unplug"
                                    << "usage: unplug DEVICE" << 2;
    // Extra words are refused and not ignored, so a mistyped line does not act on rx.
    QTest::newRow("too many words") << "plug rx now"
                                    << "usage: plug DEVICE" << 2;
    QTest::newRow("bad mode") << "mode rx sideways"
                              << "usage: mode" << 2;
    // A mode change takes the device off the bus until its delay has passed. In commands() that
    // delay is 600000 ms, ten minutes, so the receiver is surely still away when the devices are
    // counted.
    QTest::newRow("mode re-enumerates") << "mode rx update"
                                        << "update mode, not plugged in" << 1;
    // Characters that nobody types must still get an ordinary answer.
    QTest::newRow("control bytes") << QString::fromLatin1("\x01\x02\xff") << "unknown command" << 2;
}

void TestDemoScenario::commands()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(int, plugged);

    QString why;
    const DemoScenario scenario = DemoScenario::fromJson(
        R"({"devices":[{"name":"rx","kind":"receiver","serial":"R1","firmware":"1.40","modeSwitchDelayMs":600000},)"
        R"({"kind":"headset","serial":"H1","firmware":"1.40"}]})",
        &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    DemoDevices devices(scenario);
    // The command runs before the count is taken, as the count is about its effect. The whole
    // answer is printed when the expected part is not in it.
    const QString got = devices.execute(line);
    QVERIFY2(got.contains(answer), qPrintable(got));
    QCOMPARE(Simulator::instance().devices().size(), plugged);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDemoScenario)
#include "tst_demoscenario.moc"
