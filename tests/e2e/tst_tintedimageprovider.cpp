/*
 * Asks the image provider directly, with no QML engine, for pictures named by a colour in hex and
 * a path, and checks the pixels that come back. Qt Test runs each test once per row of the
 * function with the same name ending in _data. Two tests compare the result with a picture read
 * from the resources, so those must be linked into the test program; the third expects a null
 * image.
 */
#include "app/TintedImageProvider.h"

#include <QImage>
#include <QtTest>

// Pictures of the interface in one colour, for the software renderer.
class TestTintedImageProvider : public QObject {
    Q_OBJECT

private slots:
    void tinted_data();
    void tinted();
    void sharperCopy_data();
    void sharperCopy();
    void refused_data();
    void refused();
};

void TestTintedImageProvider::tinted_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QColor>("color");
    QTest::newRow("white arrow") << "ffffff/images/arrow-left.png"
                                 << ":/images/arrow-left.png" << QColor(Qt::white);
    QTest::newRow("red warning") << "ff0000/images/warning.png"
                                 << ":/images/warning.png" << QColor(Qt::red);
    // The three channels differ, so swapping any two would show: 80, 4f and f9 in hex are 128, 79
    // and 249.
    QTest::newRow("purple check mark") << "804ff9/images/validate.png"
                                       << ":/images/validate.png" << QColor(128, 79, 249);
}

void TestTintedImageProvider::tinted()
{
    QFETCH(QString, id);
    QFETCH(QString, source);
    QFETCH(QColor, color);
    TintedImageProvider provider;
    QSize size;
    // An invalid QSize asks for no particular size, so the picture must come back at its own.
    const QImage image = provider.requestImage(id, &size, QSize());
    const QImage original = QImage(source).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!original.isNull());
    QCOMPARE(size, original.size());
    QCOMPARE(image.size(), original.size());
    const QImage result = image.convertToFormat(QImage::Format_ARGB32);
    bool opaqueSeen = false;
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            const QRgb before = original.pixel(x, y);
            const QRgb after = result.pixel(x, y);
            // Premultiplication rounds a faint pixel's colour; the alpha is kept to within one
            // step.
            QVERIFY(qAbs(qAlpha(after) - qAlpha(before)) <= 1);
            // Only opaque pixels have their colour compared. QColor built from a QRgb ignores its
            // alpha and takes 255, which matches the opaque colours of the rows.
            if (qAlpha(before) == 255) {
                opaqueSeen = true;
                QCOMPARE(QColor(after), color);
            }
        }
    }
    // Without this, a picture with no opaque pixel would pass with its colour never compared.
    QVERIFY(opaqueSeen);
}

// Asked for twice the size (a 2x screen), the picture comes from its own 2x drawing: its edge
// pixels match that drawing's, which a scaled-up 1x picture would not.
void TestTintedImageProvider::sharperCopy_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("sharper");
    // The id names the plain file; only the requested size tells the provider that the 2x drawing
    // is wanted.
    QTest::newRow("arrow") << "ffffff/images/arrow-left.png"
                           << ":/images/arrow-left@2x.png";
    QTest::newRow("warning") << "ff0000/images/warning.png"
                             << ":/images/warning@2x.png";
}

void TestTintedImageProvider::sharperCopy()
{
    QFETCH(QString, id);
    QFETCH(QString, sharper);
    const QImage drawing = QImage(sharper).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!drawing.isNull());
    TintedImageProvider provider;
    QSize size;
    const QImage image =
        provider.requestImage(id, &size, drawing.size()).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(size, drawing.size());
    int differences = 0;
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            // Counting, rather than stopping at the first mismatch, lets a failure report how many
            // pixels are off. Alpha 200 against 201 passes; 200 against 202 counts as one.
            differences += qAbs(qAlpha(image.pixel(x, y)) - qAlpha(drawing.pixel(x, y))) > 1 ? 1
                                                                                             : 0;
        }
    }
    QCOMPARE(differences, 0);
}

void TestTintedImageProvider::refused_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("no colour") << "images/arrow-left.png";
    QTest::newRow("not a colour") << "zzzzzz/images/arrow-left.png";
    QTest::newRow("outside the pictures") << "ffffff/main.qml";
    // This path starts with images/ but resolves to fonts/, so looking at the prefix alone would
    // let it through.
    QTest::newRow("climbing out") << "ffffff/images/../fonts/BrownPro-Bold.otf";
    QTest::newRow("no such picture") << "ffffff/images/none.png";
    QTest::newRow("empty") << "";
}

void TestTintedImageProvider::refused()
{
    QFETCH(QString, id);
    TintedImageProvider provider;
    // Starting from a size the provider would not report proves that it writes 0 by 0 itself when
    // it refuses.
    QSize size(-5, -5);
    QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
    QCOMPARE(size, QSize(0, 0));
}

QTEST_MAIN(TestTintedImageProvider)
#include "tst_tintedimageprovider.moc"
