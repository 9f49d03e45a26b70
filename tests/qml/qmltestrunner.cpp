#include "LanguageSwitch.h"
#include "StandInApp.h"
#include "app/Registration.h"
#include "app/Startup.h"
#include "app/TintedImageProvider.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>

// The pages' view of the native side, in the program's fonts: the application's QML types (the
// mediator's enumerations among them), an "App" whose system and keyboard answers each test sets
// (and resets with `App.reset()`), and "Language", which switches the translation
// (`Language.use("de")`, `Language.use("")`).
class QmlTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        registerTypes();
        // The pages in the program's own fonts, not whatever the system finds in their place.
        loadPageFonts();
        // The fallback file dialog keeps its state in settings: not in the user's.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("App"), &m_app);
        // The pictures the program tints itself where Qt's graphical effects are missing.
        engine->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider());
        m_language.setEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("Language"), &m_language);
    }

private:
    StandInApp m_app;
    LanguageSwitch m_language;
};

QUICK_TEST_MAIN_WITH_SETUP(pellora_qmltests, QmlTestSetup)
#include "qmltestrunner.moc"
