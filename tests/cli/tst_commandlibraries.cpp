#include "CommandProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// What a command maps: the dynamic loader's own record of every library it loads into the process
// (LD_DEBUG=files), the ones the program names and the ones it opens later alike. No command may
// load the window's module, Qt Gui, QML, Qt Quick or the X and graphics libraries; the window
// itself, asked for where it cannot be shown, loads them, which shows that the record sees them.
// The production program loads what a command uses and no more: --version and --help Qt Core
// alone; the device layer (the commands' module, the HID access) every other command; the desktop
// services (their module, Qt Network and Qt D-Bus) only the commands that hold the instance or
// sleep (update, repair, --close) and the window; the journal (SQLite) only what writes or reads
// it (update, repair, history, the window; their module and SQLite). The demonstration program
// links them all.
class TestCommandLibraries : public QObject {
    Q_OBJECT

private slots:
    void libraries_data();
    void libraries();
    // An installation that lacks one of the modules: what needs it fails with a word on standard
    // error, the rest runs.
    void missingModule_data();
    void missingModule();
};

namespace {

// Whether a run loads a part's libraries.
enum Loads : int {
    No,
    Yes,
    Either, // when it finds what it needs (a journal to read)
};

// The libraries of the interface and what they bring in.
const QRegularExpression kInterfaceLibrary(QStringLiteral(
    R"(^(pellora-window\.so|libQt5(Gui|Qml|QmlModels|Quick|Widgets|XcbQpa)\.so.*|lib(GL|GLX|EGL|GLdispatch|OpenGL|X11|X11-xcb|xcb|xcb-.*|xkbcommon.*|drm|gbm|LLVM.*)\.so.*)$)"));
// The commands' module and the device layer's libraries.
const QRegularExpression kDeviceLibrary(
    QStringLiteral(R"(^(pellora-commands\.so|lib(hidapi-.*|udev)\.so.*)$)"));
// The desktop services' module and its libraries, with what Qt Network brings (Kerberos).
const QRegularExpression kDesktopLibrary(QStringLiteral(
    R"(^(pellora-desktop\.so|libQt5(Network|DBus)\.so.*|lib(dbus-1|gssapi_krb5|krb5)\.so.*)$)"));
// The journal's store and its library.
const QRegularExpression kJournalLibrary(
    QStringLiteral(R"(^(pellora-journal\.so|libsqlite3\.so.*)$)"));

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
    QTest::addColumn<int>("window");   // Loads: the interface's libraries
    QTest::addColumn<int>("devices");  // the device layer's
    QTest::addColumn<int>("desktop");  // the desktop services'
    QTest::addColumn<int>("journal");  // the journal's
    QTest::addColumn<int>("exitCode"); // -1: whatever it is

    const QString production = CommandProcess::productionProgram();
    const QString demo = CommandProcess::demoProgram();
    // The commands with their exit codes: on this machine the production program finds no device;
    // the demonstration program updates and re-pairs its simulated ones.
    struct Command {
        QStringList arguments;
        Loads devices;
        Loads desktop;
        Loads journal;
        int productionExitCode;
        int demoExitCode;
    };
    const QVector<Command> commands = {
        {{"--version"}, No, No, No, 0, 0},
        {{"--help"}, No, No, No, 0, 0},
        {{"--close"}, Yes, Yes, No, 0, 0},
        {{"list"}, Yes, No, No, 0, 0},
        {{"list", "--json"}, Yes, No, No, 0, 0},
        // No device to work on: nothing to record, so no journal is opened.
        {{"update", "receiver", "--yes"}, Yes, Yes, No, 2, 0},
        {{"repair", "--yes"}, Yes, Yes, No, 2, 0},
        // The fixture's journal folders hold no journal yet: there is none to open.
        {{"history"}, Yes, No, Either, -1, -1},
    };
    for (const Command& command : commands) {
        const QString name = command.arguments.join(QLatin1Char(' '));
        QTest::newRow(qPrintable(QStringLiteral("pellora ") + name))
            << production << command.arguments << int(No) << int(command.devices)
            << int(command.desktop) << int(command.journal) << command.productionExitCode;
        // The demonstration program links every layer, and sets up its simulated devices on them
        // before it reads its command line.
        QTest::newRow(qPrintable(QStringLiteral("pellora-demo ") + name))
            << demo << command.arguments << int(No) << int(Yes) << int(Yes) << int(Yes)
            << command.demoExitCode;
    }
    // Without a display the window ends before it opens the journal.
    QTest::newRow("pellora, the window")
        << production << QStringList() << int(Yes) << int(Yes) << int(Yes) << int(Either) << -1;
    QTest::newRow("pellora-demo, the window")
        << demo << QStringList() << int(Yes) << int(Yes) << int(Yes) << int(Yes) << -1;
}

