#include "app/Application.h"

#include "PelloraSettings.h"
#include "app/Version.h"

#include <QEvent>
#include <QSysInfo>

Application::Application(int& argc, char** argv)
    : QGuiApplication(argc, argv)
{
    setApplicationVersion(::applicationVersion.toString(QStringLiteral("M.m.p.b"), 10));
    setApplicationName(QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    setOrganizationName(QStringLiteral("Kestrova"));
    setOrganizationDomain(QString::fromLatin1(Settings::kOrganizationDomain));
}

Application::~Application() = default;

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
    return nullptr;
}

QUrl Application::supportUrl() const
{
    return QUrl(QString::fromLatin1(Settings::kSupportUrl));
}

bool Application::event(QEvent* e)
{
    return QGuiApplication::event(e);
}
