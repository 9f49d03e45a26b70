#include "app/Startup.h"

#include "PelloraSettings.h"

#include "app/Application.h"
#include "app/DisplayCheck.h"
#include "app/Registration.h"
#include "app/SceneGraphLeakCheck.h"
#include "app/TintedImageProvider.h"
#include "app/Translations.h"
#include "base/NativeNames.h"
#include "cli/CommandLine.h"
#include "cli/CommandRunner.h"
#include "cli/ExitCode.h"
#include "common/DeviceLock.h"
#include "common/IAppExtension.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QResource>
#include <QSGRendererInterface>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

int runInterface(Application& app)
{
    Translations::install(app);
    loadPageFonts();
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

namespace {

// The cuts the pages use: the light family for text, the title family regular and bold.
bool usedByThePages(const QFileInfo& font)
{
    static const QStringList used{QStringLiteral("BrownPro-Light.ttf"),
                                  QStringLiteral("BrownPro-Regular.ttf"),
                                  QStringLiteral("BrownPro-Bold.ttf")};
    return used.contains(font.fileName());
}

// A cut stored uncompressed in the program's resources is read where it lies: the font engine
// touches only the tables and glyphs it draws, and no copy of the file is made. A compressed one
// (should the resource compiler ever choose to) is read into memory as any file would be.
void addFontInPlace(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
        && resource.data() != nullptr) {
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(resource.data()), static_cast<int>(resource.size())));
        return;
    }
    QFontDatabase::addApplicationFont(path);
}

void loadFontsWhere(bool pages)
{
    const QFileInfoList fonts = QDir(QStringLiteral(":/fonts")).entryInfoList(QDir::Files);
    for (const QFileInfo& font : fonts) {
        if (font.suffix() == QLatin1String("ttf") && usedByThePages(font) == pages) {
            addFontInPlace(font.absoluteFilePath());
        }
    }
}

} // namespace

void loadFonts()
{
    loadFontsWhere(true);
    loadFontsWhere(false);
}

void loadPageFonts()
{
    loadFontsWhere(true);
}

// A few static pages need no OpenGL: the software renderer spares the program the whole graphics
// driver stack (on machines without a graphics card a shader compiler of its own), which is most
// of its memory. QT_QUICK_BACKEND still chooses another one.
void chooseRenderer()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
    exemptSceneGraphSyncFromLeakCheck();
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

int runPelloraWindow(int& argc, char** argv)
{
    registerTypes();
    enableHighDpiScaling();
    // Before the arguments are read: a file's name need not be UTF-8.
    NativeNames::install();

    // Without a display the platform plugin would abort the program with a text of its own.
    if (!DisplayCheck::displayReachable(Cli::CommandLine::argumentsOf(argc, argv))) {
        // In English, as the command line's texts are.
        std::fputs(
            "pellora: the window needs a display, and none can be reached. Without one, use a "
            "command: pellora list, update, repair or history (see pellora --help).\n",
            stderr);
        return static_cast<int>(Cli::ExitCode::Usage);
    }

    Application app(argc, argv);
    // The arguments as the window's application object left them; it took its own options out.
    Cli::CommandLine windowLine(QCoreApplication::arguments());
    if (windowLine.action() != Cli::CommandLine::Action::Window) {
        return Cli::CommandRunner::run(windowLine);
    }

    auto* extension = qobject_cast<Common::IAppExtension*>(app.appExtension());
    const QString problem = extension->instanceProblem();
    if (!problem.isEmpty()) {
        Cli::CommandRunner::reportInstanceProblem(problem);
        return 1;
    }
    if (extension->hasRunningInstance()) {
        if (Cli::CommandRunner::refuseWindowWhileCommandRuns()) {
            return static_cast<int>(Cli::ExitCode::Busy);
        }
        // Never silently: a window that cannot be reached is said to be so.
        if (!extension->activateRunningInstance()) {
            Cli::CommandRunner::reportUnreachableWindow();
            return static_cast<int>(Cli::ExitCode::Busy);
        }
        return 0;
    }
    // One Pellora of the machine drives the devices: the window holds the lock while it runs.
    Common::DeviceLock devices(QString::fromLatin1(Settings::kInstanceKey));
    if (Cli::CommandRunner::refuseWindowWithoutDevices(devices)) {
        return static_cast<int>(Cli::ExitCode::Busy);
    }

    return runInterface(app);
}
