#pragma once

#include <QGuiApplication>
#include <QString>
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

    QObject* appExtension() const;
    QObject* firmwareUpdateMediator() const;
    QUrl supportUrl() const;
    QUrl accessHelpUrl() const;

protected:
    bool event(QEvent* e) override;

private:
    void activateWindows();

    std::shared_ptr<Io::IoContext> m_ioContext;
    std::shared_ptr<Io::IoDeviceScanner> m_deviceScanner;
    std::unique_ptr<UIMediator::UIFirmwareUpdateMediator> m_firmwareUpdateMediator;
    std::unique_ptr<Common::IAppExtension> m_appExtension;
};
