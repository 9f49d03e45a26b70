/*
 * Checks which translations are compiled in and which one a given locale selects. Each row
 * installs a translator on the running application, translates two sample texts, and takes the
 * translator out again before anything is compared, so rows do not influence each other.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <QtTest>

// The translation the program installs at start-up for the system's locale, from the compiled-in
// collection; English, the source language, when no translation fits.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void compiledIn();
    void forLocale_data();
    void forLocale();
};

void TestTranslations::compiledIn()
{
    // The comparison is exact, order included, so adding a language means extending this list.
    QCOMPARE(Translations::available(), QStringList({QStringLiteral("de"), QStringLiteral("fr")}));
}

void TestTranslations::forLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");

    const QString english = QStringLiteral("The latest and greatest.");
    QTest::newRow("German") << "de_DE" << QStringLiteral("Immer auf dem neuesten Stand.");
    // Regions without a translation of their own use their language's: de_AT is served by "de",
    // fr_CH and fr_CA by "fr".
    QTest::newRow("Austrian German") << "de_AT" << QStringLiteral("Immer auf dem neuesten Stand.");
    QTest::newRow("Swiss French") << "fr_CH" << QStringLiteral("Toujours à la pointe.");
    QTest::newRow("Canadian French") << "fr_CA" << QStringLiteral("Toujours à la pointe.");
    QTest::newRow("English") << "en_GB" << english;
    QTest::newRow("no translation: Italian") << "it_IT" << english;
    QTest::newRow("C locale") << "C" << english;
}

void TestTranslations::forLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);

    QTranslator* installed = Translations::install(*QCoreApplication::instance(), QLocale(locale));
    const QString shown = QCoreApplication::translate("WelcomePage", "The latest and greatest.");
    const QString argument = QCoreApplication::translate("DevicePicture", "Firmware Version: %1")
                                 .arg(QStringLiteral("1.40"));
    // Done before the comparisons, because a failing QCOMPARE returns at once and would leave the
    // translator active for the next row. The caller owns the translator.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    QCOMPARE(shown, title);
    // Null is expected exactly when the English text is: it_IT installs nothing, de_DE must
    // install something.
    QCOMPARE(installed != nullptr, title != QLatin1String("The latest and greatest."));
    // Texts with arguments keep them in every language.
    QVERIFY2(argument.contains(QLatin1String("1.40")), qPrintable(argument));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
