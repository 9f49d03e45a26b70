#pragma once

#include <QGuiApplication>
#include <QString>

#include <memory>

namespace Io {
class IoContext;
class IoDeviceScanner;
} // namespace Io

namespace UIMediator {
class UIFirmwareUpdateMediator;
} // namespace UIMediator

// The program's one application object. It publishes the application's identity to Qt, owns the
// long-lived native objects and offers QML ("App") a few queries about the keyboard and the system.
class Application : public QGuiApplication {
    Q_OBJECT
    Q_PROPERTY(QObject* appExtension READ appExtension CONSTANT FINAL)
    Q_PROPERTY(QObject* firmwareUpdateMediator READ firmwareUpdateMediator CONSTANT FINAL)

public:
    Application(int& argc, char** argv);
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Q_INVOKABLE Qt::KeyboardModifiers getKeyboardModifiers() const;
    Q_INVOKABLE QString getOSType() const;
    Q_INVOKABLE QString getOSKernelVersion() const;

    QObject* appExtension() const;
    QObject* firmwareUpdateMediator() const;

protected:
    bool event(QEvent* e) override;

private:
    std::shared_ptr<Io::IoContext> ioContext_;
    std::shared_ptr<Io::IoDeviceScanner> deviceScanner_;
    std::unique_ptr<UIMediator::UIFirmwareUpdateMediator> firmwareUpdateMediator_;
};
