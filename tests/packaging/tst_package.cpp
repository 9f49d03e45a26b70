/*
 * Checks a built .deb, and a separately staged install, against the files and values that the
 * PELLORA_ macros name. The setup step finds the package, unpacks it and fills the state the tests
 * share: the extracted tree, a listing of modes and owners taken from the archive, and the control
 * fields. The tests only read that state, so each can run alone once the setup has passed. Most of
 * them start outside tools such as readelf, dpkg, man or systemd's through one helper and check
 * the exit code and output. Tests that need to write do so in temporary folders of their own, and
 * the install test uses none of the shared state.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The Debian package as built by CPack, and the tree that `cmake --install` lays out: what they
// hold, what the package depends on, and what its maintainer script does.
class TestPackage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test and runs none of the tests when a check in it
    // fails, so the others may rely on the members being filled.
    void initTestCase();
    // A slot whose name ends in _data fills the table for the slot it is named after, which then
    // runs once for each row.
    void controlFields_data();
    void controlFields();
    void files_data();
    void files();
    void holdsNoOtherFiles();
    void programStrippedWithSymbolsApart_data();
    void programStrippedWithSymbolsApart();
    void copyrightIsMachineReadable();
    void manualPageFromTheHelpText();
    void dependsOnQmlModules_data();
    void dependsOnQmlModules();
    void dependsOnSharedLibraryPackages_data();
    void dependsOnSharedLibraryPackages();
    void postinst_data();
    void postinst();
    void journalFolderForTheGroup();
    void installTreeStartsFromItsDesktopEntry();

private:
    // The exit code stays -1 when the program did not start, crashed or ran too long, so a check
    // for 0 covers those cases too; both outputs are empty then.
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    static Result run(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    // Package names of one Depends (or Recommends) field, each with the text of its version
    // constraint.
    QHash<QString, QString> dependencies(const QString& field = QStringLiteral("Depends")) const;

    // The path of the single package in PELLORA_PACKAGE_DIR.
    QString m_deb;
    // Holds the package's files at their installed paths and its control files below DEBIAN. It is
    // deleted together with the test object.
    QTemporaryDir m_extracted;
    QHash<QString, QString> m_listing; // path -> "mode owner"
    // Control field name -> value, with the continuation lines of a field joined by newlines.
    QHash<QString, QString> m_fields;
};

namespace {

// The base name of the desktop entry, the metainfo file and both icons, and also the value the
// desktop entry's Icon key must have.
const QString kAppId = QStringLiteral(PELLORA_APP_ID);
// The window's code, which the program opens only to show the window.
const QString kWindowModule = QStringLiteral("usr/" PELLORA_WINDOW_MODULE_DIR "/pellora-window.so");
// The layers below the window, which the program opens for every command but --version and --help.
const QString kCommandsModule = QStringLiteral("usr/" PELLORA_WINDOW_MODULE_DIR
                                               "/pellora-commands.so");
// The desktop's services (the single instance, sleep, the notice), which the commands' module opens
// for the commands that need them and the window.
const QString kDesktopModule = QStringLiteral("usr/" PELLORA_WINDOW_MODULE_DIR
                                              "/pellora-desktop.so");
// The journal's store (SQLite), which it opens for what keeps or reads the journal.
const QString kJournalModule = QStringLiteral("usr/" PELLORA_WINDOW_MODULE_DIR
                                              "/pellora-journal.so");

// The path has no leading slash or "./" and the mode is the ten-character text of a long listing,
// so both compare directly with what the setup stores in m_listing.
struct PackagedFile {
    QString path;
    QString mode;
    QString source; // the file the package carries as it is; empty: checked on its own
};

// The one list behind two opposite checks: files() wants every entry present, holdsNoOtherFiles()
// wants nothing beyond them. A file added to the package therefore has to be added here as well.
// Directories are not listed, since they follow from the paths.
QVector<PackagedFile> expectedFiles()
{
    // The program and its modules have no source file because they are stripped for the package
    // and so differ from the built ones; programStrippedWithSymbolsApart() ties them to the build
    // instead.
    return {
        {QStringLiteral("usr/bin/pellora"), QStringLiteral("-rwxr-xr-x"), QString()},
        {kWindowModule, QStringLiteral("-rw-r--r--"), QString()},
        {kCommandsModule, QStringLiteral("-rw-r--r--"), QString()},
        {kDesktopModule, QStringLiteral("-rw-r--r--"), QString()},
        {kJournalModule, QStringLiteral("-rw-r--r--"), QString()},
        {QStringLiteral("lib/udev/rules.d/70-pellora.rules"), QStringLiteral("-rw-r--r--"),
         QStringLiteral(PELLORA_UDEV_RULES_FILE)},
        {QStringLiteral("usr/share/applications/") + kAppId + QStringLiteral(".desktop"),
         QStringLiteral("-rw-r--r--"), QStringLiteral(PELLORA_DESKTOP_FILE)},
        {QStringLiteral("usr/share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
         QStringLiteral("-rw-r--r--"), QStringLiteral(PELLORA_METAINFO_FILE)},
        {QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg"),
         QStringLiteral("-rw-r--r--"), QStringLiteral(PELLORA_ICON_FILE)},
        {QStringLiteral("usr/share/icons/hicolor/256x256/apps/") + kAppId + QStringLiteral(".png"),
         QStringLiteral("-rw-r--r--"), QStringLiteral(PELLORA_ICON_PNG_FILE)},
        {QStringLiteral("usr/share/doc/pellora/LICENSE-DejaVu.txt"), QStringLiteral("-rw-r--r--"),
         QStringLiteral(PELLORA_FONT_LICENSE_FILE)},
        {QStringLiteral("usr/share/doc/pellora/copyright"), QStringLiteral("-rw-r--r--"),
         QStringLiteral(PELLORA_COPYRIGHT_FILE)},
        {QStringLiteral("usr/share/doc/pellora/changelog.gz"), QStringLiteral("-rw-r--r--"),
         QStringLiteral(PELLORA_CHANGELOG_FILE)},
        {QStringLiteral("usr/share/man/man1/pellora.1.gz"), QStringLiteral("-rw-r--r--"),
         QStringLiteral(PELLORA_MAN_PAGE_FILE)},
        {QStringLiteral("usr/lib/sysusers.d/pellora.conf"), QStringLiteral("-rw-r--r--"),
         QStringLiteral(PELLORA_SYSUSERS_FILE)},
        {QStringLiteral("usr/lib/tmpfiles.d/pellora.conf"), QStringLiteral("-rw-r--r--"),
         QStringLiteral(PELLORA_TMPFILES_FILE)},
    };
}

// A file that cannot be opened looks the same as an empty one. Callers that compare contents check
// for emptiness first, while postinst() relies on this for a log that was never written.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of the first line that starts with the key and "=", whatever group it stands in; with
// "Exec", the line "Exec=pellora" gives "pellora". A translated key such as "Icon[de]" does not
// match "Icon". A missing key gives an empty string.
QString desktopValue(const QString& desktopFile, const QString& key)
{
    const QStringList lines = QString::fromUtf8(readAll(desktopFile)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('='))) {
            return line.mid(key.size() + 1);
        }
    }
    return QString();
}

} // namespace

// Runs a program to its end and collects its output. QProcess goes on reading both channels during
// the wait, so a program that prints a lot does not block on a full pipe.
TestPackage::Result TestPackage::run(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Result result;
    // The wait fails for a program that could not be started as well as for one still running
    // after 120000 ms, two minutes; the exit status catches a crash. All of them return the
    // untouched result with exit code -1.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        // This matters for the timeout: the second wait lets the killed child end before the
        // QProcess object is destroyed. Where nothing is running, both calls do nothing.
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Commas separate the relations and bars their alternatives, and each alternative gets an entry of
// its own: "a (>= 1) | b" gives a -> "(>= 1)" and b -> "". A caller thus cannot tell an
// alternative from a firm dependency. Text that does not fit the pattern is skipped, and an absent
// field gives an empty hash.
QHash<QString, QString> TestPackage::dependencies(const QString& field) const
{
    QHash<QString, QString> result;
    const QStringList groups = m_fields.value(field).split(QLatin1Char(','));
    static const QRegularExpression entry(QStringLiteral(R"(^\s*([a-z0-9.+-]+)\s*(\(.*\))?\s*$)"));
    for (const QString& group : groups) {
        for (const QString& alternative : group.split(QLatin1Char('|'))) {
            const QRegularExpressionMatch match = entry.match(alternative);
            if (match.hasMatch()) {
                result.insert(match.captured(1), match.captured(2));
            }
        }
    }
    return result;
}

void TestPackage::initTestCase()
{
    const QStringList debs =
        QDir(QStringLiteral(PELLORA_PACKAGE_DIR)).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // With a second package left in the folder it would be unclear which one is under test, and
    // with none the call to first() below would have nothing to return.
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(QStringLiteral(PELLORA_PACKAGE_DIR)).filePath(debs.first());
    QVERIFY(m_extracted.isValid());

    // Unlike -x, -R also writes the control files, into DEBIAN; the control file below and the
    // postinst script are read from there.
    const Result extract = run(QStringLiteral("dpkg-deb"),
                               {QStringLiteral("-R"), m_deb, m_extracted.path()});
    QVERIFY2(extract.exitCode == 0, extract.err.constData());

    // Owners come from the archive's own listing, because the extracted files may belong to
    // whoever runs the tests.
    const Result listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QVERIFY2(listing.exitCode == 0, listing.err.constData());
    // -rw-r--r-- root/root       690 2026-01-01 12:00 ./lib/udev/rules.d/70-pellora.rules
    static const QRegularExpression line(
        QStringLiteral(R"(^(\S+)\s+(\S+)\s+\d+\s+\S+\s+\S+\s+\./(.*)$)"));
    // The sample line above is stored as "lib/udev/rules.d/70-pellora.rules" -> "-rw-r--r--
    // root/root". A line of another shape stops the run instead of being skipped, since a skipped
    // file would escape holdsNoOtherFiles().
    for (const QString& text :
         QString::fromUtf8(listing.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        m_listing.insert(match.captured(3),
                         match.captured(1) + QLatin1Char(' ') + match.captured(2));
    }

    const QString control =
        QString::fromUtf8(readAll(m_extracted.filePath(QStringLiteral("DEBIAN/control"))));
    // Declared outside the loop because a continuation line belongs to the field read before it:
    // "Description: short" followed by " long" is stored as "short", a newline and "long".
    QString key;
    for (const QString& text : control.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (text.startsWith(QLatin1Char(' '))) {
            m_fields[key] += QLatin1Char('\n') + text.trimmed();
            continue;
        }
        const int colon = text.indexOf(QLatin1Char(':'));
        // Rejects a line without a colon (-1) and one with an empty name (0). Only the first colon
        // splits the line, so a value may contain more of them.
        QVERIFY2(colon > 0, qPrintable(text));
        key = text.left(colon);
        m_fields.insert(key, text.mid(colon + 1).trimmed());
    }
}

void TestPackage::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    // The package has to be built for the architecture of the machine that runs the tests. If dpkg
    // fails, this is empty, and the Architecture row fails on the emptiness check in
    // controlFields().
    const QString architecture =
        QString::fromUtf8(run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out)
            .trimmed();
    QTest::newRow("Package") << "Package"
                             << "pellora";
    QTest::newRow("Version") << "Version" << PELLORA_VERSION;
    QTest::newRow("Architecture") << "Architecture" << architecture;
    QTest::newRow("Section") << "Section"
                             << "utils";
    // An empty field name tells controlFields() to compare the package's file name instead of a
    // control field. A version 1.2.3 on amd64 would have to give "pellora_1.2.3_amd64.deb".
    QTest::newRow("file name")
        << "" << QStringLiteral("pellora_%1_%2.deb").arg(PELLORA_VERSION, architecture);
}

void TestPackage::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);

    // A field missing from the control file reads as an empty string, so an empty expected value
    // would match it and prove nothing.
    QVERIFY(!value.isEmpty());
    QCOMPARE(field.isEmpty() ? QFileInfo(m_deb).fileName() : m_fields.value(field), value);
}

void TestPackage::files_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("source");

    // Each row is named after its path, so a failure names the file at once.
    for (const PackagedFile& file : expectedFiles()) {
        QTest::newRow(qPrintable(file.path)) << file.path << file.mode << file.source;
    }
}

void TestPackage::files()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);
    QFETCH(QString, source);

    // A path missing from the package has no listing entry and reads as an empty string, so this
    // one comparison checks presence, mode and owner.
    QCOMPARE(m_listing.value(path), mode + QStringLiteral(" root/root"));
    const QByteArray packaged = readAll(m_extracted.filePath(path));
    // Has to come before the comparison with the source: two files that cannot be read would
    // otherwise count as equal.
    QVERIFY(!packaged.isEmpty());
    if (!source.isEmpty()) {
        QVERIFY2(packaged == readAll(source), qPrintable(source));
    }
}

void TestPackage::holdsNoOtherFiles()
{
    QSet<QString> expected;
    for (const PackagedFile& file : expectedFiles()) {
        expected.insert(file.path);
    }
    // A directory belongs to the package when some expected file lies below it. The listing ends
    // directory names with a slash, so "usr/bin/" is accepted for "usr/bin/pellora". The root
    // entry "./" is stored as an empty path, with which every file starts.
    const auto holdsExpected = [&expected](const QString& directory) {
        return std::any_of(expected.cbegin(), expected.cend(), [&directory](const QString& file) {
            return file.startsWith(directory);
        });
    };
    // Collected first and checked after the loop, so that a failure shows all the unexpected paths
    // together.
    QStringList extra;
    for (auto it = m_listing.constBegin(); it != m_listing.constEnd(); ++it) {
        const bool directory = it.value().startsWith(QLatin1Char('d'));
        if (directory ? !holdsExpected(it.key()) : !expected.contains(it.key())) {
            extra.append(it.key());
        }
    }
    QVERIFY2(extra.isEmpty(), qPrintable(extra.join(QLatin1Char(' '))));
}

// The program is this build's, stripped, and its debug symbols are in the package beside it,
// under its build ID.
// The package's ELF files: the program and its four modules.
static void addBinaryRows()
{
    // Two tests share these rows; dependsOnSharedLibraryPackages() uses only the path column. One
    // more binary here also raises the number of md5sums lines that
    // programStrippedWithSymbolsApart() expects.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("built");

    QTest::newRow("program") << QStringLiteral("usr/bin/pellora")
                             << QStringLiteral(PELLORA_EXECUTABLE);
    QTest::newRow("window module") << kWindowModule << QStringLiteral(PELLORA_WINDOW_MODULE);
    QTest::newRow("commands module") << kCommandsModule << QStringLiteral(PELLORA_COMMANDS_MODULE);
    QTest::newRow("desktop module") << kDesktopModule << QStringLiteral(PELLORA_DESKTOP_MODULE);
    QTest::newRow("journal module") << kJournalModule << QStringLiteral(PELLORA_JOURNAL_MODULE);
}

void TestPackage::programStrippedWithSymbolsApart_data()
{
    addBinaryRows();
}

void TestPackage::programStrippedWithSymbolsApart()
{
    QFETCH(QString, path);
    QFETCH(QString, built);

    // Gives an empty string when readelf fails or the file has no build ID note.
    const auto buildId = [this](const QString& file) {
        const Result notes = run(QStringLiteral("readelf"), {QStringLiteral("-n"), file});
        static const QRegularExpression id(QStringLiteral(R"(Build ID: ([0-9a-f]+))"));
        return id.match(QString::fromUtf8(notes.out)).captured(1);
    };
    // The section table as plain text, searched by name below. A file readelf cannot read gives
    // hardly any text, in which a search for an absent section would succeed; the build ID already
    // read from the packaged file rules that out.
    const auto sections = [this](const QString& file) {
        return QString::fromUtf8(
            run(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), file}).out);
    };
    const QString packaged = m_extracted.filePath(path);
    const QString id = buildId(packaged);
    // Without this, two files that both lack a build ID would compare as equal on the next line.
    QVERIFY(!id.isEmpty());
    // Stripping keeps the build ID, so an equal ID shows that the packaged file was made from this
    // very binary.
    QCOMPARE(buildId(built), id);
    QVERIFY(sections(built).contains(QLatin1String(".debug_info")));
    // The prefix covers all the .debug_ sections, not just .debug_info. The table .symtab must go
    // too, while the dynamic symbols stay, as the loader needs them.
    QVERIFY(!sections(packaged).contains(QLatin1String(".debug_")));
    QVERIFY(!sections(packaged).contains(QLatin1String(".symtab")));

    const QStringList ddebs = QDir(QStringLiteral(PELLORA_PACKAGE_DIR))
                                  .entryList({QStringLiteral("*.ddeb")}, QDir::Files);
    // One symbols package serves the program and all its modules, so every row opens the same
    // file.
    QCOMPARE(ddebs.size(), 1);
    const QString ddeb = QDir(QStringLiteral(PELLORA_PACKAGE_DIR)).filePath(ddebs.first());
    // dpkg-deb -x (the files) or -e (the control files) into `folder`.
    const auto unpack = [this, &ddeb](const QString& what, const QTemporaryDir& folder) {
        return folder.isValid()
            && run(QStringLiteral("dpkg-deb"), {what, ddeb, folder.path()}).exitCode == 0;
    };
    QTemporaryDir symbols;
    QVERIFY(unpack(QStringLiteral("-x"), symbols));
    // Debuggers look symbols up by build ID, with its first two digits as the folder: an ID of
    // "abcdef" would give ".build-id/ab/cdef.debug".
    const QString debug = symbols.filePath(
        QStringLiteral("usr/lib/debug/.build-id/%1/%2.debug").arg(id.left(2), id.mid(2)));
    QVERIFY2(QFileInfo::exists(debug), qPrintable(debug));
    QVERIFY(sections(debug).contains(QLatin1String(".debug_info")));

    // Its md5sums name its files as installed, with their sums, as dpkg --verify reads them.
    QTemporaryDir control;
    QVERIFY(unpack(QStringLiteral("-e"), control));
    // With -e the control files lie directly in the folder, without DEBIAN above them. A missing
    // md5sums file reads as empty and fails on the count below.
    const QStringList sums = QString::fromUtf8(readAll(control.filePath(QStringLiteral("md5sums"))))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One for each ELF file of the package.
    QCOMPARE(sums.size(), 5);
    QFile debugFile(debug);
    QVERIFY(debugFile.open(QIODevice::ReadOnly));
    const QByteArray md5 =
        QCryptographicHash::hash(debugFile.readAll(), QCryptographicHash::Md5).toHex();
    // A whole line of md5sums: the sum in hexadecimal, two spaces, and the path without a leading
    // slash. The list is searched for exactly this line, so a wrong separator or a leading "./"
    // fails as well.
    const QString sum = QStringLiteral("%1  usr/lib/debug/.build-id/%2/%3.debug")
                            .arg(QString::fromLatin1(md5), id.left(2), id.mid(2));
    QVERIFY2(sums.contains(sum), qPrintable(sums.join(QLatin1Char('\n'))));
}

// DEP-5, with the fonts' licence word for word as their folder carries it.
void TestPackage::copyrightIsMachineReadable()
{
    const QString copyright = QString::fromUtf8(
        readAll(m_extracted.filePath(QStringLiteral("usr/share/doc/pellora/copyright"))));
    // The Format line belongs to the header paragraph and has to be the very first line of the
    // file.
    QVERIFY(copyright.startsWith(QLatin1String(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    // The newline in front ties the match to the start of a line; there always is one, as the
    // Format line comes before.
    QVERIFY(copyright.contains(QLatin1String("\nFiles: resources/fonts/*\n")));
    // The project's own files: the licence the metainfo names (LicenseRef-proprietary), with its
    // text.
    QVERIFY(copyright.contains(QLatin1String("\nFiles: *\nCopyright: 2026 Kestrova\n"
                                             "License: proprietary\n"
                                             " Copyright 2026 Kestrova. All rights reserved.\n")));

    // Continuation lines of a field: one space in front, "." for an empty line.
    const QString licence = QString::fromUtf8(readAll(QStringLiteral(PELLORA_FONT_LICENSE_FILE)));
    // Only the text from this phrase on is compared. Trimming drops the final newline, which would
    // otherwise fold into an extra " ." line at the end.
    const QString permission =
        licence.mid(licence.indexOf(QLatin1String("Permission is hereby granted"))).trimmed();
    // An unreadable licence file would fold into the single line " ." instead of failing clearly
    // here.
    QVERIFY(!permission.isEmpty());
    QStringList folded;
    for (const QString& line : permission.split(QLatin1Char('\n'))) {
        // The lines "a", "" and "b" become " a", " ." and " b". A truly empty line would end the
        // paragraph in this format and cut the licence short.
        folded << (line.isEmpty() ? QStringLiteral(" .") : QLatin1Char(' ') + line);
    }
    QVERIFY(copyright.contains(QStringLiteral("License: Bitstream-Vera\n")
                               + folded.join(QLatin1Char('\n'))));
}

// Every option the program's --help lists is in the manual page, which man reads without a warning.
void TestPackage::manualPageFromTheHelpText()
{
    // The program gets an empty runtime folder of its own, so that nothing of the user's session
    // plays into the run.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // On the suite's platform, as --version below: the offscreen one leaks its screen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const Result help = run(QStringLiteral(PELLORA_EXECUTABLE), {QStringLiteral("--help")}, env);
    QCOMPARE(help.exitCode, 0);

    const QString page = m_extracted.filePath(QStringLiteral("usr/share/man/man1/pellora.1.gz"));
    QProcessEnvironment manEnv = QProcessEnvironment::systemEnvironment();
    // The descriptions are searched for as unbroken text below, so the page has to be wide enough
    // that man does not wrap them. The UTF-8 locale keeps characters outside ASCII as they are and
    // the headings in English.
    manEnv.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    manEnv.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The option -l takes a file instead of the name of an installed page, and --warnings makes
    // the formatter report its complaints on standard error, which therefore has to stay empty.
    const Result shown = run(QStringLiteral("man"),
                             {QStringLiteral("--warnings"), QStringLiteral("-E"),
                              QStringLiteral("UTF-8"), QStringLiteral("-l"), page},
                             manEnv);
    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(QString::fromUtf8(shown.err), QString());
    const QString text = QString::fromUtf8(shown.out);
    QVERIFY(text.contains(QLatin1String("NAME")));
    QVERIFY(text.contains(QLatin1String("pellora - ")));

    // Matches two spaces, the option, at least two more spaces and its description: "  -v,
    // --version  Shows it" gives "-v, --version" and "Shows it". Single spaces stay within the
    // option. The further lines of a wrapped description have no dash in that place and are passed
    // over.
    static const QRegularExpression option(QStringLiteral(R"(^  (-\S.*?)  +(\S.*)$)"),
                                           QRegularExpression::MultilineOption);
    int options = 0;
    QRegularExpressionMatchIterator it = option.globalMatch(QString::fromUtf8(help.out));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        ++options;
        QVERIFY2(text.contains(match.captured(1)), qPrintable(match.captured(1)));
        QVERIFY2(text.contains(match.captured(2)), qPrintable(match.captured(2)));
    }
    // Guards the pattern itself: if the help text changed its layout, nothing would match and the
    // loop above would check nothing.
    QVERIFY(options >= 3);
}

void TestPackage::dependsOnQmlModules_data()
{
    QTest::addColumn<QString>("module");

    // Every QML module the program needs to run here must come with the package too.
    const QStringList lists = QDir(QStringLiteral(PELLORA_PACKAGE_LISTS))
                                  .entryList({QStringLiteral("build-*.txt")}, QDir::Files);
    // The rows come from the build's own package lists, so a QML module added to one of them is
    // tested without a change here.
    for (const QString& list : lists) {
        const QString text =
            QString::fromUtf8(readAll(QDir(QStringLiteral(PELLORA_PACKAGE_LISTS)).filePath(list)));
        for (QString line : text.split(QLatin1Char('\n'))) {
            // Keeps what stands before the first "#", so "qml-module-x # why" gives "qml-module-x"
            // and a line that is only a comment gives an empty string.
            line = line.section(QLatin1Char('#'), 0, 0).trimmed();
            if (line.startsWith(QLatin1String("qml-module-"))) {
                QTest::newRow(qPrintable(line)) << line;
            }
        }
    }
}

void TestPackage::dependsOnQmlModules()
{
    QFETCH(QString, module);

    // The file dialog's modules are recommended, not required: it is made only when asked for.
    const QStringList dialog =
        QStringLiteral(PELLORA_FILE_DIALOG_PACKAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Decides which field must name the module; the other field must not. A dialog module that
    // slipped into Depends therefore fails just as a missing one does.
    const bool recommended = dialog.contains(module);
    const QString field = recommended ? QStringLiteral("Recommends") : QStringLiteral("Depends");
    const QString other = recommended ? QStringLiteral("Depends") : QStringLiteral("Recommends");
    QVERIFY2(dependencies(field).contains(module),
             qPrintable(field + QLatin1String(": ") + m_fields.value(field)));
    QVERIFY2(!dependencies(other).contains(module),
             qPrintable(other + QLatin1String(": ") + m_fields.value(other)));
}

void TestPackage::dependsOnSharedLibraryPackages_data()
{
    addBinaryRows();
}

// Reads which libraries the binary asks the loader for, has dpkg name the package that owns each,
// and expects that package in Depends. The libraries must thus be installed, from packages, on the
// machine that runs the test.
void TestPackage::dependsOnSharedLibraryPackages()
{
    QFETCH(QString, path);
    const QString program = m_extracted.filePath(path);
    const Result dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
    QCOMPARE(dynamic.exitCode, 0);
    const QString multiarch =
        QString::fromUtf8(
            run(QStringLiteral("dpkg-architecture"), {QStringLiteral("-qDEB_HOST_MULTIARCH")}).out)
            .trimmed();
    QVERIFY(!multiarch.isEmpty());

    // From "(NEEDED) Shared library: [libc.so.6]" this takes "libc.so.6".
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\).*\[(.+)\])"));
    const QHash<QString, QString> depends = dependencies();
    int libraries = 0;
    QRegularExpressionMatchIterator it = needed.globalMatch(QString::fromUtf8(dynamic.out));
    while (it.hasNext()) {
        const QString soname = it.next().captured(1);
        ++libraries;
        const Result owner =
            run(QStringLiteral("dpkg"),
                {QStringLiteral("-S"), QStringLiteral("*/%1/%2").arg(multiarch, soname)});
        QVERIFY2(owner.exitCode == 0, qPrintable(soname));
        // "libqt5core5a:amd64: /usr/lib/x86_64-linux-gnu/libQt5Core.so.5"
        const QString package =
            QString::fromUtf8(owner.out).section(QLatin1Char(':'), 0, 0).trimmed();
        QVERIFY2(depends.contains(package), qPrintable(soname + QLatin1String(" from ") + package));
        // The C library's symbols file always yields a version floor; a hand-written name lacks it.
        if (package == QLatin1String("libc6")) {
            QVERIFY2(depends.value(package).startsWith(QLatin1String("(>=")), qPrintable(package));
        }
    }
    // A statically linked file, or readelf output of another shape, would otherwise pass without
    // one library checked.
    QVERIFY(libraries > 0);
}

