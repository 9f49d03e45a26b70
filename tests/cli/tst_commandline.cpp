/*
 * Checks how an argument list is turned into an action with its options, and how progress figures
 * are worked out and worded. The command line tests are tables: a data method fills the rows, and
 * the test method of the same name builds a CommandLine from a row, with the program's name put in
 * front, and compares the getters. Rows that expect a usage error give a part of the message and
 * are checked for little else. The progress tests call the static calculations of ProgressMeter
 * directly, then run one meter through a few updates.
 */
#include "cli/CommandLine.h"
#include "cli/ProgressMeter.h"

#include <QtTest>

using Cli::CommandLine;
using Action = CommandLine::Action;
using Device = CommandLine::Device;

// Test data columns are stored as QVariant, which needs these types declared. The macro has to
// stand outside any namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(CommandLine::Device)

// What a command line asks for, decided without an application object, and the progress figures
// the update command shows.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
    void serialChoice_data();
    void serialChoice();
    void historyChoice_data();
    void historyChoice();
    void helpNamesTheCommands();
    void progressFigures_data();
    void progressFigures();
    void progressText();
};

void TestCommandLine::decision_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<Device>("device");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("json");
    // A part of the expected message, empty where the line is valid. It is matched with contains,
    // so the rest of the wording may change without touching the table.
    QTest::addColumn<QString>("error");

    const Device none = Device::None;
    QTest::newRow("nothing: the window")
        << QStringList{} << Action::Window << none << "" << false << false << "";
    // Qt's own options are let through and do not count as unknown, so the window still starts.
    QTest::newRow("window options of Qt") << QStringList{"-platform", "offscreen", "-reverse"}
                                          << Action::Window << none << "" << false << false << "";
    QTest::newRow("--close") << QStringList{"--close"} << Action::Close << none << "" << false
                             << false << "";
    QTest::newRow("-c") << QStringList{"-c"} << Action::Close << none << "" << false << false << "";
    // --version and --help-all share the Standard action, while --help further down has an action
    // of its own.
    QTest::newRow("--version") << QStringList{"--version"} << Action::Standard << none << ""
                               << false << false << "";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << Action::Standard << none << ""
                                << false << false << "";
    QTest::newRow("--help") << QStringList{"--help"} << Action::Help << none << "" << false << false
                            << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << Action::Usage << none << ""
                                    << false << false << "Unknown option 'frobnicate'.";
    // json is expected to be true although the line is wrong, because the error has to be reported
    // in the form the caller asked for.
    QTest::newRow("unknown option, --json")
        << QStringList{"list", "--json", "--bogus"} << Action::Usage << none << "" << false << true
        << "Unknown option 'bogus'.";
    // An option that takes no value is refused when it gets one, and not taken as a plain --close.
    QTest::newRow("value given to --close")
        << QStringList{"--close=now"} << Action::Usage << none << "" << false << false
        << "Unexpected value after '--close'.";
    QTest::newRow("list") << QStringList{"list"} << Action::List << none << "" << false << false
                          << "";
    QTest::newRow("list --json") << QStringList{"list", "--json"} << Action::List << none << ""
                                 << false << true << "";
    QTest::newRow("option before command")
        << QStringList{"--json", "list"} << Action::List << none << "" << false << true << "";
    // The value xcb belongs to -platform and must not be taken for the command word, which would
    // give an unknown command.
    QTest::newRow("Qt option and command") << QStringList{"-platform", "xcb", "list"}
                                           << Action::List << none << "" << false << false << "";
    QTest::newRow("update receiver") << QStringList{"update", "receiver"} << Action::Update
                                     << Device::Receiver << "" << false << false << "";
    QTest::newRow("update headset, all")
        << QStringList{"update", "headset", "--file", "a.dfu", "--yes", "--json"} << Action::Update
        << Device::Headset << "a.dfu" << true << true << "";
    // The same choices in their other spelling: the value joined with an equals sign, and the
    // short form of --yes.
    QTest::newRow("--file=, -y") << QStringList{"update", "receiver", "--file=b.dfu", "-y"}
                                 << Action::Update << Device::Receiver << "b.dfu" << true << false
                                 << "";
    QTest::newRow("repair --yes") << QStringList{"repair", "--yes"} << Action::Repair << none << ""
                                  << true << false << "";
    QTest::newRow("unknown command") << QStringList{"flash"} << Action::Usage << none << "" << false
                                     << false << "Unknown command 'flash'.";
    QTest::newRow("update without device") << QStringList{"update"} << Action::Usage << none << ""
                                           << false << false << "update takes the device";
    // A wrong device, a missing one and one too many all lead to the same message.
    QTest::newRow("update of something else")
        << QStringList{"update", "mouse"} << Action::Usage << none << "" << false << false
        << "update takes the device";
    QTest::newRow("update of two") << QStringList{"update", "receiver", "headset"} << Action::Usage
                                   << none << "" << false << false << "update takes the device";
    // An empty file name is an error and is not treated as if --file had been left out.
    QTest::newRow("--file without a name")
        << QStringList{"update", "receiver", "--file="} << Action::Usage << none << "" << false
        << false << "--file needs";
    QTest::newRow("list with an argument") << QStringList{"list", "all"} << Action::Usage << none
                                           << "" << false << false << "list takes no argument";
    // The yes value of this row is not compared, and neither is the file name in the repair row
    // below: decision() returns early for usage errors.
    QTest::newRow("list --yes") << QStringList{"list", "--yes"} << Action::Usage << none << ""
                                << true << false << "list takes only --json";
    QTest::newRow("repair --file")
        << QStringList{"repair", "--file", "a.dfu"} << Action::Usage << none << "a.dfu" << false
        << false << "--file goes with update";
    QTest::newRow("--json alone") << QStringList{"--json"} << Action::Usage << none << "" << false
                                  << true << "go with a command";
    QTest::newRow("--close with a command")
        << QStringList{"--close", "list"} << Action::Usage << none << "" << false << false
        << "--close takes no command";
    // After a bare -- nothing is read as an option any more, so --json becomes the command word
    // and json stays false.
    QTest::newRow("after --, a word") << QStringList{"--", "--json"} << Action::Usage << none << ""
                                      << false << false << "Unknown command '--json'.";
}

