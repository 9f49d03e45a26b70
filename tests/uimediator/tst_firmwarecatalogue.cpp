/*
 * Exercises the lookup that finds a device's firmware image and reads a version from the image's
 * file name. Lookups take a device id's text as a folder name and return a path, first from the
 * folder beside the executable and then from the built-in resources. The version tests hand a path
 * straight to the parser instead. The files made here hold five bytes that are no firmware, so the
 * expected versions can only come from the names. The cases share that one folder on disk, which
 * is why it is emptied around each of them.
 */
#include "io/KnownDevices.h"
#include "uimediator/FirmwareCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using UIMediator::FirmwareCatalogue;

// addColumn and QFETCH find a column's type through the metatype system, so an enum used as a
// column has to be declared to it.
Q_DECLARE_METATYPE(DeviceKind)

// The catalogue against real folders: the "firmware" folder beside this test's own executable
// (created and removed around every case) and files in a temporary folder.
class TestFirmwareCatalogue : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row too, not just around each test function,
    // so no row sees the files of the row before.
    void init();
    void cleanup();

    void searchOrder();
    void builtInImages_data();
    void builtInImages();
    void besideExecutableWins();
    void firmwarePath_data();
    void firmwarePath();
    void noCaching();
    void firmwareVersion_data();
    void firmwareVersion();
    void firmwareVersionOfNoFile_data();
    void firmwareVersionOfNoFile();

private:
    // A folder name that no built-in image uses, so that only the files of the case count.
    static QString folderName() { return QStringLiteral("test.catalogue.folder"); }
    // Worked out at each call because applicationDirPath needs the application object, which
    // exists only once the test's main has started.
    static QString firmwareRoot()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/firmware");
    }
    static bool createFile(const QString& path);
};

// Makes the missing parent folders first, since opening a file for writing does not create them.
// Returns false if a folder, the open or the five-byte write fails.
bool TestFirmwareCatalogue::createFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("image") == 5;
}

void TestFirmwareCatalogue::init()
{
    // Clears what an aborted run may have left. The whole folder goes, so nothing else may be kept
    // under that name beside the executable.
    QDir(firmwareRoot()).removeRecursively();
}

void TestFirmwareCatalogue::cleanup()
{
    QDir(firmwareRoot()).removeRecursively();
}

void TestFirmwareCatalogue::searchOrder()
{
    // The comparison includes the order: the folder on disk comes before the resources, which is
    // what lets a file there replace a built-in image.
    const QStringList expected{firmwareRoot(), QStringLiteral(":/firmware")};
    QCOMPARE(FirmwareCatalogue::searchRoots(), expected);
}

void TestFirmwareCatalogue::builtInImages_data()
{
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");

    // Name and size pin the exact embedded images. Replacing one means changing its row here, and
    // the version expected in builtInImages if that moves too.
    QTest::newRow("receiver") << DeviceKind::ReceiverDfu << "Tessolin_Dongle_T1.41.0.dfu"
                              << qint64(1233064);
    QTest::newRow("headset") << DeviceKind::HeadsetDfu << "Tessolin_Headset_T1.41.0.dfu"
                             << qint64(723350);
}

void TestFirmwareCatalogue::builtInImages()
{
    QFETCH(DeviceKind, kind);
    QFETCH(QString, name);
    QFETCH(qint64, size);

    // With the folder on disk removed by init, the lookup has to fall through to the resources.
    const QString path = FirmwareCatalogue::firmwarePath(idOfKind(kind).toString());
    QCOMPARE(path, QStringLiteral(":/firmware/%1/%2").arg(idOfKind(kind).toString(), name));
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(FirmwareCatalogue::firmwareVersion(path).toString(QStringLiteral("M.m"), 10),
             QStringLiteral("1.41"));
}

void TestFirmwareCatalogue::besideExecutableWins()
{
    // Even with a lower version than the built-in image.
    const QString folder = idOfKind(DeviceKind::ReceiverDfu).toString();
    // The name starts with Z so that it would also sort after the built-in image. Neither name
    // order nor version may decide between the two roots.
    const QString image = firmwareRoot() + QLatin1Char('/') + folder
        + QStringLiteral("/Z_T1.30.0.dfu");
    QVERIFY(createFile(image));
    QCOMPARE(FirmwareCatalogue::firmwarePath(folder), image);
    QCOMPARE(FirmwareCatalogue::firmwareVersion(image).toString(QStringLiteral("M.m"), 10),
             QStringLiteral("1.30"));
    // The other device still gets its built-in image.
    QVERIFY(FirmwareCatalogue::firmwarePath(idOfKind(DeviceKind::HeadsetDfu).toString())
                .startsWith(QLatin1String(":/")));
}

