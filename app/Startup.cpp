#include "app/Startup.h"

#include "app/Application.h"
#include "app/Registration.h"
#include "app/TintedImageProvider.h"
#include "app/Translations.h"
#include "common/IAppExtension.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

// What QCommandLineParser::process() does for the standard options and for a refused command
// line, with the same texts and exit codes, but returning: the exit code, or -1 to go on.
int handleStandardOptions(QCommandLineParser& parser)
{
    const QString name = QCoreApplication::applicationName();
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(parser.errorText()));
        return 1;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(name), qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    return -1;
}

int runInterface(Application& app)
{
    Translations::install(app);
    loadFonts();
    chooseRenderer();

    auto engine = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*engine, app);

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

void loadFonts()
{
    const QFileInfoList fonts = QDir(QStringLiteral(":/fonts")).entryInfoList(QDir::Files);
    for (const QFileInfo& font : fonts) {
        QFontDatabase::addApplicationFont(font.absoluteFilePath());
    }
}

// A few static pages need no OpenGL: the software renderer spares the program the whole graphics
// driver stack (on machines without a graphics card a shader compiler of its own), which is most
// of its memory. QT_QUICK_BACKEND still chooses another one.
void chooseRenderer()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
}

void prepareEngine(QQmlApplicationEngine& engine, Application& app)
{
    engine.rootContext()->setContextProperty(QStringLiteral("App"), &app);
    engine.addImageProvider(QStringLiteral("tinted"), new TintedImageProvider());
}

void enableHighDpiScaling()
{
    // The window keeps its 540 x 440 logical pixels on any screen; 1.5 stays 1.5 rather than being
    // rounded to 2, and pictures come from their 2x drawings wherever the ratio is above 1.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

int runPellora(int& argc, char** argv)
{
    registerTypes();
    enableHighDpiScaling();

    Application app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption closeOption(QStringList{QStringLiteral("c"), QStringLiteral("close")},
                                         QStringLiteral("Close application instance."));
    parser.addOption(closeOption);
    // Not process(): it ends the program with exit(), past every destructor, and would leave the
    // instance channel's socket file behind.
    const int parsed = handleStandardOptions(parser);
    if (parsed >= 0) {
        return parsed;
    }

    auto* extension = qobject_cast<Common::IAppExtension*>(app.appExtension());
    const QString problem = extension->instanceProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(problem));
        return 1;
    }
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
