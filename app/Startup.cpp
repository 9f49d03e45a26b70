#include "app/Startup.h"

#include "app/Application.h"
#include "app/Registration.h"
#include "common/IAppExtension.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

#include <memory>

namespace {

void loadFonts()
{
    const QFileInfoList fonts = QDir(QStringLiteral(":/fonts")).entryInfoList(QDir::Files);
    for (const QFileInfo& font : fonts) {
        QFontDatabase::addApplicationFont(font.absoluteFilePath());
    }
}

int runInterface(Application& app)
{
    loadFonts();

    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->rootContext()->setContextProperty(QStringLiteral("App"), &app);

    const QUrl url(QStringLiteral("qrc:/main.qml"));
    QObject::connect(
        engine.get(), &QQmlApplicationEngine::objectCreated, &app,
        [url](QObject* object, const QUrl& objectUrl) {
            if (!object && url == objectUrl) {
                QCoreApplication::exit(-1);
            }
        },
        Qt::QueuedConnection);
    engine->load(url);

    return QGuiApplication::exec();
}

} // namespace

int runPellora(int& argc, char** argv)
{
    registerTypes();

    Application app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption closeOption(QStringList{QStringLiteral("c"), QStringLiteral("close")},
                                         QStringLiteral("Close application instance."));
    parser.addOption(closeOption);
    parser.process(app);

    auto* extension = qobject_cast<Common::IAppExtension*>(app.appExtension());
    if (parser.isSet(closeOption)) {
        extension->closeRunningInstance();
        return 0;
    }
    if (extension->hasRunningInstance()) {
        extension->activateRunningInstance();
        return 0;
    }

    return runInterface(app);
}
