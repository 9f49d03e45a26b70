/*
 * Holds a described system as three strings and keeps the real mediator in step with it. Changing
 * any of the three stores the value, hands the whole system to the mediator and only then emits
 * changed(), so bindings that re-read on the signal find the mediator already up to date. The
 * constructor starts through reset(), which takes the same path. While the object lives, web
 * addresses opened through the desktop services end in openUrl().
 */
#include "StandInApp.h"

#include "app/WindowItems.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include "PelloraSettings.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

// The constructor and the destructor both walk this list, so a scheme added here is both claimed
// and given back.
const QString kWebSchemes[] = {QStringLiteral("http"), QStringLiteral("https")};

} // namespace

StandInApp::StandInApp(QObject* parent)
    : QObject(parent)
    , m_ioContext(std::make_shared<Io::IoContext>())
    , m_deviceScanner(std::make_shared<Io::IoDeviceScanner>(m_ioContext))
    , m_firmwareUpdateMediator(
          std::make_unique<UIMediator::UIFirmwareUpdateMediator>(m_ioContext, m_deviceScanner))
{
    // The unique_ptr owns the mediator. Explicit C++ ownership keeps a QML engine that is handed
    // the pointer from deleting it as well.
    QQmlEngine::setObjectOwnership(m_firmwareUpdateMediator.get(), QQmlEngine::CppOwnership);
    // Needs the mediator in place, since reset() passes the system on to it.
    reset();
    for (const QString& scheme : kWebSchemes) {
        // The handler is looked up by name through the meta-object, so openUrl has to remain a
        // slot or invokable method of that spelling.
        QDesktopServices::setUrlHandler(scheme, this, "openUrl");
    }
}

StandInApp::~StandInApp()
{
    // From here on, web addresses go to the desktop again.
    for (const QString& scheme : kWebSchemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

Qt::KeyboardModifiers StandInApp::getKeyboardModifiers() const
{
    return Qt::KeyboardModifiers(m_keyboardModifiers);
}

QString StandInApp::getOSType() const
{
    return m_osType;
}

QString StandInApp::getOSKernelVersion() const
{
    return m_osKernelVersion;
}

void StandInApp::setOSType(const QString& type)
{
    m_osType = type;
    tellSystem();
    emit changed();
}

void StandInApp::setOSKernelVersion(const QString& version)
{
    m_osKernelVersion = version;
    tellSystem();
    emit changed();
}

QString StandInApp::platform() const
{
    return m_platform;
}

void StandInApp::setPlatform(const QString& platform)
{
    m_platform = platform;
    tellSystem();
    emit changed();
}

int StandInApp::keyboardModifiers() const
{
    return m_keyboardModifiers;
}

void StandInApp::setKeyboardModifiers(int modifiers)
{
    // The modifiers are no part of the system the mediator is told of, so the signal alone is
    // enough.
    m_keyboardModifiers = modifiers;
    emit changed();
}

void StandInApp::tellSystem()
{
    // The pages' update rule asks the mediator, which asks the system this stands in for.
    UIMediator::UpdateOffer::System system;
    // Filled from all three members each time, so a change to one value never drops the other two.
    system.osType = m_osType;
    system.kernelVersion = m_osKernelVersion;
    system.platform = m_platform;
    m_firmwareUpdateMediator->setSystem(system);
}

QUrl StandInApp::supportUrl() const
{
    return QUrl(QString::fromLatin1(Settings::kSupportUrl));
}

// None: the dialog opens in the home folder until a file is picked.
QUrl StandInApp::downloadsFolder() const
{
    return QUrl();
}

QUrl StandInApp::accessHelpUrl() const
{
    return QUrl(QString::fromLatin1(Settings::kAccessHelpUrl));
}

QUrl StandInApp::lastOpenedUrl() const
{
    return m_lastOpenedUrl;
}

QObject* StandInApp::nullObject() const
{
    return nullptr;
}

QObject* StandInApp::firmwareUpdateMediator() const
{
    return m_firmwareUpdateMediator.get();
}

void StandInApp::reset()
{
    m_osType = QStringLiteral("windows");
    m_osKernelVersion = QStringLiteral("6.2.9200");
    // Taken from the update rule's own view of the running system, so the platform matches what
    // the mediator would see by itself.
    m_platform = UIMediator::UpdateOffer::System::current().platform;
    tellSystem();
    m_keyboardModifiers = Qt::NoModifier;
    m_lastOpenedUrl = QUrl();
    emit changed();
}

void StandInApp::openUrl(const QUrl& url)
{
    m_lastOpenedUrl = url;
    emit urlOpened(url);
}

// Looks for a table that already has a model; a table whose model is still null does not count, so
// a caller can poll this until it turns true.
bool StandInApp::fileDialogListed() const
{
    for (QQuickItem* item : windowItems(true)) {
        // Qt Quick Controls 1's TableView, the dialog's file list.
        if (item->metaObject()->indexOfMethod("getColumn(QVariant)") >= 0
            && item->property("model").value<QObject*>()) {
            return true;
        }
    }
    return false;
}
