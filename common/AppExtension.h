#pragma once

#include "common/DesktopPlatform.h"
#include "common/IAppExtension.h"
#include "common/InstanceMarker.h"

#include <QString>

class QLocalServer;

namespace Common {

// The single-instance guard with its command channel, and the window and sleep operations.
// The first instance of a user's session holds the marker and listens on a local server that only
// that user may reach; a later one finds the marker held and sends its command there.
class AppExtension : public IAppExtension {
public:
    explicit AppExtension(const QString& instanceKey);
    ~AppExtension() override;

    bool setSystemSleepEnabled(bool _enabled) override;
    bool hasRunningInstance() override;
    bool activateRunningInstance() override;
    bool closeRunningInstance() override;
    void decorateWindow(QObject* _obj) override;
    void setCloseButtonEnabled(QObject* _obj, bool _enabled) override;
    QString instanceProblem() const override;

private:
    void listen();
    void handleConnection(QLocalServer* server);
    void handleCommand(quint32 command);
    bool sendCommand(quint32 command);

    QString m_instanceKey;
    InstanceMarker m_instanceMarker;
    bool m_runningInstanceFound = false;
    QString m_markerProblem;
    DesktopPlatform m_platform;
};

} // namespace Common