void TestPackage::postinst_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("udevadmExitCode");
    QTest::addColumn<bool>("reloads");

    // Only a configured package touches udev, and only where udev runs.
    const bool udevRuns = QFileInfo(QStringLiteral("/run/udev")).isDir();
    QTest::newRow("configure") << "configure" << 0 << udevRuns;
    // The same calls are expected as in the row before: the script has to go on to the second
    // udevadm call after the first has failed, and still exit with 0.
    QTest::newRow("configure, udevadm failing") << "configure" << 1 << udevRuns;
    // dpkg calls the script with these arguments when it backs out of a failed upgrade or removal;
    // neither log may be written then.
    QTest::newRow("abort-upgrade") << "abort-upgrade" << 0 << false;
    QTest::newRow("abort-remove") << "abort-remove" << 0 << false;
}

void TestPackage::postinst()
{
    QFETCH(QString, argument);
    QFETCH(int, udevadmExitCode);
    QFETCH(bool, reloads);

    const QString script = m_extracted.filePath(QStringLiteral("DEBIAN/postinst"));
    // dpkg executes the script directly, and so does run() below, which needs the permission too.
    QVERIFY(QFileInfo(script).isExecutable());

    // Stand-ins for udevadm and systemd's tools that note their arguments: the script must not
    // change the machine the test runs on.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // With separate logs the order is checked among the udevadm calls and among the systemd calls,
    // but not between the two groups.
    const QString log = bin.filePath(QStringLiteral("calls"));
    const QString systemdLog = bin.filePath(QStringLiteral("systemd-calls"));
    const auto standIn = [&bin](const QString& name, const QString& logFile, int exitCode) {
        QFile fake(bin.filePath(name));
        if (!fake.open(QIODevice::WriteOnly)) {
            return false;
        }
        fake.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\nexit %3\n")
                       .arg(name, logFile)
                       .arg(exitCode)
                       .toUtf8());
        // Closing writes out the buffered text, so that the script is complete before anything
        // runs it.
        fake.close();
        return fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                   | QFileDevice::ExeOwner);
    };
    QVERIFY(standIn(QStringLiteral("udevadm"), log, udevadmExitCode));
    QVERIFY(standIn(QStringLiteral("systemd-sysusers"), systemdLog, 0));
    QVERIFY(standIn(QStringLiteral("systemd-tmpfiles"), systemdLog, 0));

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"),
               bin.path() + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"));
    const Result result = run(script, {argument}, env);
    // Holds for a failing udevadm too: an error from this script would leave the package
    // unconfigured.
    QCOMPARE(result.exitCode, 0);
    // The rules have to be reloaded before the trigger, or devices already plugged in would be
    // handled by the old ones. When nothing was called, the log does not exist and reads as empty.
    QCOMPARE(QString::fromUtf8(readAll(log)),
             reloads ? QStringLiteral(
                 "udevadm control --reload-rules\nudevadm trigger --subsystem-match=hidraw\n")
                     : QString());
    // The journal's group and folder, on every configure, udev or not.
    QCOMPARE(QString::fromUtf8(readAll(systemdLog)),
             argument == QLatin1String("configure")
                 ? QStringLiteral("systemd-sysusers pellora.conf\n"
                                  "systemd-tmpfiles --create pellora.conf\n")
                 : QString());
}