void TestCommandLine::decision()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(Device, device);
    QFETCH(QString, file);
    QFETCH(bool, yes);
    QFETCH(bool, json);
    QFETCH(QString, error);

    // The program's name comes first, as in argv, and is not itself taken for a command.
    const CommandLine line(QStringList{QStringLiteral("pellora")} + arguments);
    // A usage error found while reading a command is still a usage error.
    const Action expected = !error.isEmpty() ? Action::Usage : action;
    QCOMPARE(line.action(), expected);
    // Close, Help, Standard, Window and Usage are not commands. History is listed for
    // completeness; its rows are in historyChoice_data.
    QCOMPARE(line.isCommand(),
             expected == Action::List || expected == Action::Update || expected == Action::Repair
                 || expected == Action::History);
    if (expected == Action::Usage) {
        QVERIFY2(line.error().contains(error), qPrintable(line.error()));
        // With --json the usage error is reported as JSON too.
        QCOMPARE(line.json(), json);
        // Device, file and yes have no agreed value after a usage error, so they are left
        // unchecked.
        return;
    }
    QVERIFY(line.error().isEmpty());
    QCOMPARE(line.device(), device);
    QCOMPARE(line.file(), file);
    QCOMPARE(line.assumeYes(), yes);
    QCOMPARE(line.json(), json);
}

