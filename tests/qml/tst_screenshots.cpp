#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The screenshot tool: every picture is a whole window with the page drawn on the purple.
class ScreenshotsTest : public QObject {
    Q_OBJECT

private slots:
    void rendersEveryPage()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString folder = out.filePath(QStringLiteral("shots"));
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(QStringLiteral(PELLORA_SCREENSHOTS), {folder});
        QVERIFY2(tool.waitForFinished(120000), "the tool did not finish");
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);

        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        const QRgb purple = qRgb(128, 79, 249);
        for (const QFileInfo& file : files) {
            const QImage image(file.absoluteFilePath());
            QVERIFY2(!image.isNull(), qPrintable(file.fileName()));
            QCOMPARE(image.size(), QSize(540, 440));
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

    void refusesAMissingFolder()
    {
        QProcess tool;
        tool.start(QStringLiteral(PELLORA_SCREENSHOTS), QStringList{});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(ScreenshotsTest)
#include "tst_screenshots.moc"