// The package's files for systemd's tools make the folder of the machine's journal as the
// journal needs it: root's, its group's to write (its new files the group's), everybody's to read.
void TestPackage::journalFolderForTheGroup()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The tools get this folder as their root, so it needs the places their configuration is read
    // from and those they write to: etc for the group file, var/lib for the journal's folder.
    for (const char* folder : {"usr/lib/sysusers.d", "usr/lib/tmpfiles.d", "etc", "var/lib"}) {
        QVERIFY(QDir(root.path()).mkpath(QLatin1String(folder)));
    }
    for (const char* file :
         {"usr/lib/sysusers.d/pellora.conf", "usr/lib/tmpfiles.d/pellora.conf"}) {
        QVERIFY(QFile::copy(m_extracted.filePath(QLatin1String(file)),
                            root.filePath(QLatin1String(file))));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Has to run before systemd-tmpfiles, which can only give the folder to a group that already
    // exists below this root.
    const Result users =
        run(QStringLiteral("systemd-sysusers"),
            {QStringLiteral("--root=") + root.path(), QStringLiteral("pellora.conf")}, env);
    QVERIFY2(users.exitCode == 0, users.err.constData());
    const QString group = QString::fromUtf8(readAll(root.filePath(QStringLiteral("etc/group"))));
    // From "pellora:x:998:" this takes "998". The number is picked when the group is made, so it
    // is read back here and compared with the folder's group at the end.
    static const QRegularExpression entry(QStringLiteral("^pellora:x:(\\d+):"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = entry.match(group);
    QVERIFY2(match.hasMatch(), qPrintable(group));
    // A system group.
    QVERIFY(match.captured(1).toInt() < 1000);

    const Result folders = run(QStringLiteral("systemd-tmpfiles"),
                               {QStringLiteral("--root=") + root.path(), QStringLiteral("--create"),
                                QStringLiteral("pellora.conf")},
                               env);
    QVERIFY2(folders.exitCode == 0, folders.err.constData());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(root.filePath(QStringLiteral("var/lib/pellora"))).constData(),
                    &st),
             0);
    QVERIFY(S_ISDIR(st.st_mode));
    // The mask keeps the permission and special bits and drops the file type, which is checked
    // above. The leading 2 is the set-group-ID bit, through which new files take over the folder's
    // group.
    QCOMPARE(int(st.st_mode & 07777), 02775);
    // Owner 0 can only come out where the test runs with root's rights or an imitation of them.
    QCOMPARE(int(st.st_uid), 0);
    QCOMPARE(int(st.st_gid), match.captured(1).toInt());
}