// --serial picks one device of several for update and repair, and goes with nothing else.
// history reads the journal: --serial and --since narrow it down; --since goes with nothing else.
void TestCommandLine::historyChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QDateTime>("since");
    QTest::addColumn<QString>("error");

    // An invalid date and time stands for a line without --since. In the error rows it is a mere
    // filler that is not compared.
    const QDateTime none;
    QTest::newRow("history") << QStringList{"history"} << "" << none << "";
    QTest::newRow("all of it") << QStringList{"history", "--json",  "--serial",
                                              "RX-1",    "--since", "2026-12-01T08:00:00Z"}
                               << "RX-1" << QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC)
                               << "";
    // An offset is taken into account: 09:30 at +01:00 is 08:30 UTC.
    QTest::newRow("with a zone") << QStringList{"history", "--since=2026-12-01T09:30:00+01:00"}
                                 << "" << QDateTime(QDate(2026, 12, 1), QTime(8, 30), Qt::UTC)
                                 << "";
    // A date alone means midnight in local time. The expected value is worked out with the
    // machine's own zone, so the row holds anywhere; one hour ahead of UTC, for example, it is
    // 23:00 UTC on 30 November.
    QTest::newRow("a day, local time") << QStringList{"history", "--since", "2026-12-01"} << ""
                                       << QDateTime(QDate(2026, 12, 1), QTime(0, 0)).toUTC() << "";
    QTest::newRow("not a date") << QStringList{"history", "--since", "yesterday"} << "" << none
                                << "--since needs a date";
    QTest::newRow("history with an argument")
        << QStringList{"history", "receiver"} << "" << none << "history takes no argument";
    QTest::newRow("history --yes")
        << QStringList{"history", "--yes"} << "" << none << "history takes only";
    // The same option gives two different errors: with another command it is the wrong option for
    // it, and alone, in the next row, it lacks a command.
    QTest::newRow("list --since") << QStringList{"list", "--since", "2026-12-01"} << "" << none
                                  << "--since goes with history";
    QTest::newRow("--since alone")
        << QStringList{"--since", "2026-12-01"} << "" << none << "go with a command";
}

void TestCommandLine::historyChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, serial);
    QFETCH(QDateTime, since);
    QFETCH(QString, error);

    const CommandLine line(QStringList{QStringLiteral("pellora")} + arguments);
    // This table has no action column: a row with an error text must give Usage, and any other row
    // must give History.
    if (!error.isEmpty()) {
        QCOMPARE(line.action(), Action::Usage);
        QVERIFY2(line.error().contains(error), qPrintable(line.error()));
        return;
    }
    QCOMPARE(line.action(), Action::History);
    QVERIFY(line.isCommand());
    QCOMPARE(line.serial(), serial);
    // QDateTime compares moments, so the result does not depend on whether the parsed time is kept
    // in local time or in UTC.
    QCOMPARE(line.since(), since);
}

void TestCommandLine::serialChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("error");

    QTest::newRow("update --serial")
        << QStringList{"update", "receiver", "--serial", "RX-0001"} << Action::Update << "RX-0001"
        << "";
    // The serial number contains a space and has to come through whole, as it is part of a single
    // argument.
    QTest::newRow("--serial=, with a file")
        << QStringList{"update", "headset", "--serial=HS 7", "--file", "a.dfu"} << Action::Update
        << "HS 7"
        << "";
    QTest::newRow("repair --serial")
        << QStringList{"repair", "--serial", "RX-2", "--yes"} << Action::Repair << "RX-2"
        << "";
    // Without --serial the getter returns an empty string. That is why an empty serial number
    // given on purpose is refused in the rows below: the two could not be told apart.
    QTest::newRow("update without --serial")
        << QStringList{"update", "receiver"} << Action::Update << ""
        << "";
    QTest::newRow("empty serial number")
        << QStringList{"update", "receiver", "--serial="} << Action::Usage << ""
        << "--serial needs";
    // An empty argument of its own is refused just like an empty value after the equals sign.
    QTest::newRow("repair, empty serial number")
        << QStringList{"repair", "--serial", ""} << Action::Usage << ""
        << "--serial needs";
    QTest::newRow("list --serial") << QStringList{"list", "--serial", "RX-1"} << Action::Usage << ""
                                   << "list takes only --json";
    QTest::newRow("--serial alone") << QStringList{"--serial", "RX-1"} << Action::Usage << ""
                                    << "go with a command";
}

void TestCommandLine::serialChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, serial);
    QFETCH(QString, error);

    const CommandLine line(QStringList{QStringLiteral("pellora")} + arguments);
    QCOMPARE(line.action(), action);
    // Usage rows carry an empty serial only to fill the column, so it is not compared.
    if (action == Action::Usage) {
        QVERIFY2(line.error().contains(error), qPrintable(line.error()));
        return;
    }
    QCOMPARE(line.serial(), serial);
}

