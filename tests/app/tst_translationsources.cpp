/*
 * Runs the project's update script on a temporary copy of each translation source, parses the
 * result and reports every entry that is not completely translated. The data function makes one
 * row per language file; for each, readMessages turns the XML into Message records, and faultOf
 * judges them one at a time with the help of argumentsOf. Faults are gathered and shown together,
 * so one run lists all the work left in a language.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// Every text of the program has a finished translation in each shipped language: a copy of each
// Qt Linguist source is brought up to date with the texts by translations/update, exactly as a
// developer would, and nothing in it may be new, changed (both come up unfinished), empty or
// missing one of its source's arguments.
class TestTranslationSources : public QObject {
    Q_OBJECT

private slots:
    void complete_data();
    void complete();
};

namespace {

struct Message {
    QString context;
    QString source;
    bool numerus = false;
    bool unfinished = false;
    QStringList forms; // the translation, or each plural form
};

// On an open or parse failure error is set and the messages read so far are returned, so the
// caller has to check error before relying on the list.
QList<Message> readMessages(const QString& path, QString* error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        // A message is stored at its end tag, when its source and translation have been read.
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages << message;
        }
        if (!xml.isStartElement()) {
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            // The name comes once per context, ahead of its messages, and is kept for all of them
            // until the next one.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message();
            message.context = context;
            message.numerus = xml.attributes().value(QLatin1String("numerus"))
                == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // Any type attribute counts, not just "unfinished", so an entry marked as vanished is
            // reported too.
            message.unfinished = !xml.attributes().value(QLatin1String("type")).isEmpty();
            if (message.numerus) {
                // Each child element is one plural form; the loop ends at the closing translation
                // tag.
                while (xml.readNextStartElement()) {
                    message.forms << xml.readElementText();
                }
            } else {
                message.forms << xml.readElementText();
            }
        } else if (name != QLatin1String("TS") && name != QLatin1String("context")) {
            // Other elements are skipped whole, so nothing nested in them is mistaken for a text.
            // TS and context are entered instead, since the messages lie inside them.
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        *error = xml.errorString();
    }
    return messages;
}

QSet<QString> argumentsOf(const QString& text)
{
    // The optional L stays outside the capture, so %L1 and %1 count as the same argument: "%1 of
    // %L2, %n left" gives 1, 2 and n.
    static const QRegularExpression argument(QStringLiteral("%L?(\\d+|n)"));
    QSet<QString> found;
    auto matches = argument.globalMatch(text);
    while (matches.hasNext()) {
        found << matches.next().captured(1);
    }
    return found;
}

// What is wrong with one entry, or nothing.
QString faultOf(const Message& message)
{
    if (message.unfinished) {
        return QStringLiteral("unfinished (new or changed text)");
    }
    // Reached when there is no translation element, or a plural one without forms. An empty
    // element still adds one empty form, which the loop below catches.
    if (message.forms.isEmpty()) {
        return QStringLiteral("no translation");
    }
    const QSet<QString> wanted = argumentsOf(message.source);
    for (const QString& form : message.forms) {
        if (form.trimmed().isEmpty()) {
            return QStringLiteral("empty translation");
        }
        // A plural form may spell the number out ("une minute") instead of using %n.
        QSet<QString> missing = wanted - argumentsOf(form);
        if (message.numerus) {
            missing.remove(QStringLiteral("n"));
        }
        if (!missing.isEmpty()) {
            // Both values go in with one arg() call, so a %1 inside the translation is not taken
            // for a placeholder. The first percent sign of %%2 stays: a missing 2 reads "lacks
            // %2".
            return QStringLiteral("\"%1\" lacks %%2")
                .arg(form, missing.values().join(QStringLiteral(", %")));
        }
    }
    return QString();
}

} // namespace

void TestTranslationSources::complete_data()
{
    QTest::addColumn<QString>("shipped");
    const QFileInfoList files = QDir(QStringLiteral(PELLORA_SOURCE_DIR "/translations"))
                                    .entryInfoList({QStringLiteral("pellora_*.ts")}, QDir::Files);
    // A wrong folder or pattern fails here instead of leaving the test with no files to check.
    QVERIFY(!files.isEmpty());
    for (const QFileInfo& file : files) {
        QTest::newRow(qPrintable(file.baseName())) << file.absoluteFilePath();
    }
}

void TestTranslationSources::complete()
{
    QFETCH(QString, shipped);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QFileInfo(shipped).fileName());
    // The script gets the path of this copy, and the same copy is read back afterwards.
    QVERIFY(QFile::copy(shipped, copy));

    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to the inherited environment, so the script still has the usual PATH.
    environment.insert(QStringLiteral("LUPDATE"), QStringLiteral(PELLORA_LUPDATE));
    update.setProcessEnvironment(environment);
    update.start(QStringLiteral("bash"),
                 {QStringLiteral(PELLORA_SOURCE_DIR "/translations/update"), copy});
    // False after 60 seconds, but also when bash could not be started; errorString tells which.
    QVERIFY2(update.waitForFinished(60000), qPrintable(update.errorString()));
    QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
             update.readAllStandardError().constData());

    QString error;
    const QList<Message> messages = readMessages(copy, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The scan reached the texts of the pages and of the workers behind them.
    QSet<QString> contexts;
    for (const Message& message : messages) {
        contexts << message.context;
    }
    // Without this, a scan that found few or no texts would produce no faults and pass.
    for (const char* expected : {"WelcomePage", "DeviceTexts", "UpdateWorker", "DfuSession"}) {
        QVERIFY2(contexts.contains(QLatin1String(expected)), expected);
    }

    QStringList faults;
    for (const Message& message : messages) {
        const QString fault = faultOf(message);
        if (!fault.isEmpty()) {
            // One arg() call with three values again, because source texts often contain %1
            // themselves.
            faults << QStringLiteral("%1 \"%2\": %3").arg(message.context, message.source, fault);
        }
    }
    QVERIFY2(
        faults.isEmpty(),
        qPrintable(QStringLiteral("%1 (bash translations/update, then translate):\n  %2")
                       .arg(QFileInfo(shipped).fileName(), faults.join(QStringLiteral("\n  ")))));
}

QTEST_GUILESS_MAIN(TestTranslationSources)
#include "tst_translationsources.moc"
