/*
 * Finds the interface's translation files among the program's resources, to install one or to list
 * their languages.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTranslator>

namespace {
const QString kFolder = QStringLiteral(":/i18n");
const QString kName = QStringLiteral("pellora");
} // namespace

QTranslator* Translations::install(QCoreApplication& app, const QLocale& locale)
{
    // The application is the parent, so an installed translator lives as long as it does.
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, kName, QStringLiteral("_"), kFolder)
        || !QCoreApplication::installTranslator(translator)) {
        // Deleted at once, or each failed attempt would stay with the application until it ends.
        delete translator;
        return nullptr;
    }
    return translator;
}

QStringList Translations::available()
{
    QStringList languages;
    const QStringList files = QDir(kFolder).entryList({kName + QStringLiteral("_*.qm")},
                                                      QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // "pellora_de.qm" loses the name and underscore (8 characters), then ".qm", leaving "de".
        languages << file.mid(kName.size() + 1).chopped(3);
    }
    return languages;
}