// Looks for fragments and not for the whole text, so the layout of the help can change while the
// commands, their options and the busy exit code stay documented.
void TestCommandLine::helpNamesTheCommands()
{
    const CommandLine line(QStringList{QStringLiteral("pellora"), QStringLiteral("--help")});
    const QString help = line.helpText();
    QVERIFY2(help.startsWith(QLatin1String("Usage: ")), qPrintable(help));
    QVERIFY(help.contains(QLatin1String("Pellora - Headset Pairing & Update Utility")));
    QVERIFY(help.contains(QLatin1String("-c, --close")));
    QVERIFY(help.contains(QLatin1String("Close application instance.")));
    for (const char* command : {"list [--json]", "update receiver|headset", "repair [--yes]",
                                "6 busy", "--serial SERIAL", "history [--json]", "--since DATE"}) {
        // The fragment itself is the failure message, which tells which one of the loop is absent.
        QVERIFY2(help.contains(QLatin1String(command)), command);
    }
}

void TestCommandLine::progressFigures_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<qint64>("left");

    // Half of 1,200,000 bytes is 600,000; in 10 seconds that makes 60,000 a second, and the other
    // 600,000 bytes take 10 seconds more.
    QTest::newRow("half in ten seconds")
        << qint64(1200000) << 50 << qint64(10000) << qint64(60000) << qint64(10);
    // A tenth is 72,335 bytes in one second, and the remaining 651,015 bytes take exactly 9
    // seconds at that rate.
    QTest::newRow("a tenth in one second")
        << qint64(723350) << 10 << qint64(1000) << qint64(72335) << qint64(9);
    QTest::newRow("done") << qint64(1000000) << 100 << qint64(20000) << qint64(50000) << qint64(0);
    // 990 bytes in 990 ms make 1,000 a second. The last 10 bytes need only 10 ms, which is shown
    // as 1 second, so that 0 is not reported before the end.
    QTest::newRow("left rounds up")
        << qint64(1000) << 99 << qint64(990) << qint64(1000) << qint64(1);
    // -1 stands for a figure that is not known. It is expected for both figures when the size, the
    // percentage or the elapsed time is zero, as no rate can be worked out then.
    QTest::newRow("size unknown") << qint64(0) << 50 << qint64(1000) << qint64(-1) << qint64(-1);
    QTest::newRow("nothing yet") << qint64(1000000) << 0 << qint64(1000) << qint64(-1)
                                 << qint64(-1);
    QTest::newRow("no time yet") << qint64(1000000) << 5 << qint64(0) << qint64(-1) << qint64(-1);
}

void TestCommandLine::progressFigures()
{
    QFETCH(qint64, total);
    QFETCH(int, percent);
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, rate);
    QFETCH(qint64, left);

    // Both are called without a meter and take the elapsed time as an argument, so these rows do
    // not depend on the clock.
    QCOMPARE(Cli::ProgressMeter::bytesPerSecond(total, percent, elapsedMs), rate);
    QCOMPARE(Cli::ProgressMeter::secondsLeft(total, percent, elapsedMs), left);
}

void TestCommandLine::progressText()
{
    // The units are decimal: 61,000 bytes are 61.0 kB and 2,500,000 are 2.5 MB, while 900 stays in
    // bytes without a decimal place.
    QCOMPARE(Cli::ProgressMeter::formatRate(61000), QStringLiteral("61.0 kB/s"));
    QCOMPARE(Cli::ProgressMeter::formatRate(2500000), QStringLiteral("2.5 MB/s"));
    QCOMPARE(Cli::ProgressMeter::formatRate(900), QStringLiteral("900 B/s"));
    QCOMPARE(Cli::ProgressMeter::formatDuration(12), QStringLiteral("12 s left"));
    // 125 seconds are 2 times 60 and 5 left over.
    QCOMPARE(Cli::ProgressMeter::formatDuration(125), QStringLiteral("2 min 5 s left"));

    // Before the first measurement only the percentage is known.
    Cli::ProgressMeter meter(1000000);
    meter.start();
    meter.update(0);
    // The number is padded to three places, so the text keeps its width from 0 to 100 percent.
    QCOMPARE(meter.text(), QStringLiteral("  0%"));
    // Lets measurable time pass since start(); with 0 ms elapsed there would be no rate and no
    // time left to show.
    QTest::qWait(20);
    meter.update(42);
    // The rate depends on how long the wait really took, so only the beginning and the end of the
    // text are compared.
    QVERIFY2(meter.text().startsWith(QLatin1String(" 42%  ")), qPrintable(meter.text()));
    QVERIFY2(meter.text().endsWith(QLatin1String(" left")), qPrintable(meter.text()));
    // A percentage above the range is cut to 100 and not shown as it came.
    meter.update(150);
    QCOMPARE(meter.percent(), 100);
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
