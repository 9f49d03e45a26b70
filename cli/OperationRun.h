#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace Common {
class IAppExtension;
} // namespace Common

namespace Cli {

// The time an update or a re-pair runs: system sleep is held off, and Ctrl-C or a --close from
// another start arrive as stop requests instead of ending the process.
class OperationRun : public QObject {
    Q_OBJECT

public:
    explicit OperationRun(Common::IAppExtension& extension, QObject* parent = nullptr);
    ~OperationRun() override;

    OperationRun(const OperationRun&) = delete;
    OperationRun& operator=(const OperationRun&) = delete;

    // Holds off sleep and takes Ctrl-C from now on; call before the operation starts.
    void begin();
    // Runs the event loop until finish(); sleep is allowed again on return.
    void exec();
    void finish();
    // Forgets the Ctrl-C presses so far: those that came while the device restarted.
    void dropPendingStops();

signals:
    void stopRequested();

private:
    void poll();

    Common::IAppExtension& m_extension;
    QEventLoop m_loop;
    QTimer m_poll;
    bool m_sleepHeld = false;
    bool m_finished = false;
};

} // namespace Cli
