/*
 * Runs the built programs as separate processes and judges them by exit code, standard output,
 * standard error and the files they leave in the runtime folder. Most tests take a table of
 * arguments or environment settings, give each row a fresh CommandProcess, and compare its Result
 * with the row. Two tests need a live process to talk to: one starts a window and closes it from a
 * second process that shares its runtime folder, the other answers a prompt through a
 * pseudo-terminal. In both the wait before the next step matters, since acting too early would
 * test something else.
 */
#include "CommandProcess.h"
#include "tests/support/TestTime.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The production program's options and a command over ssh, with no display and no platform
// plugin to fall back on; and the commands on a terminal, which `script` gives them.
class TestCliOptions : public QObject {
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void usageErrors_data();
    void usageErrors();
    void windowWithoutADisplay_data();
    void windowWithoutADisplay();
    void closeReachesTheWindow_data();
    void closeReachesTheWindow();
    void onATerminal_data();
    void onATerminal();
};

namespace {

QString describe(const CommandProcess::Result& r)
{
    // The two outputs go in with one arg() call, so that a "%3" printed by the program is shown as
    // it is and not taken for a place to fill.
    return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3")
        .arg(r.exitCode)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

QStringList runtimeFiles(const CommandProcess& fixture)
{
    // QDir::System is what lists sockets; without it a socket left behind, or the one a running
    // window makes, would not be seen.
    return QDir(fixture.runtimeDir())
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// An X display number no server on this machine has, neither as a file nor as an abstract socket.
int unusedDisplayNumber()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    // If the table cannot be read the list is empty, and the check for a socket file decides
    // alone.
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll()
                                                                   : QByteArray();
    for (int number = 4700;; ++number) {
        const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        // The line break ends the name, so that a socket X47001 does not make X4700 look taken. An
        // abstract socket is listed with "@" before the same path, which contains() finds as well.
        if (!QFileInfo::exists(path) && !listening.contains(path.toLatin1() + '\n')) {
            return number;
        }
    }
}

// A socket file that no one listens on any more, as a server that died leaves it.
bool makeStaleSocket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The path must leave room for its closing null byte; one that is too long returns false
    // instead of being cut to another name.
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    qstrcpy(address.sun_path, name.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() creates the file, and listen() is never called. Closing the descriptor leaves the
    // file in place, so a later connection finds a socket but is refused.
    const bool bound = fd >= 0
        && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

} // namespace

void TestCliOptions::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // exact when it ends with a line break, else contained
    QTest::addColumn<QString>("err"); // empty: nothing at all on standard error

    const QString version =
        QStringLiteral("Pellora - Headset Pairing & Update Utility 1.0.0.135\n");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Close application instance."
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Exit codes: 0 done, 1 usage error"
                        << "";
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << 1 << ""
        << "pellora: Unknown option 'frobnicate'. See pellora --help.\n";
    QTest::newRow("value given to --close")
        << QStringList{"--close=now"} << 1 << ""
        << "pellora: Unexpected value after '--close'. See pellora --help.\n";
    // Nothing to close is a success without a word, so an exit code of 0 from --close does not
    // prove that a window was there.
    QTest::newRow("--close, no instance") << QStringList{"--close"} << 0 << ""
                                          << "";
    QTest::newRow("-c, no instance") << QStringList{"-c"} << 0 << ""
                                     << "";
    QTest::newRow("unknown command") << QStringList{"flash"} << 1 << ""
                                     << "Unknown command 'flash'.";
    QTest::newRow("update of nothing") << QStringList{"update"} << 1 << ""
                                       << "receiver or headset";
    // The real hidapi: whatever this machine has, none of it is a receiver or headset.
    QTest::newRow("list --json") << QStringList{"list", "--json"} << 0 << "{\"devices\":[]}\n"
                                 << "";
}

void TestCliOptions::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    CommandProcess fixture;
    const CommandProcess::Result r = fixture.run(arguments, CommandProcess::productionProgram());
    // Checked together, because the exit code says nothing of value after a crash; the message
    // shows both outputs of the failing run.
    QVERIFY2(!r.crashed && r.exitCode == exitCode, qPrintable(describe(r)));
    if (out.endsWith(QLatin1Char('\n'))) {
        QCOMPARE(QString::fromUtf8(r.out), out);
    } else {
        // An empty `out` is contained in any text, so rows that leave it empty are judged by their
        // exit code and standard error.
        QVERIFY2(QString::fromUtf8(r.out).contains(out), qPrintable(describe(r)));
    }
    if (err.isEmpty()) {
        QVERIFY2(r.err.isEmpty(), qPrintable(describe(r)));
    } else if (err.endsWith(QLatin1Char('\n'))) {
        QCOMPARE(QString::fromUtf8(r.err), err);
    } else {
        QVERIFY2(QString::fromUtf8(r.err).contains(err), qPrintable(describe(r)));
    }
    // No instance is left behind: no socket, and at most the lock files that stay on purpose.
    for (const QString& name : runtimeFiles(fixture)) {
        QVERIFY2(name.endsWith(QLatin1String(".lock")), qPrintable(name));
    }
}