void TestPackage::installTreeStartsFromItsDesktopEntry()
{
    // Staged below a temporary folder, so that nothing lands in the system whatever the settings.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString prefixPath = QStringLiteral("/usr/local");
    QProcessEnvironment installEnv = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of every absolute destination, including one outside the prefix
    // such as the rules' folder may be.
    installEnv.insert(QStringLiteral("DESTDIR"), root.path());
    const Result install = run(QStringLiteral(PELLORA_CMAKE_COMMAND),
                               {QStringLiteral("--install"), QStringLiteral(PELLORA_BUILD_DIR),
                                QStringLiteral("--prefix"), prefixPath},
                               installEnv);
    QVERIFY2(install.exitCode == 0, install.err.constData());
    const QDir prefix(root.path() + prefixPath);

    const QString rulesDir = QStringLiteral(PELLORA_UDEV_RULES_DIR);
    // An absolute folder lies directly below the staging root, a relative one below the prefix:
    // "/lib/udev/rules.d" would be looked for in root/lib/udev/rules.d, "lib/udev/rules.d" in
    // root/usr/local/lib/udev/rules.d.
    const QString rule = QDir::isAbsolutePath(rulesDir)
        ? root.path() + rulesDir + QStringLiteral("/70-pellora.rules")
        : prefix.filePath(rulesDir + QStringLiteral("/70-pellora.rules"));
    QVERIFY2(QFileInfo::exists(rule), qPrintable(rule));

    // Paths relative to the prefix. Only their presence is checked here; files() compares
    // contents, for the package.
    const QStringList installed{
        QStringLiteral("bin/pellora"),
        QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
        QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg"),
        QStringLiteral("share/icons/hicolor/256x256/apps/") + kAppId + QStringLiteral(".png"),
        QStringLiteral("share/doc/pellora/LICENSE-DejaVu.txt"),
        QStringLiteral("share/doc/pellora/copyright"),
        QStringLiteral("share/doc/pellora/changelog.gz"),
        QStringLiteral("share/man/man1/pellora.1.gz"),
    };
    for (const QString& path : installed) {
        QVERIFY2(QFileInfo::exists(prefix.filePath(path)), qPrintable(path));
    }

    // The menu runs the same command as a shell does, so one instance guard serves both; a field
    // code would hand the menu's files or addresses to a program that takes none.
    const QString desktop = prefix.filePath(QStringLiteral("share/applications/") + kAppId
                                            + QStringLiteral(".desktop"));
    const QString exec = desktopValue(desktop, QStringLiteral("Exec"));
    QCOMPARE(exec, QStringLiteral("pellora"));
    QCOMPARE(desktopValue(desktop, QStringLiteral("Icon")), kAppId);
    // Searches only the staged bin folder, not PATH, so a pellora installed on the machine cannot
    // be taken for this one. The result is empty when the file is missing or not executable.
    const QString found = QStandardPaths::findExecutable(exec,
                                                         {prefix.filePath(QStringLiteral("bin"))});
    QCOMPARE(found, prefix.filePath(QStringLiteral("bin/pellora")));

    // On the suite's platform (an X server): the program returns from main, and the offscreen
    // platform leaks its screen when the application object goes.
    const Result version = run(found, {QStringLiteral("--version")},
                               QProcessEnvironment::systemEnvironment());
    QVERIFY2(version.exitCode == 0, version.err.constData());
    // Trimming removes the final newline, so that the version has to be the last thing printed.
    QVERIFY2(version.out.trimmed().endsWith(PELLORA_VERSION), version.out.constData());
}

// The test process itself needs only a core application and opens no display, though the program
// it starts may.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
