#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// The program run as a process: the command-line options and their exit codes.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();

private:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Result run(const QStringList& arguments);
};

TestStartup::Result TestStartup::run(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A runtime folder of its own: the process meets no instance of another test, nor becomes one.
    QTemporaryDir runtimeDir;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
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
    return result;
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedOut");
    QTest::addColumn<QString>("expectedErr");

    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << "Pellora - Headset Pairing & Update Utility 1.0.0.135\n" << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0
                        << "Pellora - Headset Pairing & Update Utility 1.0.0.135\n" << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Close application instance." << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1
                                    << "" << "Unknown option 'frobnicate'.";
    QTest::newRow("value given to --close") << QStringList{"--close=now"} << 1
                                            << "" << "Unexpected value after '--close'.";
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
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
