#include "app/Application.h"

#include "PelloraSettings.h"
#include "app/WindowAppExtension.h"
#include "cli/ConsolePlatform.h"
#include "common/AppIdentity.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "journal/JournalService.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QEvent>
#include <QQmlEngine>
#include <QSysInfo>
#include <QWindow>

Application::Application(int& argc, char** argv)
    : QGuiApplication(argc, argv)
{
    publishIdentity();
    m_ioContext = std::make_shared<Io::IoContext>();
    m_deviceScanner = std::make_shared<Io::IoDeviceScanner>(m_ioContext, nullptr);
    m_firmwareUpdateMediator = std::make_unique<UIMediator::UIFirmwareUpdateMediator>(
        m_ioContext, m_deviceScanner, nullptr);
    // QML reaches it through a property, and it stays this object's.
    QQmlEngine::setObjectOwnership(m_firmwareUpdateMediator.get(), QQmlEngine::CppOwnership);
    m_firmwareUpdateMediator->setJournal(std::make_shared<Journal::JournalService>());
    // From here on the device list comes from the system's device notifications, off this thread.
    m_deviceScanner->startWatching();

    m_appExtension =
        std::make_unique<WindowAppExtension>(QString::fromLatin1(Settings::kInstanceKey));
    connect(m_appExtension.get(), &Common::IAppExtension::activateRequested, this,
            &Application::activateWindows);
    connect(m_appExtension.get(), &Common::IAppExtension::closeRequested, this,
            &QCoreApplication::quit);

    // An operation under way outlives the terminal the window was started from.
    using Mediator = UIMediator::UIFirmwareUpdateMediator;
    const auto holdOffHangUp = [](Mediator::Status status) {
        if (status == Mediator::Status::Started) {
            Cli::ConsolePlatform::holdOffHangUp(true);
        } else if (status >= Mediator::Status::Finished) {
            Cli::ConsolePlatform::holdOffHangUp(false);
        }
    };
    connect(m_firmwareUpdateMediator.get(), &Mediator::updateStatusChanged, this, holdOffHangUp);
    connect(m_firmwareUpdateMediator.get(), &Mediator::repairStatusChanged, this, holdOffHangUp);
}

void Application::publishIdentity()
{
    Common::AppIdentity::publish();
}

Application::~Application()
{
    // The mediator first: it waits for a running worker, which still uses the devices.
    m_firmwareUpdateMediator.reset();
    m_appExtension.reset();
    // The scanner holds the context, so hidapi shuts down only with this last release.
    m_deviceScanner.reset();
    m_ioContext.reset();
}

// Minimising first makes the window manager treat the window as newly shown, which brings it to
// the front where a plain raise would only flash the task bar entry.
void Application::activateWindows()
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        const Qt::WindowStates states = window->windowStates();
        window->setWindowState(Qt::WindowMinimized);
        if (states.testFlag(Qt::WindowMaximized)) {
            window->showMaximized();
        } else {
            window->showNormal();
        }
        window->raise();
        window->requestActivate();
    }
}

Qt::KeyboardModifiers Application::getKeyboardModifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

QString Application::getOSType() const
{
    return QSysInfo::productType();
}

QString Application::getOSKernelVersion() const
{
    return QSysInfo::kernelVersion();
}

QObject* Application::appExtension() const
{
    return m_appExtension.get();
}

QObject* Application::firmwareUpdateMediator() const
{
    return m_firmwareUpdateMediator.get();
}

QUrl Application::supportUrl() const
{
    return QUrl(QString::fromLatin1(Settings::kSupportUrl));
}

QUrl Application::accessHelpUrl() const
{
    return QUrl(QString::fromLatin1(Settings::kAccessHelpUrl));
}

bool Application::event(QEvent* e)
{
    // No closing while an update or a re-pair runs.
    if (e->type() == QEvent::Close && m_firmwareUpdateMediator
        && m_firmwareUpdateMediator->isRunning()) {
        e->ignore();
        return true;
    }
    return QGuiApplication::event(e);
}
