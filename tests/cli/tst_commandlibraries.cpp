#include "CommandProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// What a command maps: the dynamic loader's own record of every library it loads into the process
// (LD_DEBUG=files), the ones the program names and the ones it opens later alike. No command may
// load the window's module, Qt Gui, QML, Qt Quick or the X and graphics libraries; the window
// itself, asked for where it cannot be shown, loads them, which shows that the record sees them.
// The production program's --version and --help load Qt Core alone: not the commands' module nor
// the libraries of the layers the other commands run on (Qt Network, Qt D-Bus, the HID access,
// SQLite), which those commands load.
class TestCommandLibraries : public QObject {
    Q_OBJECT

private slots:
    void libraries_data();
    void libraries();
};

namespace {

// The libraries of the interface and what they bring in.
const QRegularExpression kInterfaceLibrary(QStringLiteral(
    R"(^(pellora-window\.so|libQt5(Gui|Qml|QmlModels|Quick|Widgets|XcbQpa)\.so.*|lib(GL|GLX|EGL|GLdispatch|OpenGL|X11|X11-xcb|xcb|xcb-.*|xkbcommon.*|drm|gbm|LLVM.*)\.so.*)$)"));

// The commands' module and the libraries of the layers below the window.
const QRegularExpression kLayerLibrary(QStringLiteral(
    R"(^(pellora-commands\.so|libQt5(Network|DBus)\.so.*|lib(hidapi-.*|udev|sqlite3|dbus-1)\.so.*)$)"));

// The file names the loader reported loading, for every process the run started.
QSet<QString> loadedLibraries(const QString& recordFolder)
{
    static const QRegularExpression loaded(QStringLiteral(R"(^\s*\d+:\s+file=(\S+)\s+\[\d+\];)"));
    QSet<QString> names;
    const QStringList records = QDir(recordFolder).entryList({QStringLiteral("ld.*")}, QDir::Files);
    for (const QString& record : records) {
        QFile file(QDir(recordFolder).filePath(record));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = loaded.match(line);
            if (match.hasMatch()) {
                names.insert(match.captured(1).section(QLatin1Char('/'), -1));
            }
        }
    }
    return names;
}

} // namespace

void TestCommandLibraries::libraries_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("window"); // the window is asked for: its libraries are loaded
    QTest::addColumn<bool>("layers"); // the layers' libraries are loaded

    QTest::addColumn<int>("exitCode"); // -1: whatever it is

    const QString production = CommandProcess::productionProgram();
    const QString demo = CommandProcess::demoProgram();
    // The commands with their exit codes: on this machine the production program finds no device;
    // the demonstration program updates and re-pairs its simulated ones.
    struct Command {
        QStringList arguments;
        int productionExitCode;
        int demoExitCode;
    };
    const QVector<Command> commands = {
        {{"--version"}, 0, 0},       {{"--help"}, 0, 0},
        {{"--close"}, 0, 0},         {{"list"}, 0, 0},
        {{"list", "--json"}, 0, 0},  {{"update", "receiver", "--yes"}, 2, 0},
        {{"repair", "--yes"}, 2, 0}, {{"history"}, -1, -1},
    };
    for (const Command& command : commands) {
        const QString name = command.arguments.join(QLatin1Char(' '));
        // The production program answers these two by itself; the demonstration program sets
        // up its simulated devices, on the layers, before it reads its command line.
        const bool answeredByItself = command.arguments == QStringList{"--version"}
            || command.arguments == QStringList{"--help"};
        QTest::newRow(qPrintable(QStringLiteral("pellora ") + name))
            << production << command.arguments << false << !answeredByItself
            << command.productionExitCode;
        QTest::newRow(qPrintable(QStringLiteral("pellora-demo ") + name))
            << demo << command.arguments << false << true << command.demoExitCode;
    }
    QTest::newRow("pellora, the window") << production << QStringList() << true << true << -1;
    QTest::newRow("pellora-demo, the window") << demo << QStringList() << true << true << -1;
}

void TestCommandLibraries::libraries()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, window);
    QFETCH(bool, layers);
    QFETCH(int, exitCode);

    CommandProcess fixture;
    // The demonstration program's machine: a receiver that has an update, and a headset.
    fixture.writeState(R"({"devices": [
        {"name": "receiver", "kind": "receiver", "serial": "RX-1", "firmware": "1.40"},
        {"name": "headset", "kind": "headset", "serial": "HS-1", "firmware": "1.40"}]})");
    QTemporaryDir record;
    QVERIFY(record.isValid());
    QProcessEnvironment environment = fixture.environment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), record.filePath(QStringLiteral("ld")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.closeWriteChannel();
    const CommandProcess::Result result = CommandProcess::collect(process, 120000);
    // Without a display the window ends as soon as Qt finds no screen; a command ends by itself.
    QVERIFY2(window || !result.crashed, result.err.constData());
    if (exitCode >= 0) {
        QVERIFY2(result.exitCode == exitCode, result.err.constData());
    }

    const QSet<QString> libraries = loadedLibraries(record.path());
    QVERIFY2(libraries.contains(QStringLiteral("libQt5Core.so.5")),
             qPrintable(QStringList(libraries.values()).join(QLatin1Char(' '))));
    QStringList interface;
    QStringList layer;
    for (const QString& library : libraries) {
        if (kInterfaceLibrary.match(library).hasMatch()) {
            interface.append(library);
        }
        if (kLayerLibrary.match(library).hasMatch()) {
            layer.append(library);
        }
    }
    interface.sort();
    layer.sort();
    if (layers) {
        // The production program's come from its commands' module; the demonstration program
        // names them itself.
        QVERIFY2(layer.contains(QStringLiteral("libQt5Network.so.5"))
                     && layer.contains(QStringLiteral("libsqlite3.so.0"))
                     && (program != CommandProcess::productionProgram()
                         || layer.contains(QStringLiteral("pellora-commands.so"))),
                 qPrintable(layer.join(QLatin1Char(' '))));
    } else {
        QVERIFY2(layer.isEmpty(), qPrintable(layer.join(QLatin1Char(' '))));
    }
    if (window) {
        QVERIFY2(interface.contains(QStringLiteral("pellora-window.so"))
                     && interface.contains(QStringLiteral("libQt5Gui.so.5")),
                 qPrintable(interface.join(QLatin1Char(' '))));
    } else {
        QVERIFY2(interface.isEmpty(), qPrintable(interface.join(QLatin1Char(' '))));
    }
}

QTEST_GUILESS_MAIN(TestCommandLibraries)
#include "tst_commandlibraries.moc"