void TestFirmwareCatalogue::firmwarePath_data()
{
    // Files relative to the "firmware" folder; "F/" stands for the device's folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("directories");
    QTest::addColumn<QString>("found"); // relative like `files`, or empty

    QTest::newRow("no folder") << QStringList{} << QStringList{} << "";
    QTest::newRow("one image") << QStringList{"F/X_T1.41.0.dfu"} << QStringList{}
                               << "F/X_T1.41.0.dfu";
    QTest::newRow("directly in firmware") << QStringList{"X_T1.41.0.dfu"} << QStringList{} << "";
    QTest::newRow("other folder") << QStringList{"other/X_T1.41.0.dfu"} << QStringList{} << "";
    // The file listed first has the higher version, yet A is expected: the name decides, not the
    // version or the order of creation.
    QTest::newRow("sorted ignoring case")
        << QStringList{"F/b_T9.0.0.dfu", "F/A_T1.0.0.dfu"} << QStringList{} << "F/A_T1.0.0.dfu";
    // Tells the two sort orders apart: by character code B (66) would come before a (97), while
    // ignoring case puts a first.
    QTest::newRow("lower before upper")
        << QStringList{"F/B_T1.0.0.dfu", "F/a_T9.0.0.dfu"} << QStringList{} << "F/a_T9.0.0.dfu";
    QTest::newRow("upper-case suffix")
        << QStringList{"F/X_T1.41.0.DFU"} << QStringList{} << "F/X_T1.41.0.DFU";
    QTest::newRow("other suffixes")
        << QStringList{"F/X_T1.41.0.bin", "F/readme.txt", "F/X.dfu.txt"} << QStringList{} << "";
    QTest::newRow("hidden file") << QStringList{"F/.X_T1.41.0.dfu"} << QStringList{} << "";
    QTest::newRow("directory") << QStringList{} << QStringList{"F/A_T1.41.0.dfu"} << "";
    // The folder sorts first and is named like an image, so it must be skipped without ending the
    // search.
    QTest::newRow("file after directory")
        << QStringList{"F/B_T1.41.0.dfu"} << QStringList{"F/A_T1.41.0.dfu"} << "F/B_T1.41.0.dfu";
}

void TestFirmwareCatalogue::firmwarePath()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, directories);
    QFETCH(QString, found);

    // Takes its argument by value because replace edits the string in place. "F/X_T1.41.0.dfu"
    // becomes the root followed by "/test.catalogue.folder/X_T1.41.0.dfu".
    const auto absolute = [](QString relative) {
        return firmwareRoot() + QLatin1Char('/')
            + relative.replace(QStringLiteral("F/"), folderName() + QLatin1Char('/'));
    };
    // Made for each row, so that "no folder" tests a missing device folder inside an existing
    // root.
    QVERIFY(QDir().mkpath(firmwareRoot()));
    for (const QString& file : qAsConst(files)) {
        QVERIFY2(createFile(absolute(file)), qPrintable(file));
    }
    for (const QString& directory : qAsConst(directories)) {
        QVERIFY(QDir().mkpath(absolute(directory)));
    }

    // An empty `found` must not go through absolute, which would turn it into the root's own path.
    QCOMPARE(FirmwareCatalogue::firmwarePath(folderName()),
             found.isEmpty() ? QString() : absolute(found));
}

void TestFirmwareCatalogue::noCaching()
{
    const QString image = firmwareRoot() + QLatin1Char('/') + folderName()
        + QStringLiteral("/X_T1.41.0.dfu");
    // The same query is asked before the file exists, while it exists and after its removal; a
    // remembered answer would fail the second or third comparison.
    QCOMPARE(FirmwareCatalogue::firmwarePath(folderName()), QString());
    QVERIFY(createFile(image));
    QCOMPARE(FirmwareCatalogue::firmwarePath(folderName()), image);
    QVERIFY(QFile::remove(image));
    QCOMPARE(FirmwareCatalogue::firmwarePath(folderName()), QString());
}

