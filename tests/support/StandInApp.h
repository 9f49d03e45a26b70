#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace Io {
class IoContext;
class IoDeviceScanner;
} // namespace Io
namespace UIMediator {
class UIFirmwareUpdateMediator;
} // namespace UIMediator

// Takes the place of the application object ("App") where the interface runs without devices: the
// operating system, the kernel version, the platform the mediator's update rule sees and the
// keyboard modifiers are whatever the caller sets, and web addresses handed to the desktop are
// recorded instead of opened. The mediator is the real one, over whatever the simulated bus holds
// (nothing, unless the caller plugs devices in).
class StandInApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString osType READ getOSType WRITE setOSType NOTIFY changed)
    Q_PROPERTY(
        QString osKernelVersion READ getOSKernelVersion WRITE setOSKernelVersion NOTIFY changed)
    // The platform of the system stood in for ("linux", "windows"; Qt.platform.os's names); the
    // build's own after reset(). The pages' own platform checks read Qt.platform.os, not this.
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY changed)
    Q_PROPERTY(
        int keyboardModifiers READ keyboardModifiers WRITE setKeyboardModifiers NOTIFY changed)
    Q_PROPERTY(QUrl supportUrl READ supportUrl CONSTANT FINAL)
    Q_PROPERTY(QUrl accessHelpUrl READ accessHelpUrl CONSTANT FINAL)
    // The user's downloads folder, where the file dialog first opens; empty when there is none.
    Q_PROPERTY(QUrl downloadsFolder READ downloadsFolder CONSTANT FINAL)
    Q_PROPERTY(QUrl lastOpenedUrl READ lastOpenedUrl NOTIFY urlOpened)
    Q_PROPERTY(QObject* appExtension READ nullObject CONSTANT FINAL)
    Q_PROPERTY(QObject* firmwareUpdateMediator READ firmwareUpdateMediator CONSTANT FINAL)

public:
    explicit StandInApp(QObject* parent = nullptr);
    ~StandInApp() override;

    StandInApp(const StandInApp&) = delete;
    StandInApp& operator=(const StandInApp&) = delete;

    Q_INVOKABLE Qt::KeyboardModifiers getKeyboardModifiers() const;
    Q_INVOKABLE QString getOSType() const;
    Q_INVOKABLE QString getOSKernelVersion() const;

    void setOSType(const QString& type);
    void setOSKernelVersion(const QString& version);
    QString platform() const;
    void setPlatform(const QString& platform);
    int keyboardModifiers() const;
    void setKeyboardModifiers(int modifiers);
    QUrl supportUrl() const;
    QUrl accessHelpUrl() const;
    QUrl downloadsFolder() const;
    QUrl lastOpenedUrl() const;
    QObject* nullObject() const;
    QObject* firmwareUpdateMediator() const;

    // Back to a Windows system of build 9200 on the build's platform, with no key held and nothing
    // opened.
    Q_INVOKABLE void reset();
    // Whether Qt's own file dialog has the model of its file list: it builds that asynchronously
    // when first shown, and a dialog that goes before it is built leaves the model behind, which
    // the leak check then finds. A test that shows the dialog waits for it before it closes.
    Q_INVOKABLE bool fileDialogListed() const;

signals:
    void changed();
    void urlOpened(const QUrl& url);

public slots:
    void openUrl(const QUrl& url);

private:
    void tellSystem();

    QString m_osType;
    QString m_osKernelVersion;
    QString m_platform;
    int m_keyboardModifiers = Qt::NoModifier;
    QUrl m_lastOpenedUrl;
    std::shared_ptr<Io::IoContext> m_ioContext;
    std::shared_ptr<Io::IoDeviceScanner> m_deviceScanner;
    std::unique_ptr<UIMediator::UIFirmwareUpdateMediator> m_firmwareUpdateMediator;
};