// Every usage error: one line on standard error that names the help, not the window's title; with
// --json also the result line on standard output, as every other outcome has it.
void TestCliOptions::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");

    QTest::newRow("unknown option") << QStringList{"list", "--bogus"} << "Unknown option 'bogus'.";
    QTest::newRow("unknown option, --json")
        << QStringList{"list", "--json", "--bogus"} << "Unknown option 'bogus'.";
    QTest::newRow("unknown command, --json")
        << QStringList{"frobnicate", "--json"} << "Unknown command 'frobnicate'.";
    QTest::newRow("update of nothing, --json")
        << QStringList{"update", "--json"} << "update takes the device to update";
    QTest::newRow("repair --file, --json")
        << QStringList{"repair", "--file", "x", "--json"} << "--file goes with update.";
    QTest::newRow("--yes alone") << QStringList{"--yes"} << "go with a command";
}

void TestCliOptions::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);

    CommandProcess fixture;
    const CommandProcess::Result r = fixture.run(arguments, CommandProcess::productionProgram());
    QVERIFY2(!r.crashed && r.exitCode == 1, qPrintable(describe(r)));
    const QString err = QString::fromUtf8(r.err);
    // The start, the reason and the end are checked apart, as the wording between them may differ.
    // The end includes the line break, so a count of one means that nothing comes before or after
    // this line.
    QVERIFY2(err.startsWith(QLatin1String("pellora: ")) && err.contains(why)
                 && err.endsWith(QLatin1String(" See pellora --help.\n")) && err.count('\n') == 1,
             qPrintable(describe(r)));
    if (!arguments.contains(QLatin1String("--json"))) {
        QVERIFY2(r.out.isEmpty(), qPrintable(describe(r)));
        return;
    }
    // The first check counts the lines that are JSON objects, the second counts all line breaks.
    // Together they leave no room for plain text beside the result line.
    QCOMPARE(r.json.size(), 1);
    QCOMPARE(r.out.count('\n'), 1);
    const QJsonObject result = r.last();
    QCOMPARE(result.value(QStringLiteral("event")).toString(), QStringLiteral("result"));
    QCOMPARE(result.value(QStringLiteral("result")).toString(), QStringLiteral("usage"));
    QCOMPARE(result.value(QStringLiteral("exitCode")).toInt(), 1);
    // The same reason must reach a script that reads only standard output.
    QVERIFY(result.value(QStringLiteral("message")).toString().contains(why));
}

