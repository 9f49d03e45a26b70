#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The program run as a process: the command-line options and their exit codes.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void noPrivateFolder_data();
    void noPrivateFolder();

private:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
        QStringList leftInRuntimeDir; // files in its runtime folder once it has ended
    };
    static Result run(const QStringList& arguments,
                      const QProcessEnvironment& extra = QProcessEnvironment());
};

TestStartup::Result TestStartup::run(const QStringList& arguments, const QProcessEnvironment& extra)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The suite's platform (an X server): the program now ends by returning from main, and the
    // offscreen platform leaks its screen when the application object goes.
    // A runtime folder of its own: the process meets no instance of another test, nor becomes one.
    QTemporaryDir runtimeDir;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    for (const QString& key : extra.keys()) {
        if (extra.value(key).isEmpty()) {
            env.remove(key);
        } else {
            env.insert(key, extra.value(key));
        }
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PELLORA_EXECUTABLE), arguments);
    Result result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.leftInRuntimeDir =
        QDir(runtimeDir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return result;
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedOut");
    QTest::addColumn<QString>("expectedErr");

    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << "Pellora - Headset Pairing & Update Utility 1.0.0.135\n"
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0
                        << "Pellora - Headset Pairing & Update Utility 1.0.0.135\n"
                        << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Close application instance."
                            << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << ""
                                    << "Unknown option 'frobnicate'.";
    QTest::newRow("value given to --close") << QStringList{"--close=now"} << 1 << ""
                                            << "Unexpected value after '--close'.";
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expectedOut);
    QFETCH(QString, expectedErr);

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    if (arguments.first().startsWith(QLatin1String("--help"))) {
        QVERIFY2(result.out.contains(expectedOut), qPrintable(result.out));
        QVERIFY2(result.out.contains(QLatin1String("-c, --close")), qPrintable(result.out));
        QVERIFY2(result.out.startsWith(QLatin1String("Usage: ")), qPrintable(result.out));
    } else if (!expectedOut.isEmpty()) {
        QCOMPARE(result.out, expectedOut);
    }
    if (!expectedErr.isEmpty()) {
        QVERIFY2(result.err.contains(expectedErr), qPrintable(result.err));
    }
    // Nothing of the instance channel outlives a start that only answered the command line; the
    // lock file may stay, by design.
    for (const QString& file : result.leftInRuntimeDir) {
        QVERIFY2(!file.endsWith(QLatin1String(".socket")), qPrintable(file));
    }
}

void TestStartup::noPrivateFolder_data()
{
    QTest::addColumn<bool>("otherUsersFolder"); // else one open to everybody
    QTest::newRow("temporary folder of another user") << true;
    QTest::newRow("temporary folder open to others") << false;
}

// Without a runtime folder, and with each fallback taken or unsafe, the program says why and
// fails; it neither exits silently nor uses a folder others can enter.
void TestStartup::noPrivateFolder()
{
    QFETCH(bool, otherUsersFolder);
    if (otherUsersFolder && ::geteuid() != 0) {
        QSKIP("needs root to give a folder to another user");
    }
    if (QFileInfo(QStringLiteral("/run/user/%1").arg(::getuid())).isDir()) {
        QSKIP("this user has a runtime folder under /run/user, which comes first");
    }
    QTemporaryDir tmp;
    QTemporaryDir home;
    const QString taken = tmp.path() + QStringLiteral("/pellora-%1").arg(::getuid());
    const QString cache = home.path()
        + QStringLiteral("/.cache/pellora-%1").arg(QSysInfo::machineHostName());
    QVERIFY(QDir().mkpath(taken) && QDir().mkpath(cache));
    for (const QString& folder : {taken, cache}) {
        const QByteArray path = QFile::encodeName(folder);
        QVERIFY(otherUsersFolder ? ::chown(path.constData(), 65534, 65534) == 0
                                 : ::chmod(path.constData(), 0777) == 0);
    }
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString()); // unset
    extra.insert(QStringLiteral("TMPDIR"), tmp.path());
    extra.insert(QStringLiteral("HOME"), home.path());

    const Result result = run({}, extra);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(taken) && result.err.contains(QLatin1String("XDG_RUNTIME_DIR")),
             qPrintable(result.err));
    QCOMPARE(QDir(taken).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
