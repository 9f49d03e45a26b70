#include "LanguageSwitch.h"
#include "StandInApp.h"
#include "app/Registration.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>

// The pages' view of the native side: the application's QML types (the mediator's enumerations
// among them), an "App" whose system and keyboard answers each test sets (and resets with
// `App.reset()`), and "Language", which switches the translation (`Language.use("de")`,
// `Language.use("")`).
class QmlTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        registerTypes();
        // The fallback file dialog keeps its state in settings: not in the user's.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("App"), &m_app);
        m_language.setEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("Language"), &m_language);
    }

private:
    StandInApp m_app;
    LanguageSwitch m_language;
};

QUICK_TEST_MAIN_WITH_SETUP(pellora_qmltests, QmlTestSetup)
#include "qmltestrunner.moc"
