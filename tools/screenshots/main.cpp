// Renders every page of the interface in its main states into PNG files, one per state, for the
// documentation and for review.
// Usage: pellora-screenshots [--scale FACTOR] [--language de|fr|pseudo] [--texts] <output folder>
// Every text on a page comes from the program's own translations: the causes a page shows are the
// ones the checks and the workers give, in the language asked for. With --texts each picture gets
// a <name>.txt beside it, the page's shown texts one a line (for the test that no shot of a
// translation shows an untranslated line).
// At a scale above 1 the pictures are FACTOR times the window's 540 x 440, as on a high-density
// screen; the renderer is the program's own.

#include "LanguageSwitch.h"
#include "StandInApp.h"
#include "app/Registration.h"
#include "app/Startup.h"
#include "app/Theme.h"
#include "app/TintedImageProvider.h"
#include "io/KnownDevices.h"
#include "uimediator/FirmwareFileFacts.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QVariantMap>

#include <vector>

namespace {

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 440;
// Long enough for layouts, images and the first frames of the busy indicator.
constexpr int kSettleMs = 400;

struct Shot {
    QString name;
    QString page;
    QVariantMap properties;
    QString osType = QStringLiteral("windows");
};

using E = UIMediator::UIFirmwareUpdateMediator;

// What the file check says of a headset image picked for the receiver, in the language in use.
QString wrongDeviceCause()
{
    UIMediator::FirmwareFileFacts facts;
    facts.problem = UIMediator::FirmwareFileFacts::Problem::WrongDevice;
    facts.target = idOfKind(DeviceKind::ReceiverDfu);
    return facts.problemText();
}

// The texts shown on the page, in tree order.
void shownTexts(QQuickItem* item, QStringList* texts)
{
    if (!item->isVisible() || item->opacity() <= 0.0) {
        return;
    }
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty()) {
        *texts << text.toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    for (QQuickItem* child : item->childItems()) {
        shownTexts(child, texts);
    }
}

std::vector<Shot> shots()
{
    const int receiver = int(E::DeviceType::TessolinReceiver);
    const int headset = int(E::DeviceType::TessolinHeadset);
    return {
        {"welcome-no-device",
         "WelcomePage",
         {{"receiverButtonEnabled", false}, {"headsetButtonEnabled", false}}},
        {"welcome-receiver",
         "WelcomePage",
         {{"receiverButtonEnabled", true}, {"headsetButtonEnabled", false}}},
        {"welcome-both",
         "WelcomePage",
         {{"receiverButtonEnabled", true}, {"headsetButtonEnabled", true}}},
        {"welcome-linux",
         "WelcomePage",
         {{"receiverButtonEnabled", true}, {"headsetButtonEnabled", true}},
         "debian"},
        {"receiver-update", "ReceiverPage", {{"version", "1.40"}, {"availableVersion", "1.41"}}},
        {"receiver-up-to-date",
         "ReceiverPage",
         {{"version", "1.41"}, {"availableVersion", "1.41"}}},
        {"receiver-update-mode", "ReceiverPage", {{"dfu", true}, {"availableVersion", "1.41"}}},
        {"receiver-no-access",
         "ReceiverPage",
         {{"access", int(E::DeviceAccess::NoAccess)}, {"availableVersion", "1.41"}},
         "debian"},
        {"headset-update", "HeadsetPage", {{"version", "2.10"}, {"availableVersion", "2.12"}}},
        {"headset-up-to-date", "HeadsetPage", {{"version", "2.12"}, {"availableVersion", "2.12"}}},
        {"multi-receiver",
         "MultiDevicePage",
         {{"deviceType", receiver},
          {"devices",
           QVariantList{QVariantMap{{"serial", "RX-20240117-0001"}, {"version", "1.40"}},
                        QVariantMap{{"serial", "RX-20240117-0002"}, {"version", "1.38"}}}}}},
        {"multi-headset",
         "MultiDevicePage",
         {{"deviceType", headset},
          {"devices",
           QVariantList{QVariantMap{{"serial", "HS-20240117-0001"}, {"version", "1.40"}},
                        QVariantMap{{"serial", "HS-20240117-0002"}, {"dfu", true}}}}}},
        {"progress-started",
         "ProgressPage",
         {{"deviceType", receiver}, {"status", int(E::Status::Started)}}},
        {"progress-updating",
         "ProgressPage",
         {{"deviceType", receiver},
          {"status", int(E::Status::Updating)},
          {"indeterminate", false},
          {"percents", 60}}},
        {"progress-rebooting-headset",
         "ProgressPage",
         {{"deviceType", headset},
          {"status", int(E::Status::Rebooting)},
          {"indeterminate", false},
          {"percents", 100}}},
        {"progress-repairing",
         "ProgressPage",
         {{"deviceType", receiver}, {"status", int(E::Status::Repairing)}}},
        {"install-file",
         "InstallFilePage",
         {{"deviceType", receiver},
          {"facts",
           QVariantMap{{"usable", true},
                       {"fileName", "Tessolin_Dongle_T1.42.0.dfu"},
                       {"target", "receiver"},
                       {"version", "1.42"},
                       {"deviceVersion", "1.40"},
                       {"change", "update"}}}}},
        {"install-file-refused",
         "InstallFilePage",
         {{"deviceType", receiver},
          {"facts",
           QVariantMap{{"usable", false},
                       {"fileName", "Tessolin_Headset_T1.42.0.dfu"},
                       {"target", "headset"},
                       {"version", "1.42"},
                       {"deviceVersion", "1.40"},
                       {"change", "update"},
                       {"cause", wrongDeviceCause()}}}}},
        {"final", "FinalPage", {{"outcome", 1}, {"deviceType", receiver}, {"version", "1.41"}}},
        {"error-receiver", "ErrorPage", {{"deviceType", receiver}}},
        {"error-headset", "ErrorPage", {{"deviceType", headset}}},
        {"error-file-refused",
         "ErrorPage",
         {{"deviceType", receiver}, {"cause", wrongDeviceCause()}, {"retryOffered", true}}},
        {"repair", "RepairPage", {}},
        {"repair-failed", "NoDeviceRepairPage", {}},
    };
}

// "--scale 1.5" or "--scale=1.5" from the command line, read before the application object exists
// (Qt takes the factor from the environment at that point); 0 when absent.
double scaleArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--scale" && i + 1 < argc) {
            return QByteArray(argv[i + 1]).toDouble();
        }
        if (arg.startsWith("--scale=")) {
            return arg.mid(8).toDouble();
        }
    }
    return 0;
}

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    registerTypes();
    const double scale = scaleArgument(argc, argv);
    if (scale > 0) {
        // Exactly this factor: none derived from the screen's dots per inch on top of it.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    }
    enableHighDpiScaling();

    QGuiApplication app(argc, argv);
    // The fallback file dialog keeps its state in settings: not in the user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders the pages of the interface to PNG files."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Folder for the PNG files."));
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"), QStringLiteral("Device pixel ratio of the pictures (1 to 4)."),
        QStringLiteral("factor"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("Translation: de, fr or pseudo."),
                                            QStringLiteral("language"));
    const QCommandLineOption textsOption(
        QStringLiteral("texts"),
        QStringLiteral("Also write each page's shown texts to <name>.txt."));
    parser.addOption(scaleOption);
    parser.addOption(languageOption);
    parser.addOption(textsOption);
    parser.process(app);

    QTextStream err(stderr);
    const QString usage = QStringLiteral(
        "usage: pellora-screenshots [--scale FACTOR] [--language de|fr|pseudo] [--texts] <output "
        "folder>\n");
    if (parser.positionalArguments().size() != 1
        || (parser.isSet(scaleOption) && (scale < 1 || scale > 4))) {
        err << usage;
        return 2;
    }
    const QDir out(parser.positionalArguments().constFirst());
    if (!QDir().mkpath(out.absolutePath())) {
        err << "cannot create " << out.absolutePath() << "\n";
        return 1;
    }

    loadFonts();
    chooseRenderer();

    StandInApp standIn;
    QQuickView view;
    view.engine()->rootContext()->setContextProperty(QStringLiteral("App"), &standIn);
    view.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider());
    LanguageSwitch language;
    language.setEngine(view.engine());
    if (parser.isSet(languageOption) && !language.use(parser.value(languageOption))) {
        err << "no translation " << parser.value(languageOption) << "\n" << usage;
        return 2;
    }
    view.setColor(Theme().property("colorPurple").value<QColor>());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(kWindowWidth, kWindowHeight);
    view.show();

    int failures = 0;
    for (const Shot& shot : shots()) {
        standIn.reset();
        standIn.setOSType(shot.osType);
        view.setSource(QUrl());
        view.engine()->clearComponentCache();
        view.setSource(QUrl(QStringLiteral("qrc:/pages/%1.qml").arg(shot.page)));
        if (view.status() != QQuickView::Ready || !view.rootObject()) {
            for (const QQmlError& error : view.errors()) {
                err << error.toString() << "\n";
            }
            ++failures;
            continue;
        }
        for (auto it = shot.properties.cbegin(); it != shot.properties.cend(); ++it) {
            view.rootObject()->setProperty(it.key().toUtf8().constData(), it.value());
        }
        settle();
        const QString file = out.filePath(shot.name + QStringLiteral(".png"));
        if (!view.grabWindow().save(file)) {
            err << "cannot write " << file << "\n";
            ++failures;
        }
        if (parser.isSet(textsOption)) {
            QStringList texts;
            shownTexts(view.rootObject(), &texts);
            QFile list(out.filePath(shot.name + QStringLiteral(".txt")));
            if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || list.write(texts.join(QLatin1Char('\n')).toUtf8() + '\n') < 0) {
                err << "cannot write " << list.fileName() << "\n";
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