void TestCommandLibraries::libraries()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, window);
    QFETCH(int, devices);
    QFETCH(int, desktop);
    QFETCH(int, journal);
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
    QVERIFY2(window == Yes || !result.crashed, result.err.constData());
    if (exitCode >= 0) {
        QVERIFY2(result.exitCode == exitCode, result.err.constData());
    }

    const QSet<QString> libraries = loadedLibraries(record.path());
    QVERIFY2(libraries.contains(QStringLiteral("libQt5Core.so.5")),
             qPrintable(QStringList(libraries.values()).join(QLatin1Char(' '))));
    const bool production = program == CommandProcess::productionProgram();
    // Each part: whether it is expected, the pattern of its libraries, and those of them that
    // show it is there (the production program's own module first; the demonstration program's
    // devices are simulated, in the program).
    struct Part {
        const char* name;
        int expected; // Loads
        const QRegularExpression& pattern;
        QStringList showing;
    };
    const QVector<Part> parts = {
        {"interface", window, kInterfaceLibrary, {"pellora-window.so", "libQt5Gui.so.5"}},
        {"device layer", devices, kDeviceLibrary,
         production ? QStringList{"pellora-commands.so", "libudev.so.1"} : QStringList()},
        {"desktop services", desktop, kDesktopLibrary,
         production ? QStringList{"pellora-desktop.so", "libQt5Network.so.5", "libQt5DBus.so.5"}
                    : QStringList{"libQt5Network.so.5", "libQt5DBus.so.5"}},
        {"journal", journal, kJournalLibrary,
         production ? QStringList{"pellora-journal.so", "libsqlite3.so.0"}
                    : QStringList{"libsqlite3.so.0"}},
    };
    for (const Part& part : parts) {
        QStringList found;
        for (const QString& library : libraries) {
            if (part.pattern.match(library).hasMatch()) {
                found.append(library);
            }
        }
        found.sort();
        const QString seen = QStringLiteral("%1: %2").arg(QLatin1String(part.name),
                                                          found.join(QLatin1Char(' ')));
        if (part.expected == Yes) {
            for (const QString& library : part.showing) {
                QVERIFY2(found.contains(library), qPrintable(seen));
            }
        } else if (part.expected == No) {
            QVERIFY2(found.isEmpty(), qPrintable(seen));
        }
    }
}

void TestCommandLibraries::missingModule_data()
{
    QTest::addColumn<QString>("missing"); // the module left out
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error; empty: nothing about a module
    QTest::addColumn<bool>("journal"); // the user's journal folder holds a journal

    const QString desktop = QStringLiteral("pellora-desktop.so");
    const QString journal = QStringLiteral("pellora-journal.so");
    const QString noDesktop = QStringLiteral("desktop module cannot be loaded");
    QTest::newRow("no desktop module: list")
        << desktop << QStringList{"list", "--json"} << 0 << QString() << false;
    QTest::newRow("no desktop module: update")
        << desktop << QStringList{"update", "receiver", "--yes"} << 4 << noDesktop << false;
    QTest::newRow("no desktop module: --close")
        << desktop << QStringList{"--close"} << 1 << noDesktop << false;
    QTest::newRow("no desktop module: the window")
        << desktop << QStringList() << 1 << noDesktop << false;
    // The journal there cannot be read: the reason is said, and the history is not known.
    QTest::newRow("no journal module: history")
        << journal << QStringList{"history"} << 4
        << QStringLiteral("A journal could not be read: the journal's module cannot be loaded")
        << true;
    // A command with nothing to record (here: no receiver) never needs the module.
    QTest::newRow("no journal module: update")
        << journal << QStringList{"update", "receiver", "--yes"} << 2 << QString() << true;
    QTest::newRow("no journal module: list")
        << journal << QStringList{"list", "--json"} << 0 << QString() << true;
}

void TestCommandLibraries::missingModule()
{
    QFETCH(QString, missing);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(bool, journal);

    // The program copied, with its modules beside it as the build tree has them, but one.
    const QFileInfo built(CommandProcess::productionProgram());
    const QDir builtModules(built.dir().filePath(QStringLiteral(PELLORA_MODULE_DIR_FROM_PROGRAM)));
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir programDir(tree.filePath(built.dir().dirName()));
    QVERIFY(QDir().mkpath(programDir.path()));
    const QString program = programDir.filePath(built.fileName());
    QVERIFY(QFile::copy(built.filePath(), program));
    const QDir modules(programDir.filePath(QStringLiteral(PELLORA_MODULE_DIR_FROM_PROGRAM)));
    QVERIFY(QDir().mkpath(modules.path()));
    const QStringList all = builtModules.entryList({QStringLiteral("pellora-*.so")}, QDir::Files);
    QVERIFY2(all.contains(missing), qPrintable(all.join(QLatin1Char(' '))));
    for (const QString& module : all) {
        if (module != missing) {
            QVERIFY(QFile::link(builtModules.filePath(module), modules.filePath(module)));
        }
    }

    CommandProcess fixture;
    if (journal) {
        // Any bytes (an empty file counts as no journal): without the module nothing reads them.
        QVERIFY(QDir().mkpath(fixture.userJournalDir()));
        QFile file(QDir(fixture.userJournalDir()).filePath(QStringLiteral("journal.sqlite")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("journal") > 0);
    }
    const CommandProcess::Result result = fixture.run(arguments, program);
    QVERIFY2(!result.crashed, result.err.constData());
    QVERIFY2(result.exitCode == exitCode, result.err.constData());
    if (said.isEmpty()) {
        QVERIFY2(!result.err.contains("module"), result.err.constData());
    } else {
        QVERIFY2(result.err.contains(said.toUtf8()), result.err.constData());
    }
}

QTEST_GUILESS_MAIN(TestCommandLibraries)
#include "tst_commandlibraries.moc"
