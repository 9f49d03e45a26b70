/*
 * Runs the program named by PELLORA_SCREENSHOTS as a separate process and judges it from outside,
 * by its exit code and the files it leaves. Every run gets a temporary directory of its test,
 * which is removed when the test ends. One test looks at the size and pixels of the pictures, one
 * compares the text files of an English and a French run line by line, and one expects exit code 2
 * for arguments that cannot be served.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The screenshot tool: every picture is a whole window with the page drawn on the purple.
class ScreenshotsTest : public QObject {
    Q_OBJECT

private slots:
    // At scale 1 the window's own 540 x 440; on a high-density screen that many logical pixels.
    void rendersEveryPage_data()
    {
        // Each size is 540 x 440 times the scale: 1.5 gives 810 x 660, 2 gives 1080 x 880. The
        // rows also cover both spellings of an option, with a space and with "=".
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::newRow("scale 1") << QStringList{} << QSize(540, 440);
        QTest::newRow("scale 1.5")
            << QStringList{QStringLiteral("--scale"), QStringLiteral("1.5")} << QSize(810, 660);
        QTest::newRow("scale 2, German")
            << QStringList{QStringLiteral("--scale=2"), QStringLiteral("--language"),
                           QStringLiteral("de")}
            << QSize(1080, 880);
    }

    void rendersEveryPage()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // Only the parent directory exists at this point; the tool has to create the folder
        // itself.
        const QString folder = out.filePath(QStringLiteral("shots"));
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(QStringLiteral(PELLORA_SCREENSHOTS), options + QStringList{folder});
        // Also false when the tool could not be started at all, so the message covers that case
        // too.
        QVERIFY2(tool.waitForFinished(120000), "the tool did not finish");
        // The exit code means something only after a normal exit, so this comparison comes first.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);

        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.png")},
                                                               QDir::Files);
        QVERIFY(!files.isEmpty());
        const QRgb purple = qRgb(128, 79, 249);
        for (const QFileInfo& file : files) {
            const QImage image(file.absoluteFilePath());
            QVERIFY2(!image.isNull(), qPrintable(file.fileName()));
            QCOMPARE(image.size(), size);
            // The bottom left corner has to be bare background in every picture, to the exact
            // colour.
            QCOMPARE(image.pixel(0, image.height() - 1), purple);
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; ++y) {
                for (int x = 0; x < image.width() && !drawn; ++x) {
                    drawn = image.pixel(x, y) != purple;
                }
            }
            QVERIFY2(drawn, qPrintable(file.fileName() + QStringLiteral(" is empty")));
        }
    }

    // The pictures of a translation show it whole: no line of a French shot is the English one,
    // the causes the checks give included, but for what no language changes (versions, serial
    // numbers, file names, figures).
    void translatedShotsAreTranslated()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString english = out.filePath(QStringLiteral("en"));
        const QString french = out.filePath(QStringLiteral("fr"));
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("--texts"), english},
              QStringList{QStringLiteral("--texts"), QStringLiteral("--language"),
                          QStringLiteral("fr"), french}}) {
            QProcess tool;
            tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            tool.start(QStringLiteral(PELLORA_SCREENSHOTS), arguments);
            QVERIFY2(tool.waitForFinished(120000), "the tool did not finish");
            QCOMPARE(tool.exitCode(), 0);
        }
        // Lets through lines without an unaccented Latin letter, names ending in .dfu, texts that
        // begin with RX- or HS-, and a figure with one lower-case word after it, such as "40 ms".
        const QRegularExpression sameEverywhere(
            QStringLiteral("^[^A-Za-z]*$|\\.dfu$|^(RX|HS)-|^[0-9.]+ [a-z]+$"));
        const QStringList shots = QDir(english).entryList({QStringLiteral("*.txt")}, QDir::Files);
        // With no files, or hardly any, the loop below would prove little.
        QVERIFY(shots.size() > 10);
        for (const QString& shot : shots) {
            QFile en(QDir(english).filePath(shot));
            QFile fr(QDir(french).filePath(shot));
            // The names come from the English folder, so a shot that the French run did not write
            // fails here.
            QVERIFY(en.open(QIODevice::ReadOnly) && fr.open(QIODevice::ReadOnly));
            const QStringList englishLines = QString::fromUtf8(en.readAll()).split('\n');
            const QStringList frenchLines = QString::fromUtf8(fr.readAll()).split('\n');
            for (const QString& line : frenchLines) {
                if (line.isEmpty() || sameEverywhere.match(line).hasMatch()) {
                    continue;
                }
                // The line is looked up among all lines of the English shot, not just the one at
                // the same position, so added or shifted lines do not hide an untranslated one. A
                // word spelt alike in both languages fails too, unless the pattern above admits
                // it.
                QVERIFY2(!englishLines.contains(line),
                         qPrintable(shot + QStringLiteral(": English in French: ") + line));
            }
        }
    }

    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no folder") << QStringList{};
        QTest::newRow("a language not compiled in") << QStringList{
            QStringLiteral("--language"), QStringLiteral("xx"), QStringLiteral("out")};
        QTest::newRow("a scale out of range")
            << QStringList{QStringLiteral("--scale"), QStringLiteral("9"), QStringLiteral("out")};
    }

    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QProcess tool;
        // The rows name the relative folder "out"; this makes it fall inside the temporary
        // directory, where the last check looks for a picture.
        tool.setWorkingDirectory(work.path());
        tool.start(QStringLiteral(PELLORA_SCREENSHOTS), arguments);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("out/final.png"))));
    }
};

// Starting processes and reading pixels from a QImage need no GUI application, so the test itself
// runs without a display.
QTEST_GUILESS_MAIN(ScreenshotsTest)
#include "tst_screenshots.moc"