// The window over ssh, or with a display that names no server: one line that it needs a display
// and which commands work without one, and the usage error's exit code, not the platform
// plugin's abort. In `environment`, RUNTIME stands for the runtime folder.
void TestCliOptions::windowWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("staleSocket"); // made in the runtime folder first, if named

    // Looked up once while the table is filled, so the rows built from it name the same display.
    const QString n = QString::number(unusedDisplayNumber());
    QTest::newRow("none named") << QStringList() << QString();
    QTest::newRow("an X display with no server") << QStringList{"DISPLAY=:" + n} << QString();
    QTest::newRow("its screen, through unix")
        << QStringList{"DISPLAY=unix:" + n + ".0"} << QString();
    QTest::newRow("a host that refuses") << QStringList{"DISPLAY=127.0.0.1:" + n} << QString();
    QTest::newRow("a socket path with nothing there")
        << QStringList{"DISPLAY=RUNTIME/missing/X0"} << QString();
    // The file is X0 and the setting says X0.0: the program has to take ".0" as the screen and
    // still find the socket.
    QTest::newRow("a socket its server left behind") << QStringList{"DISPLAY=RUNTIME/X0.0"} << "X0";
    // DISPLAY is set but empty, and the display comes from the command line instead, through the
    // two ARG entries.
    QTest::newRow("an X display option with no server")
        << QStringList{"DISPLAY=", "ARG=-display", "ARG=:" + n} << QString();
    QTest::newRow("a Wayland socket that does not exist")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-7"} << QString();
    // WAYLAND_DISPLAY is not set here, so the name falls back to wayland-0 in the runtime folder,
    // where the stale socket waits.
    QTest::newRow("the default Wayland socket, left behind")
        << QStringList{"QT_QPA_PLATFORM=wayland"} << "wayland-0";
    QTest::newRow("a Wayland socket path that does not exist")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=RUNTIME/missing/wayland-0"}
        << QString();
    // Qt takes the list as platforms to try in turn. Both fail here, and the test still expects a
    // single line, not one for each.
    QTest::newRow("neither of two platforms")
        << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:" + n} << QString();
}

void TestCliOptions::windowWithoutADisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, staleSocket);

    CommandProcess fixture;
    QProcessEnvironment env = fixture.environment();
    // The fixture asks for xcb; without this the rows that name no platform would not show what
    // the program chooses by itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!staleSocket.isEmpty()) {
        QVERIFY(makeStaleSocket(QDir(fixture.runtimeDir()).filePath(staleSocket)));
    }
    QStringList arguments;
    // A copy, because the runtime folder differs for each fixture and its path is filled in here.
    for (QString setting : environment) {
        setting.replace(QLatin1String("RUNTIME"), fixture.runtimeDir());
        const QString name = setting.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so a value may contain that sign. "DISPLAY=" gives
        // an empty value, which is inserted as such.
        const QString value = setting.section(QLatin1Char('='), 1);
        if (name == QLatin1String("ARG")) {
            arguments << value;
        } else {
            env.insert(name, value);
        }
    }
    QProcess process;
    // The process is set up by hand, because the fixture's start() would put its own environment
    // in place of this one.
    process.setProcessEnvironment(env);
    process.start(CommandProcess::productionProgram(), arguments);
    const CommandProcess::Result r = CommandProcess::collect(process);
    QVERIFY2(!r.crashed && r.exitCode == 1, qPrintable(describe(r)));
    const QString err = QString::fromUtf8(r.err);
    // The line has to name the commands that work without a display, so one that is renamed or
    // left out of the message fails here.
    QVERIFY2(err.count('\n') == 1 && err.contains(QLatin1String("needs a display"))
                 && err.contains(QLatin1String("list")) && err.contains(QLatin1String("update"))
                 && err.contains(QLatin1String("repair")),
             qPrintable(describe(r)));
    QVERIFY(r.out.isEmpty());
}

// A window in the user's session, and --close from a login without a display. The session's X
// display as it names it, and through "unix", with its screen.
void TestCliOptions::closeReachesTheWindow_data()
{
    QTest::addColumn<QString>("display"); // empty: the session's own

    QTest::newRow("the session's") << QString();
    // Matches a local display such as ":1" or ":1.0" and captures the 1, which gives "unix:1.0". A
    // display with a host, such as "localhost:10.0", does not match, and the row is left out.
    const QRegularExpressionMatch local = QRegularExpression(QStringLiteral("^:(\\d+)(\\.\\d+)?$"))
                                              .match(qEnvironmentVariable("DISPLAY"));
    if (local.hasMatch()) {
        QTest::newRow("its screen, through unix") << "unix:" + local.captured(1) + ".0";
    }
}

