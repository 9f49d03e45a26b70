/*
 * Checks the pictures and fonts compiled into the program, reading them through their resource
 * paths. One table of paths and sizes drives three of the image tests; the path and size of each
 * 2x copy are derived from it, so a new picture takes one row and two files. Two further tests
 * name their own pictures and look at opacity: how faint the disabled variants are, and which rows
 * stay empty. The fonts are registered once in initTestCase(), and the font tests depend on that.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

// About a tenth of full opacity, which is 255.
constexpr int kFaintAlphaMax = 26;
constexpr int kPngBitDepth8 = 8;
constexpr int kPngColourTypeRgba = 6;

// The other fields mean something only when valid is true; data that is refused leaves them at 0.
struct PngHeader {
    bool valid = false;
    quint32 width = 0;
    quint32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

// The PNG signature followed by the IHDR chunk, which the format requires to come first.
PngHeader readPngHeader(const QByteArray& data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // 8 bytes of signature, 8 for the chunk's length and type, 13 of IHDR data: 29 in all.
    // Checking this length first keeps the reads below, up to byte 25, inside the data.
    constexpr int kIhdrEnd = 8 + 8 + 13;
    PngHeader header;
    if (data.size() < kIhdrEnd || !data.startsWith(signature) || data.mid(12, 4) != "IHDR") {
        return header;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    header.valid = true;
    // Offsets count from the start of the file. The IHDR data begins at 16 with width and height,
    // four bytes each and big-endian whatever the machine, followed by one byte each for bit depth
    // and colour type.
    header.width = qFromBigEndian<quint32>(bytes + 16);
    header.height = qFromBigEndian<quint32>(bytes + 20);
    header.bitDepth = bytes[24];
    header.colourType = bytes[25];
    return header;
}

struct ImageEntry {
    const char* path;
    // The size at 1x; the 2x copy is expected to have twice the width and height.
    QSize size;
};

const ImageEntry kImages[] = {
    {":/images/arrow-left.png", QSize(32, 32)},
    {":/images/background/repair.png", QSize(237, 422)},
    {":/images/chevron-right.png", QSize(16, 16)},
    {":/images/device/dongle.png", QSize(75, 130)},
    {":/images/device/dongle_disabled.png", QSize(75, 130)},
    {":/images/device/headset.png", QSize(150, 180)},
    {":/images/device/headset_disabled.png", QSize(150, 180)},
    {":/images/kestrova.png", QSize(80, 24)},
    {":/images/validate.png", QSize(64, 64)},
    {":/images/warning.png", QSize(32, 32)},
};

// One pixel format for all comparisons. A path that cannot be loaded gives a null image and no
// error, so callers have to check the size or isNull().
QImage argb(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// The copy for screens of device pixel ratio 2: PICTURE@2x.png beside PICTURE.png.
QString sharper(const char* path)
{
    QString text = QString::fromLatin1(path);
    return text.insert(text.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
}

} // namespace

// The compiled-in images and fonts, as the interface finds them.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void images_data();
    void images();
    void collectionHoldsOnlyTheTable();
    void sharperCopiesShowTheSamePicture_data();
    void sharperCopiesShowTheSamePicture();

    void faintVariants_data();
    void faintVariants();

    void versionBandIsClear_data();
    void versionBandIsClear();

    void everyFontFileLoads();
    void fontStyles_data();
    void fontStyles();

private:
    QList<int> m_fontIds;
};

void TestResources::initTestCase()
{
    // As the start-up does: every file under ":/fonts", in the directory's own order.
    const QFileInfoList fonts = QDir(QStringLiteral(":/fonts")).entryInfoList(QDir::Files);
    for (const QFileInfo& font : fonts) {
        // A font that fails to load yields -1. It is kept in the list, so that
        // everyFontFileLoads() can report it.
        m_fontIds.append(QFontDatabase::addApplicationFont(font.absoluteFilePath()));
    }
    QVERIFY(!m_fontIds.isEmpty());
}

void TestResources::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    for (const ImageEntry& entry : kImages) {
        QTest::newRow(entry.path) << QString::fromLatin1(entry.path) << entry.size;
        const QString twice = sharper(entry.path);
        // For example 75 x 130 in the table becomes 150 x 260 for the copy.
        QTest::newRow(qPrintable(twice)) << twice << entry.size * 2;
    }
}

void TestResources::images()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    // The raw bytes are read first because decoding hides the stored format: after argb() a
    // palette picture would look the same as an RGBA one.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const PngHeader header = readPngHeader(file.readAll());
    QVERIFY(header.valid);
    QCOMPARE(QSize(int(header.width), int(header.height)), size);
    QCOMPARE(header.bitDepth, kPngBitDepth8);
    QCOMPARE(header.colourType, kPngColourTypeRgba);

    // A correct header says nothing about the pixel data behind it, so the picture is decoded as
    // well.
    const QImage image = argb(path);
    QCOMPARE(image.size(), size);
    // A drawing that failed to render leaves a fully transparent picture.
    bool visible = false;
    for (int y = 0; y < image.height() && !visible; ++y) {
        for (int x = 0; x < image.width() && !visible; ++x) {
            visible = qAlpha(image.pixel(x, y)) > 0;
        }
    }
    QVERIFY(visible);
}

// An image added to the collection under a misspelt path would pass the table unnoticed.
void TestResources::collectionHoldsOnlyTheTable()
{
    QSet<QString> expected;
    for (const ImageEntry& entry : kImages) {
        expected.insert(QString::fromLatin1(entry.path));
        expected.insert(sharper(entry.path));
    }
    QSet<QString> found;
    // Some pictures lie in folders below ":/images", which the iterator enters only with
    // Subdirectories.
    QDirIterator it(QStringLiteral(":/images"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found.insert(it.next());
    }
    // Comparing sets works in both directions: a file without a row fails, and so does a row
    // without a file.
    QCOMPARE(found, expected);
}

void TestResources::sharperCopiesShowTheSamePicture_data()
{
    QTest::addColumn<QString>("path");
    for (const ImageEntry& entry : kImages) {
        QTest::newRow(entry.path) << QString::fromLatin1(entry.path);
    }
}

// Both sizes come from one drawing: the 2x copy brought down to 1x covers the same pixels, to
// within the anti-aliasing of its edges. A drawing changed and rendered at one size only fails
// here.
void TestResources::sharperCopiesShowTheSamePicture()
{
    QFETCH(QString, path);
    const QImage normal = argb(path);
    const QImage reduced = argb(sharper(qPrintable(path)))
                               .scaled(normal.size(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    // A missing 2x copy stays a null image after scaling and fails here, before the loops read
    // pixels from it.
    QCOMPARE(reduced.size(), normal.size());
    // Both are sums of alpha over the whole picture, so their ratio does not depend on its size.
    // With a coverage of 1,000,000 a difference of 99,999 still passes and 100,000 fails. Colour
    // is not compared.
    qint64 difference = 0;
    qint64 coverage = 0;
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            difference += qAbs(qAlpha(normal.pixel(x, y)) - qAlpha(reduced.pixel(x, y)));
            coverage += qAlpha(normal.pixel(x, y));
        }
    }
    // A fully transparent picture would fail the next check as well, but with a message that hides
    // the cause.
    QVERIFY(coverage > 0);
    // Edge pixels differ by their anti-aliasing only: well under a tenth of the picture's coverage.
    QVERIFY2(difference * 10 < coverage,
             qPrintable(QStringLiteral("%1 of %2").arg(difference).arg(coverage)));
}

void TestResources::faintVariants_data()
{
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("faint");

    QTest::newRow("dongle") << ":/images/device/dongle.png"
                            << ":/images/device/dongle_disabled.png";
    QTest::newRow("headset") << ":/images/device/headset.png"
                             << ":/images/device/headset_disabled.png";
    // The 2x copies are files of their own, so they get rows of their own.
    QTest::newRow("dongle 2x") << ":/images/device/dongle@2x.png"
                               << ":/images/device/dongle_disabled@2x.png";
    QTest::newRow("headset 2x") << ":/images/device/headset@2x.png"
                                << ":/images/device/headset_disabled@2x.png";
}

void TestResources::faintVariants()
{
    QFETCH(QString, normal);
    QFETCH(QString, faint);

    const QImage normalImage = argb(normal);
    const QImage faintImage = argb(faint);
    QVERIFY(!normalImage.isNull());
    QCOMPARE(faintImage.size(), normalImage.size());

    int maxFaintAlpha = 0;
    int maxNormalAlpha = 0;
    for (int y = 0; y < normalImage.height(); ++y) {
        for (int x = 0; x < normalImage.width(); ++x) {
            const int normalAlpha = qAlpha(normalImage.pixel(x, y));
            const int faintAlpha = qAlpha(faintImage.pixel(x, y));
            // Strength may differ but shape may not: a pixel is drawn in both pictures or in
            // neither, and an alpha of 1 already counts as drawn. QFAIL leaves the test, so only
            // the first such pixel is reported.
            if ((normalAlpha > 0) != (faintAlpha > 0)) {
                QFAIL(qPrintable(QStringLiteral("silhouettes differ at %1,%2").arg(x).arg(y)));
            }
            maxFaintAlpha = qMax(maxFaintAlpha, faintAlpha);
            maxNormalAlpha = qMax(maxNormalAlpha, normalAlpha);
        }
    }
    // The limit applies to the strongest pixel, not the average: a single one with alpha 27 fails.
    QVERIFY2(maxFaintAlpha <= kFaintAlphaMax, qPrintable(QString::number(maxFaintAlpha)));
    // The normal picture must not be faint itself.
    QVERIFY(maxNormalAlpha > kFaintAlphaMax);
}

void TestResources::versionBandIsClear_data()
{
    QTest::addColumn<QString>("path");
    // Rows count from 0 at the top of the 1x picture, and each limit lies 10 px above the text
    // position. The dongle is 130 high: centre 65, text at 105, clear from 95. The headset is 180
    // high: centre 90, text at 160, clear from 150.
    QTest::addColumn<int>("firstClearRow");

    // The receiver and headset pages write the firmware versions 40 and 70 px below the picture's
    // centre, in light 11 px text that the dark device body would swallow.
    QTest::newRow("dongle") << ":/images/device/dongle.png" << 95;
    QTest::newRow("dongle faint") << ":/images/device/dongle_disabled.png" << 95;
    QTest::newRow("headset") << ":/images/device/headset.png" << 150;
    QTest::newRow("headset faint") << ":/images/device/headset_disabled.png" << 150;
}

void TestResources::versionBandIsClear()
{
    QFETCH(QString, path);
    QFETCH(int, firstClearRow);

    const QImage image = argb(path);
    QVERIFY(!image.isNull());
    // A picture that ended above the band would otherwise pass without one pixel being looked at.
    QVERIFY(image.height() > firstClearRow);
    for (int y = firstClearRow; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Even the weakest trace counts, so the faint variants are held to the same limit as
            // the normal ones.
            if (qAlpha(image.pixel(x, y)) != 0) {
                QFAIL(qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void TestResources::everyFontFileLoads()
{
    const QStringList wanted{QStringLiteral("BrownPro"), QStringLiteral("BrownPro Light")};
    // qAsConst() keeps the loop from detaching the member list.
    for (const int id : qAsConst(m_fontIds)) {
        QVERIFY(id != -1);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // One family to a file, which also makes first() below valid.
        QCOMPARE(families.size(), 1);
        QVERIFY2(wanted.contains(families.first()), qPrintable(families.first()));
    }
    // The loop above accepts either name for each file, so it would pass with one of the two
    // families absent; this looks for both.
    const QStringList families = QFontDatabase().families();
    for (const QString& family : wanted) {
        QVERIFY2(families.contains(family), qPrintable(family));
    }
}

void TestResources::fontStyles_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("light");

    QTest::newRow("BrownPro regular") << "BrownPro" << false << false << false;
    QTest::newRow("BrownPro italic") << "BrownPro" << false << true << false;
    QTest::newRow("BrownPro bold") << "BrownPro" << true << false << false;
    QTest::newRow("BrownPro bold italic") << "BrownPro" << true << true << false;
    // The light face is a family of its own, asked for by name and not by weight. That is why
    // these rows leave bold false and expect light to be true.
    QTest::newRow("BrownPro Light upright") << "BrownPro Light" << false << false << true;
    QTest::newRow("BrownPro Light italic") << "BrownPro Light" << false << true << true;
}

// What a QML text that asks for the family (and bold or italic) is given.
void TestResources::fontStyles()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, light);

    QFont font(family);
    font.setPixelSize(16);
    font.setBold(bold);
    font.setItalic(italic);
    const QFontInfo info(font);
    // Asking for an unknown family is no error: Qt substitutes another font, and QFontInfo then
    // gives the name of the substitute.
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
    // QFontInfo echoes the weight asked for; the database knows the weight of the face it picked.
    QCOMPARE(QFontDatabase().weight(family, info.styleName()) < QFont::Normal, light);
}

// The font database needs a GUI application, which this main creates and the guiless one would
// not.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
