/*
 * Swaps the application's single extra translator and then tells the engine and the listeners of
 * currentChanged. use() first removes the old translator, so two never stack, and
 * removeTranslator() also serves the destructor.
 */
#include "LanguageSwitch.h"

#include "PseudoTranslator.h"
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>

LanguageSwitch::LanguageSwitch(QObject* parent)
    : QObject(parent)
{
}

LanguageSwitch::~LanguageSwitch()
{
    removeTranslator();
}

void LanguageSwitch::setEngine(QQmlEngine* engine)
{
    m_engine = engine;
}

QString LanguageSwitch::current() const
{
    return m_current;
}

bool LanguageSwitch::use(const QString& language)
{
    removeTranslator();
    bool found = true;
    if (language == QLatin1String("pseudo")) {
        m_translator = new PseudoTranslator(this);
        QCoreApplication::installTranslator(m_translator);
    } else if (!language.isEmpty()) {
        m_translator = Translations::install(*QCoreApplication::instance(), QLocale(language));
        found = m_translator != nullptr;
    }
    // Set before the bindings are evaluated again, so that one reading current sees the new
    // language, or "" after a failure.
    m_current = found ? language : QString();
    if (m_engine) {
        m_engine->retranslate();
    }
    emit currentChanged();
    return found;
}

void LanguageSwitch::removeTranslator()
{
    if (m_translator) {
        // Uninstalled before it is deleted, so the application holds no dangling pointer.
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
}