void TestCliOptions::closeReachesTheWindow()
{
    QFETCH(QString, display);

    CommandProcess fixture;
    QProcessEnvironment windowEnv = fixture.windowEnvironment();
    if (!display.isEmpty()) {
        windowEnv.insert(QStringLiteral("DISPLAY"), display);
    }
    QProcess window;
    window.setProcessEnvironment(windowEnv);
    window.start(CommandProcess::productionProgram(), QStringList{});
    // The socket shows that the window can be reached. If --close ran before that it would find no
    // instance, succeed all the same, and leave the window open.
    QTRY_VERIFY_WITH_TIMEOUT(runtimeFiles(fixture).join(' ').contains(QLatin1String(".socket")),
                             TestTime::scaled(30000));

    // The same fixture gives both processes one runtime folder, where they meet; this second one
    // runs without a display.
    const CommandProcess::Result close = fixture.run({"--close"},
                                                     CommandProcess::productionProgram());
    QVERIFY2(close.exitCode == 0 && close.err.isEmpty() && close.out.isEmpty(),
             qPrintable(describe(close)));
    // This is the real proof: the window has to end by itself, with a normal exit and code 0,
    // after --close has returned.
    QVERIFY(window.waitForFinished(TestTime::scaled(30000)));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
}

void TestCliOptions::onATerminal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("shown");

    // The terminal turns each line break into "\r\n". The progress text begins with a return to
    // the line's start and the sequence that clears it, so it is redrawn in place.
    QTest::newRow("update, yes") << "update receiver" << QByteArray("y\n") << 0
                                 << QStringList{"Pellora updates the receiver from firmware 1.40 "
                                                "to 1.41.\r\nStart the update? [y/N] ",
                                                "\r\x1b[KUpdating the receiver: ", "B/s", " s left",
                                                "Finished: the receiver runs firmware 1.41."};
    QTest::newRow("update, no") << "update receiver" << QByteArray("n\n") << 7
                                << QStringList{"Start the update? [y/N] ", "Nothing was changed."};
    // An empty answer stands for the end of input, which must count as a no: exit code 7 and
    // nothing changed.
    QTest::newRow("update, end of input")
        << "update receiver" << QByteArray() << 7
        << QStringList{"Start the update? [y/N] ", "Nothing was changed."};
    QTest::newRow("repair, Enter")
        << "repair" << QByteArray("\n") << 0
        << QStringList{
               "pairing button until its light blinks.\r\nPress Enter when the light blinks",
               "Finished: the receiver and the headset are paired."};
}

void TestCliOptions::onATerminal()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, answer);
    QFETCH(int, exitCode);
    QFETCH(QStringList, shown);

    CommandProcess fixture;
    // A link slow enough for several progress lines, fast enough for a quick run.
    fixture.writeState(
        "{ \"deviceWaitMs\": 3000, \"devices\": [ { \"kind\": \"receiver\", \"serial\": \"RX-1\", "
        "\"firmware\": \"1.40\", \"modeSwitchDelayMs\": 50, \"linkIntervalUs\": 20 } ] }");
    QProcess process;
    process.setProcessEnvironment(fixture.environment());
    // `script` runs the command on a pseudo-terminal: -e passes on the command's exit code, -f
    // writes output out at once so that the prompt is seen in time, and -c takes the command. Its
    // own record goes to /dev/null.
    process.start(QStringLiteral("script"),
                  {QStringLiteral("-qefc"),
                   CommandProcess::demoProgram() + QLatin1Char(' ') + command,
                   QStringLiteral("/dev/null")});
    QVERIFY(process.waitForStarted(30000));
    QByteArray out;
    // Reading empties the process's buffer, so each try adds to `out` instead of replacing it. The
    // two endings are those of the update and the repair prompt; the answer goes out only after
    // one of them has appeared.
    QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("] ")
                                 || out.contains("(Ctrl-C to stop). "),
                             30000);
    if (answer.isEmpty()) {
        process.write("\x04"); // the terminal's end of input
    } else {
        process.write(answer);
    }
    const CommandProcess::Result r = CommandProcess::collect(process);
    // collect() returns just what came after the prompt, so it is joined to the part already read
    // before the texts are looked for.
    out += r.out;
    QVERIFY2(!r.crashed && r.exitCode == exitCode, qPrintable(QString::fromUtf8(out + r.err)));
    // Each text is looked for on its own; their order in the output is not checked.
    for (const QString& text : shown) {
        QVERIFY2(out.contains(text.toUtf8()),
                 qPrintable(text + QStringLiteral("\n---\n") + QString::fromUtf8(out)));
    }
}

// The test itself needs no display, only an application object without a window system; the
// windows belong to the child processes.
QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_clioptions.moc"