void TestFirmwareCatalogue::firmwareVersion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version"); // "M.m", empty for the invalid version

    QTest::newRow("built-in name") << "Tessolin_Headset_T1.41.0.dfu"
                                   << "1.41";
    QTest::newRow("patch not used") << "X_T2.0.99.dfu"
                                    << "2.0";
    // Starting at the first mark would split "x_T2.3.4" into x_T2, 3 and 4 and give 0.3.
    QTest::newRow("last _T counts") << "A_Tx_T2.3.4.dfu"
                                    << "2.3";
    // Exactly three fields are needed between the mark and the suffix; two or four make the
    // version invalid.
    QTest::newRow("two fields") << "X_T1.41.dfu"
                                << "";
    QTest::newRow("four fields") << "X_T1.41.0.1.dfu"
                                 << "";
    QTest::newRow("0.0.x is invalid") << "X_T0.0.7.dfu"
                                      << "";
    QTest::newRow("non-numeric reads 0") << "X_Ta.41.0.dfu"
                                         << "0.41";
    QTest::newRow("empty field reads 0") << "X_T.41.0.dfu"
                                         << "0.41";
    QTest::newRow("above 16 bits reads 0") << "X_T65536.7.0.dfu"
                                           << "0.7";
    // 257 fits in 16 bits, unlike 65536 above, and is then cut to its low 8 bits: 257 - 256 = 1.
    QTest::newRow("low 8 bits") << "X_T257.41.0.dfu"
                                << "1.41";
    QTest::newRow("negative reads 0") << "X_T-1.5.0.dfu"
                                      << "0.5";
    // Only the lower-case suffix is removed, so "1.41.0.DFU" splits into four fields.
    QTest::newRow("upper-case suffix stays") << "X_T1.41.0.DFU"
                                             << "";
    QTest::newRow("mark is case-sensitive") << "X_t1.41.0.dfu"
                                            << "";
    QTest::newRow("no mark") << "X1.41.0.dfu"
                             << "";
    // Removing both leaves "X_T1.41.0", three fields. Removing only the last would leave four and
    // an invalid version.
    QTest::newRow("every .dfu removed") << "X_T1.41.dfu.0.dfu"
                                        << "1.41";
    QTest::newRow("no suffix needed") << "X_T3.2.1"
                                      << "3.2";
    // The last mark has nothing after it, so the good number before it is not considered.
    QTest::newRow("mark at the end") << "X_T1.2.3_T.dfu"
                                     << "";
}

void TestFirmwareCatalogue::firmwareVersion()
{
    QFETCH(QString, name);
    QFETCH(QString, version);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // The file has to exist: for a missing one the version is invalid whatever its name says.
    QVERIFY(createFile(path));

    const Version parsed = FirmwareCatalogue::firmwareVersion(path);
    QCOMPARE(parsed.toString(QStringLiteral("M.m"), 10), version);
    QCOMPARE(parsed.isValid(), !version.isEmpty());
    // The patch stays 0 even for a name such as X_T2.0.99.dfu, because the third field is required
    // but not kept.
    QCOMPARE(parsed.patch(), quint8(0));
    QCOMPARE(parsed.build(), 0u);
}

void TestFirmwareCatalogue::firmwareVersionOfNoFile_data()
{
    QTest::addColumn<QString>("name"); // inside a temporary folder; empty: the empty path
    QTest::addColumn<bool>("directory");

    QTest::newRow("empty path") << "" << false;
    // The name alone would read as 1.41, so an invalid result here comes from there being no
    // regular file.
    QTest::newRow("missing file") << "X_T1.41.0.dfu" << false;
    QTest::newRow("directory") << "X_T1.41.0.dfu" << true;
}

void TestFirmwareCatalogue::firmwareVersionOfNoFile()
{
    QFETCH(QString, name);
    QFETCH(bool, directory);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Joining an empty name to the folder would give the folder's path, not the empty path this
    // row is about.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    if (directory) {
        QVERIFY(QDir().mkpath(path));
    }
    const Version parsed = FirmwareCatalogue::firmwareVersion(path);
    QVERIFY(!parsed.isValid());
    QCOMPARE(parsed.build(), 0u);
}

QTEST_GUILESS_MAIN(TestFirmwareCatalogue)
#include "tst_firmwarecatalogue.moc"
