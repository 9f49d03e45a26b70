#pragma once

#include "base/Version.h"
#include "cli/CommandSession.h"
#include "cli/ExitCode.h"
#include "cli/ProgressMeter.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace Common {
class IAppExtension;
} // namespace Common

namespace Cli {

class OperationRun;
class Output;

// `pellora update receiver|headset [--file FILE] [--yes]`: the window's rules (exactly one device
// of the kind, the file checked against it before the mode switch, the catalogue's image
// otherwise) and the window's mediator and worker, followed through the worker's statuses.
class UpdateCommand : public QObject {
    Q_OBJECT

public:
    using DeviceType = CommandSession::DeviceType;
    using Status = CommandSession::Status;

    UpdateCommand(CommandSession& session, Common::IAppExtension& extension, Output& output,
                  QObject* parent = nullptr);
    ~UpdateCommand() override;

    ExitCode run(DeviceType type, const QString& file, bool assumeYes);

private:
    struct Image {
        QString path; // empty: the catalogue's image
        Version version;
        qint64 size = 0;
    };

    // What installing the file would do, from the facts the mediator tells the window.
    QString describeFile(const QVariantMap& facts, bool updateMode) const;
    void onStatus(Status status, DeviceType type);
    void onProgress(int percent, DeviceType type);
    void onStopRequested();
    void stopTransfer();
    bool waitForRestart();
    ExitCode finalResult(Status status);
    ExitCode end(ExitCode code, const QString& result, const QString& line,
                 QJsonObject extra = QJsonObject());
    void emitStatus(Status status);

    CommandSession& m_session;
    Common::IAppExtension& m_extension;
    Output& m_output;
    OperationRun* m_run = nullptr;
    DeviceType m_type = DeviceType::Unknown;
    QString m_name;
    ProgressMeter m_meter{0};
    int m_lastShownPercent = 0;
    Status m_phase = Status::None;
    Status m_final = Status::None;
    bool m_stopRequested = false;
    bool m_stopped = false;
};

} // namespace Cli
