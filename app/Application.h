#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace Io {
class IoContext;
class IoDeviceScanner;
} // namespace Io
namespace Common {
class IAppExtension;
} // namespace Common

namespace UIMediator {
class UIFirmwareUpdateMediator;
} // namespace UIMediator

// The program's one application object. It publishes the application's identity to Qt, owns the
// long-lived native objects and offers QML ("App") a few queries about the keyboard and the system.
class Application : public QGuiApplication {
    Q_OBJECT
    Q_PROPERTY(QObject* appExtension READ appExtension CONSTANT FINAL)
    Q_PROPERTY(QObject* firmwareUpdateMediator READ firmwareUpdateMediator CONSTANT FINAL)
    Q_PROPERTY(QUrl supportUrl READ supportUrl CONSTANT FINAL)
    Q_PROPERTY(QUrl accessHelpUrl READ accessHelpUrl CONSTANT FINAL)
    // The user's downloads folder, where the file dialog first opens; empty when there is none.
    Q_PROPERTY(QUrl downloadsFolder READ downloadsFolder CONSTANT FINAL)
    // Asked to close (pellora --close, an installer) while an operation ran: it is being stopped,
    // and the program quits once it has ended.
    Q_PROPERTY(bool closing READ isClosing NOTIFY closingChanged FINAL)

public:
    Application(int& argc, char** argv);
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The name, version and organisation handed to Qt; the command line's core application
    // object, which has no window, publishes the same.
    static void publishIdentity();

    Q_INVOKABLE Qt::KeyboardModifiers getKeyboardModifiers() const;
    Q_INVOKABLE QString getOSType() const;
    Q_INVOKABLE QString getOSKernelVersion() const;
    // Qt's own file dialog labels three of its buttons with symbols of its icon font, which screen
    // readers would read out as such: they get names in words. Returns how many were named.
    Q_INVOKABLE int nameFileDialogButtons() const;
    // Its list sizes the file name column to its names once, to whole pixels below their width, so
    // that the longest name loses its last letter, and a folder opened later keeps that width: the
    // column is widened to every name it shows. Returns how many lists it found.
    Q_INVOKABLE int fitFileDialogNames() const;

    QObject* appExtension() const;
    QObject* firmwareUpdateMediator() const;
    QUrl supportUrl() const;
    QUrl accessHelpUrl() const;
    QUrl downloadsFolder() const;
    bool isClosing() const { return m_closing; }

signals:
    void closingChanged();
    // Right before the event loop is told to quit after a close request.
    void quitting();

protected:
    bool event(QEvent* e) override;

private:
    void activateWindows();
    // A close request of another instance: at once when nothing runs, else once the running
    // operation has been stopped safely (the device told to restart and seen back).
    void closeWhenIdle();
    void operationStatusChanged(int status, int deviceType, bool update);
    // After a stopped update: quits once the device is back from its restart (or the wait is over).
    void quitOnceBack();
    void quitNow();

    bool m_closing = false;
    QTimer m_backPoll;
    QElapsedTimer m_backClock;
    int m_backType = 0;
    bool m_backLeft = false;

    std::shared_ptr<Io::IoContext> m_ioContext;
    std::shared_ptr<Io::IoDeviceScanner> m_deviceScanner;
    std::unique_ptr<UIMediator::UIFirmwareUpdateMediator> m_firmwareUpdateMediator;
    std::unique_ptr<Common::IAppExtension> m_appExtension;
};
