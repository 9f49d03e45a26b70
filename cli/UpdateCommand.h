#pragma once

#include "base/Version.h"
#include "cli/OperationCommand.h"
#include "cli/ProgressMeter.h"
#include "journal/JournalRecord.h"

#include <QVariantMap>

namespace Cli {

// `pellora update receiver|headset [--serial SERIAL] [--file FILE] [--yes]`: the window's rules
// (exactly one device of the kind, or the one with the serial number; the file checked against it
// before the mode switch, the catalogue's image otherwise) and the window's mediator and worker,
// followed through the worker's statuses.
class UpdateCommand : public OperationCommand {
    Q_OBJECT

public:
    UpdateCommand(CommandSession& session, Common::IAppExtension& extension, Output& output,
                  QObject* parent = nullptr);
    ~UpdateCommand() override;

    // `serial` empty: the one device of the type.
    ExitCode run(DeviceType type, const QString& file, const QString& serial, bool assumeYes);

private:
    struct Image {
        QString path; // empty: the catalogue's image
        Version version;
        qint64 size = 0;
    };

    // What installing the file would do, from the facts the mediator tells the window.
    // The device's update that was cut short, to finish, when it is in update mode.
    Journal::Record interruptedUpdate(bool updateMode);
    QString describeFile(const QVariantMap& facts, bool updateMode) const;
    void onStatus(Status status, DeviceType type);
    void onProgress(int percent, DeviceType type);
    void onStopRequested() override;
    void stopTransfer();
    bool waitForRestart();
    // Devices of the command's type now: all of them, or those with its serial number.
    int presentCount();
    ExitCode finalResult(Status status) override;

    DeviceType m_type = DeviceType::Unknown;
    QString m_serial;
    ProgressMeter m_meter{0};
    int m_lastShownPercent = 0;
    Status m_phase = Status::None;
    bool m_stopRequested = false;
    bool m_stopped = false;
};

} // namespace Cli
