#include "app/Application.h"

#include "PelloraSettings.h"
#include "app/Version.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QEvent>
#include <QSysInfo>

Application::Application(int& argc, char** argv)
    : QGuiApplication(argc, argv)
{
    setApplicationVersion(::applicationVersion.toString(QStringLiteral("M.m.p.b"), 10));
    setApplicationName(QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    setOrganizationName(QStringLiteral("Kestrova"));
    setOrganizationDomain(QString::fromLatin1(Settings::kOrganizationDomain));
    ioContext_ = std::make_shared<Io::IoContext>();
    deviceScanner_ = std::make_shared<Io::IoDeviceScanner>(ioContext_, nullptr);
    firmwareUpdateMediator_ =
        std::make_unique<UIMediator::UIFirmwareUpdateMediator>(ioContext_, deviceScanner_, nullptr);
}

Application::~Application()
{
    // The mediator first: it waits for a running worker, which still uses the devices.
    firmwareUpdateMediator_.reset();
    // The scanner holds the context, so hidapi shuts down only with this last release.
    deviceScanner_.reset();
    ioContext_.reset();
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
    return nullptr;
}

QObject* Application::firmwareUpdateMediator() const
{
    return firmwareUpdateMediator_.get();
}

bool Application::event(QEvent* e)
{
    // No closing while an update or a re-pair runs.
    if (e->type() == QEvent::Close && firmwareUpdateMediator_ && firmwareUpdateMediator_->isRunning()) {
        e->ignore();
        return true;
    }
    return QGuiApplication::event(e);
}
