#include "app/Application.h"

#include "PelloraSettings.h"
#include "app/WindowAppExtension.h"
#include "app/WindowItems.h"
#include "cli/ConsolePlatform.h"
#include "common/AppIdentity.h"
#include "io/IoContext.h"
#include "io/IoDeviceScanner.h"
#include "journal/JournalService.h"
#include "uimediator/UIFirmwareUpdateMediator.h"
#include "uimediator/UpdateWorker.h"

#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWindow>
#include <QtMath>

namespace {

// How often a close request looks whether the stopped update's device is back, and how long a
// device that never seems to leave the bus is given.
constexpr int kBackPollMs = 200;
constexpr int kBackSettleMs = 2000;

} // namespace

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
            &Application::closeWhenIdle);
    using Mediator = UIMediator::UIFirmwareUpdateMediator;
    connect(m_firmwareUpdateMediator.get(), &Mediator::updateStatusChanged, this,
            [this](Mediator::Status status, Mediator::DeviceType type) {
                operationStatusChanged(static_cast<int>(status), static_cast<int>(type), true);
            });
    connect(m_firmwareUpdateMediator.get(), &Mediator::repairStatusChanged, this,
            [this](Mediator::Status status, Mediator::DeviceType type) {
                operationStatusChanged(static_cast<int>(status), static_cast<int>(type), false);
            });
    m_backPoll.setInterval(kBackPollMs);
    connect(&m_backPoll, &QTimer::timeout, this, &Application::quitOnceBack);

    // An operation under way outlives the terminal the window was started from.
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

void Application::closeWhenIdle()
{
    if (!m_firmwareUpdateMediator->isRunning()) {
        quitNow();
        return;
    }
    if (m_closing) {
        return;
    }
    m_closing = true;
    emit closingChanged();
    // As a stop request of the command line: the transfer ends and the device is told to restart;
    // the worker's last status comes once the device is back.
    m_firmwareUpdateMediator->requestStop();
}

void Application::operationStatusChanged(int status, int deviceType, bool update)
{
    using Status = UIMediator::UIFirmwareUpdateMediator::Status;
    if (!m_closing) {
        return;
    }
    switch (static_cast<Status>(status)) {
    case Status::Canceled:
    case Status::Failed:
        if (update) {
            // The device was told to restart; the worker does not wait for it, the close does.
            m_backType = deviceType;
            m_backLeft = false;
            m_backClock.start();
            m_backPoll.start();
            break;
        }
        [[fallthrough]];
    case Status::Finished:
    case Status::Timeout:
    case Status::IOError:
        // After the window has shown how it ended; the worker is waited for on the way out.
        QMetaObject::invokeMethod(this, &Application::quitNow, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void Application::quitOnceBack()
{
    using DeviceType = UIMediator::UIFirmwareUpdateMediator::DeviceType;
    // The device list of the watch, no device I/O. Back in either mode: one whose update was
    // stopped before its end comes back in update mode, where it takes the update at once.
    const bool back = m_firmwareUpdateMediator->count(static_cast<DeviceType>(m_backType)) == 1;
    if (!back) {
        m_backLeft = true;
    }
    // Back once it has left the bus and returned, or if it never seemed to leave.
    if ((back && (m_backLeft || m_backClock.elapsed() >= kBackSettleMs))
        || m_backClock.elapsed() >= UIMediator::UpdateWorker::deviceWaitMs()) {
        m_backPoll.stop();
        quitNow();
    }
}

void Application::quitNow()
{
    emit quitting();
    QCoreApplication::quit();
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

int Application::nameFileDialogButtons() const
{
    // The symbols of Qt's fallback file dialog (QtQuick.Dialogs' DefaultFileDialog.qml).
    const QHash<QString, QString> names{
        {QStringLiteral("\ue810"), tr("Up to the folder containing this one")},
        {QStringLiteral("\ue83e"), tr("Add this folder to the favourites")},
        {QStringLiteral("\u25e7"), tr("Show or hide the side bar")},
    };
    int named = 0;
    for (QQuickItem* item : windowItems(false)) {
        const auto found = names.constFind(item->property("text").toString());
        if (found == names.constEnd()) {
            continue;
        }
        // The item's Accessible attached object: its name is read from it.
        for (QObject* child : item->children()) {
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0
                && child->setProperty("name", *found)) {
                ++named;
            }
        }
    }
    return named;
}

int Application::fitFileDialogNames() const
{
    int lists = 0;
    for (QQuickItem* view : windowItems(true)) {
        // Qt Quick Controls 1's TableView, whose first column holds the names.
        QVariant first;
        if (view->metaObject()->indexOfMethod("getColumn(QVariant)") < 0
            || !QMetaObject::invokeMethod(view, "getColumn", Q_RETURN_ARG(QVariant, first),
                                          Q_ARG(QVariant, 0))) {
            continue;
        }
        QObject* column = first.value<QObject*>();
        if (!column || column->property("role").toString() != QLatin1String("fileName")) {
            continue;
        }
        ++lists;
        // A name's cell: the text beside the symbol of a file or folder (an icon glyph).
        qreal needed = 0;
        QList<QQuickItem*> inside{view};
        for (int i = 0; i < inside.size(); ++i) {
            QQuickItem* cell = inside[i];
            inside += cell->childItems();
            bool hasGlyph = false;
            for (QQuickItem* child : cell->childItems()) {
                hasGlyph = hasGlyph || child->metaObject()->indexOfProperty("unicode") >= 0;
            }
            if (hasGlyph && cell->isVisible()) {
                needed = qMax(needed, cell->implicitWidth());
            }
        }
        const int width = qCeil(needed);
        if (width > column->property("width").toInt()) {
            column->setProperty("width", width);
        }
    }
    return lists;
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

QUrl Application::downloadsFolder() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? QUrl::fromLocalFile(folder) : QUrl();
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
