/*
 * Starts the built demonstration program with QProcess and judges it from outside, by its standard
 * streams and the way it exits. Every test goes through start(), which gives the process a
 * controlled environment and, on request, runs it under another command. Good scenarios and
 * console input are tested on a program that keeps running until it's told to stop, bad ones on a
 * program that must end by itself with exit code 2.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The demonstration program as a user starts it: it names the simulated devices it holds, takes
// console commands on standard input and refuses a scenario it cannot use.
class TestDemoProcess : public QObject {
    Q_OBJECT

private slots:
    void startsWithScenario_data();
    void startsWithScenario();
    void consoleCommands();
    void badScenario_data();
    void badScenario();

private:
    // runUnder is a command with its own arguments, the program's path first; the demonstration
    // program and its arguments are added behind it. An empty list starts the program directly.
    void start(QProcess& process, const QStringList& arguments,
               const QString& envScenario = QString(), const QStringList& runUnder = {});

    // Every process gets a runtime folder of its own, so it meets no instance of another test.
    QTemporaryDir m_runtimeRoot;
    // A member and not a local, because badScenario_data() creates files here that badScenario()
    // hands to the program later.
    QTemporaryDir m_files;
    // Raised before use, so the runtime folders are named 1, 2, 3 and so on, and no two processes
    // of a run share one.
    int m_processCount = 0;
};

void TestDemoProcess::start(QProcess& process, const QStringList& arguments,
                            const QString& envScenario, const QStringList& runUnder)
{
    // Starts from the caller's environment and overrides what would sway the result. The offscreen
    // platform needs no display, and a scenario variable set in the developer's shell is removed
    // so that it can't replace the one under test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("PELLORA_DEMO_SCENARIO"));
    const QString runtimeDir = m_runtimeRoot.filePath(QString::number(++m_processCount));
    QDir().mkpath(runtimeDir);
    // The XDG specification asks for a runtime folder that only its owner can access, hence mode
    // 0700.
    QFile::setPermissions(runtimeDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    if (!envScenario.isEmpty()) {
        env.insert(QStringLiteral("PELLORA_DEMO_SCENARIO"), envScenario);
    }
    process.setProcessEnvironment(env);
    if (runUnder.isEmpty()) {
        process.start(QStringLiteral(PELLORA_DEMO_EXECUTABLE), arguments);
    } else {
        process.start(runUnder.first(),
                      runUnder.mid(1) + QStringList{PELLORA_DEMO_EXECUTABLE} + arguments);
    }
}

void TestDemoProcess::startsWithScenario_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("envScenario");
    QTest::addColumn<QString>("expected");

    // The rows cover the ways to name a scenario: none at all, the option with a separate value,
    // the option with an equals sign, and the environment variable. The expected text is a part of
    // standard error that tells the chosen scenario from the others.
    const QString dir = QStringLiteral(PELLORA_SCENARIO_DIR "/");
    QTest::newRow("built-in") << QStringList() << QString()
                              << "pellora-demo: headset: headset HS-20240117-0001, firmware 1.40, "
                                 "normal mode, plugged in";
    QTest::newRow("option") << QStringList{"--scenario", dir + "two-receivers.json"} << QString()
                            << "pellora-demo: right: receiver RX-20240117-0002, firmware 1.38";
    QTest::newRow("option=") << QStringList{"--scenario=" + dir + "up-to-date.json"} << QString()
                             << "firmware 1.41";
    QTest::newRow("environment")
        << QStringList() << dir + "receiver-only.json"
        << "headset HS-20240117-0001, firmware 1.40, normal mode, not plugged in";
    // The example files: which link picks them, and where they are.
    QTest::newRow("files to pick")
        << QStringList{"--scenario", dir + "picked-files.json"} << QString()
        << QStringLiteral("pellora-demo: firmware files to pick with \"Install from a file…\" on a "
                          "device's page, in /");
}

void TestDemoProcess::startsWithScenario()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, envScenario);
    QFETCH(QString, expected);

    QProcess process;
    // A good scenario doesn't end the program, so the test waits for the text and then stops the
    // process itself. Standard error is gathered over several reads because the text may arrive in
    // pieces.
    start(process, arguments, envScenario);
    QVERIFY(process.waitForStarted(30000));
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains(expected.toUtf8()),
                             60000);
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
}

void TestDemoProcess::consoleCommands()
{
    QProcess process;
    start(process, {});
    QVERIFY(process.waitForStarted(30000));
    // Two commands in one write. The answer to the second, unknown one is awaited, and since
    // commands are answered in order, the first answer must be in the gathered output by then and
    // needs no wait of its own.
    process.write("unplug receiver\nwhat\n");
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT(
        (out += process.readAllStandardOutput()).contains("unknown command \"what\""), 60000);
    QVERIFY(out.contains(
        "receiver: receiver RX-20240117-0001, firmware 1.40, normal mode, not plugged in"));
    // Not a terminal: no banner.
    QVERIFY(!out.contains("type \"help\""));
    process.closeWriteChannel();
    // End of input leaves the program running.
    QVERIFY(!process.waitForFinished(500));
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
}

void TestDemoProcess::badScenario_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The command the program runs under, if any.
    QTest::addColumn<QStringList>("runUnder");

    QTest::newRow("missing file") << QStringList{"--scenario", "/nonexistent/scenario.json"}
                                  << "cannot read" << QStringList();
    QTest::newRow("no file name") << QStringList{"--scenario"} << "--scenario needs a file name"
                                  << QStringList();
    QTest::newRow("not a scenario")
        << QStringList{"--scenario", QStringLiteral(PELLORA_SCENARIO_DIR "/../main.cpp")}
        << "not valid JSON" << QStringList();
    // Refused at once, never waited on nor read without end.
    const QString fifo = m_files.filePath(QStringLiteral("scenario.json"));
    // An existing pipe is accepted, as mkfifo() fails if the name is already taken. Nobody opens
    // this pipe for writing, so a program that simply opened it to read would block.
    QVERIFY(QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("a pipe as the scenario")
        << QStringList{"--scenario", fifo} << "is not a regular file" << QStringList();
    QTest::newRow("a pipe as the state")
        << QStringList{"--state", fifo, "list"} << "is not a regular file" << QStringList();
    QTest::newRow("a device as the scenario")
        << QStringList{"--scenario", "/dev/zero"} << "is not a regular file" << QStringList();
    // The device never reports an end of file, so reading it whole would never finish. The equals
    // form of --state is covered here as well.
    QTest::newRow("a device as the state")
        << QStringList{"--state=/dev/zero", "list"} << "is not a regular file" << QStringList();
    // A state that could not be kept would lose what the run did: it does not start. Root passes
    // every permission check, so as root the program runs without the capabilities that let it
    // write what its mode forbids.
    const QString locked = m_files.filePath(QStringLiteral("read-only.json"));
    QFile state(locked);
    QVERIFY(state.open(QIODevice::WriteOnly));
    // The content is a usable state with one receiver, so the refusal has to come from the file's
    // mode and not from what it holds.
    state.write(R"({ "devices": [ { "kind": "receiver" } ] })");
    state.close();
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    QStringList runUnder;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        QVERIFY2(!setpriv.isEmpty(), "setpriv (util-linux) is needed to test as root");
        const QString overrides = QStringLiteral("-dac_override,-dac_read_search");
        // Here setpriv itself comes first, since start() takes the first entry as the program to
        // run. The whole command becomes setpriv, its two options, the demonstration program, then
        // --state, the file and list.
        runUnder = QStringList{setpriv, "--inh-caps=" + overrides, "--bounding-set=" + overrides};
    }
    QTest::newRow("a state that cannot be written")
        << QStringList{"--state", locked, "list"} << "cannot write" << runUnder;
}

void TestDemoProcess::badScenario()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QStringList, runUnder);

    QProcess process;
    start(process, arguments, QString(), runUnder);
    // A program stuck on a pipe or on endless input shows up as this timeout.
    QVERIFY2(process.waitForFinished(20000), "the program waits on what it was given");
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestDemoProcess)
#include "tst_demoprocess.moc"
