#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// The interface's translations, compiled into the program as ":/i18n/pellora_<language>.qm" from
// the Qt Linguist sources in translations/. English is the source language and needs no file.
class Translations {
public:
    // Installs, for the application's lifetime, the translation that best fits the locale's user
    // interface languages (de_AT finds German, fr_CA French). Returns the installed translator, or
    // null when none fits and the English texts stay.
    static QTranslator* install(QCoreApplication& app, const QLocale& locale = QLocale());

    // The languages compiled in, as their file suffixes ("de", "fr").
    static QStringList available();
};
