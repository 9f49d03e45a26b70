#include "base/NativeNameCodec.h"
#include "base/NativeNames.h"

#include <QTemporaryDir>
#include <QTextDecoder>
#include <QTextEncoder>
#include <QtTest>

#include <cstdio>

// File names as bytes: every byte string decodes to a text that encodes back to it, valid UTF-8
// reads as usual, and once installed, Qt's own file functions open a name that is not UTF-8.
class TestNativeNames : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void lonelySurrogates();
    void opensByItsBytes();
};

namespace {

QString units(std::initializer_list<ushort> codes)
{
    QString text;
    for (const ushort c : codes) {
        text.append(QChar(c));
    }
    return text;
}

} // namespace

void TestNativeNames::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readable");
    QTest::addColumn<QString>("escaped");

    const QString fffd(QChar::ReplacementCharacter);
    QTest::newRow("ASCII") << QByteArray("Rx_T1.41.0.dfu") << QStringLiteral("Rx_T1.41.0.dfu")
                           << QStringLiteral("Rx_T1.41.0.dfu") << QStringLiteral("Rx_T1.41.0.dfu");
    QTest::newRow("valid UTF-8, two to four bytes")
        << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xa7") << QStringLiteral("é€\U0001F3A7")
        << QStringLiteral("é€\U0001F3A7") << QStringLiteral("é€\U0001F3A7");
    QTest::newRow("the highest code point")
        << QByteArray("\xf4\x8f\xbf\xbf") << units({0xDBFF, 0xDFFF}) << units({0xDBFF, 0xDFFF})
        << units({0xDBFF, 0xDFFF});
    QTest::newRow("bytes that start nothing")
        << QByteArray("Rx_\xff\xfe_T1.41.0.dfu")
        << QStringLiteral("Rx_") + units({0xDCFF, 0xDCFE}) + QStringLiteral("_T1.41.0.dfu")
        << QStringLiteral("Rx_") + fffd + fffd + QStringLiteral("_T1.41.0.dfu")
        << QStringLiteral("Rx_\\xff\\xfe_T1.41.0.dfu");
    QTest::newRow("lone continuation bytes")
        << QByteArray("a\x80\xbf") << QStringLiteral("a") + units({0xDC80, 0xDCBF})
        << QStringLiteral("a") + fffd + fffd << QStringLiteral("a\\x80\\xbf");
    QTest::newRow("overlong slash, two and three bytes")
        << QByteArray("\xc0\xaf\xe0\x80\xaf") << units({0xDCC0, 0xDCAF, 0xDCE0, 0xDC80, 0xDCAF})
        << QString(5, QChar::ReplacementCharacter) << QStringLiteral("\\xc0\\xaf\\xe0\\x80\\xaf");
    QTest::newRow("overlong four bytes")
        << QByteArray("\xf0\x8f\xbf\xbf") << units({0xDCF0, 0xDC8F, 0xDCBF, 0xDCBF})
        << QString(4, QChar::ReplacementCharacter) << QStringLiteral("\\xf0\\x8f\\xbf\\xbf");
    // Encoded surrogates, the escapes' own among them: taken byte by byte, not as the character.
    QTest::newRow("an encoded escape")
        << QByteArray("\xed\xb3\xbf") << units({0xDCED, 0xDCB3, 0xDCBF})
        << QString(3, QChar::ReplacementCharacter) << QStringLiteral("\\xed\\xb3\\xbf");
    QTest::newRow("above U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})
        << QString(4, QChar::ReplacementCharacter) << QStringLiteral("\\xf4\\x90\\x80\\x80");
    QTest::newRow("cut short, then valid")
        << QByteArray("\xe2\x82"
                      "a\xc3\xa9\xe2")
        << units({0xDCE2, 0xDC82}) + QStringLiteral("aé") + units({0xDCE2})
        << fffd + fffd + QStringLiteral("aé") + fffd << QStringLiteral("\\xe2\\x82aé\\xe2");
}

// Whole, and split anywhere as a stream decodes it: the same text, and back the same bytes.
void TestNativeNames::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, readable);
    QFETCH(QString, escaped);

    NativeNameCodec* codec = new NativeNameCodec; // Qt owns its codecs
    QCOMPARE(codec->toUnicode(bytes), text);
    QCOMPARE(codec->fromUnicode(text), bytes);
    QCOMPARE(NativeNames::readable(text), readable);
    QCOMPARE(NativeNames::escaped(text), escaped);
    // A stream waits for the rest of a sequence it ends in: a slash after the name ends it.
    const QByteArray stream = bytes + '/';
    for (int cut = 1; cut < stream.size(); ++cut) {
        QTextDecoder decoder(codec);
        QString pieces = decoder.toUnicode(stream.left(cut));
        pieces += decoder.toUnicode(stream.mid(cut));
        QCOMPARE(pieces, text + QLatin1Char('/'));
    }
    for (int cut = 1; cut < text.size(); ++cut) {
        QTextEncoder encoder(codec);
        QByteArray pieces = encoder.fromUnicode(text.left(cut));
        pieces += encoder.fromUnicode(text.mid(cut));
        QCOMPARE(pieces, bytes);
    }
}

// No byte stands for a surrogate outside the escapes, nor for a high one alone: those become '?'.
void TestNativeNames::lonelySurrogates()
{
    NativeNameCodec* codec = new NativeNameCodec;
    QCOMPARE(codec->fromUnicode(units({'a', 0xD800, 'b', 0xDC7F, 0xDFFF})), QByteArray("a?b??"));
    QTextEncoder encoder(codec);
    QByteArray pieces = encoder.fromUnicode(units({'a', 0xD83C}));
    pieces += encoder.fromUnicode(QStringLiteral("b"));
    QCOMPARE(pieces, QByteArray("a?b"));
}

void TestNativeNames::opensByItsBytes()
{
    NativeNames::install();
    NativeNames::install(); // a second call changes nothing
    QCOMPARE(QTextCodec::codecForLocale()->name(), NativeNameCodec().name());
    // Qt's own UTF-8 is still found by its name and number.
    QCOMPARE(QTextCodec::codecForMib(106)->name(), QByteArray("UTF-8"));
    QCOMPARE(QTextCodec::codecForName("UTF-8")->mibEnum(), 106);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray name = QFile::encodeName(folder.path()) + "/Rx_\xff\xfe_T1.41.0.dfu";
    std::FILE* made = std::fopen(name.constData(), "wb");
    QVERIFY(made);
    QCOMPARE(std::fputs("image", made) >= 0, true);
    QCOMPARE(std::fclose(made), 0);

    const QString path = QFile::decodeName(name);
    QCOMPARE(QFile::encodeName(path), name);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QCOMPARE(file.readAll(), QByteArray("image"));
    // The folder lists it under the same name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

QTEST_GUILESS_MAIN(TestNativeNames)
#include "tst_nativenames.moc"
