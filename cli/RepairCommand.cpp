/*
 * Re-pairs a receiver with its headset from the command line. `run` is a row of checks, each
 * ending the command with its own exit code and key: exactly one receiver must be meant, it must
 * not be in update mode, and it must open and answer. Once the user has confirmed, `run` connects
 * the mediator's status signal and hands control to `follow`. Statuses then arrive in `onStatus`,
 * a stop request becomes a cancel at the mediator, and `finalResult` turns the last status into
 * text and exit code, using the clock to tell a used-up time limit from an earlier failure.
 */
#include "cli/RepairCommand.h"

#include "cli/DeviceProbe.h"
#include "cli/Output.h"

namespace Cli {

RepairCommand::RepairCommand(CommandSession& session, Common::IAppExtension& extension,
                             Output& output, QObject* parent)
    : OperationCommand(session, extension, output, QStringLiteral("repair"), parent)
{
    // The kind of device is fixed for this command, so its name is set once here and not in `run`.
    m_name = QStringLiteral("receiver");
}

RepairCommand::~RepairCommand() = default;

// One object serves one run: `m_stopping` is not set back, and a second call that got as far as
// the connect would have `onStatus` called twice for each status.
ExitCode RepairCommand::run(const QString& serial, bool assumeYes)
{
    UIMediator::UIFirmwareUpdateMediator& mediator = m_session.mediator();
    using Access = UIMediator::UIFirmwareUpdateMediator::DeviceAccess;
    bool updateMode = false;
    Access access = Access::Absent;
    if (serial.isEmpty()) {
        const int count = mediator.count(DeviceType::TessolinReceiver);
        if (count == 0) {
            return end(ExitCode::DeviceCount, QStringLiteral("no-device"),
                       tr("No receiver is plugged in."));
        }
        if (count > 1) {
            return end(ExitCode::DeviceCount, QStringLiteral("several-devices"),
                       tr("More than one receiver is plugged in. Choose one with --serial "
                          "(pellora list shows the serial numbers), or unplug the others and try "
                          "again."));
        }
        // These questions name a type and not a device, so they are asked only once the count is
        // known to be one. A receiver in update mode is turned away below on that ground alone;
        // its access is not asked for and stands as Ok.
        updateMode = mediator.isDFU(DeviceType::TessolinReceiver, true);
        access = updateMode ? Access::Ok
                            : mediator.deviceAccess(DeviceType::TessolinReceiver, true);
    } else {
        // Update mode and access are both taken from one report, so they describe the same look at
        // the device. The list can hold several reports, as a serial number need not be unique.
        const QVector<DeviceReport> chosen =
            DeviceProbe(m_session).probeBySerial(DeviceType::TessolinReceiver, serial);
        if (chosen.isEmpty()) {
            return end(ExitCode::DeviceCount, QStringLiteral("no-device"),
                       tr("No receiver with serial number %1 is plugged in.").arg(serial));
        }
        if (chosen.size() > 1) {
            // The count is filled in first and the serial number last, so a percent sign in the
            // serial number is not taken for a place to fill.
            return end(ExitCode::DeviceCount, QStringLiteral("several-devices"),
                       tr("%1 receivers carry serial number %2: Pellora cannot tell them apart. "
                          "Unplug all but one and try again.")
                           .arg(chosen.size())
                           .arg(serial));
        }
        updateMode = chosen.first().updateMode;
        // Translates the probe's answer into the mediator's type so that both branches share the
        // switch below. Whatever is neither NoAccess nor NoAnswer counts as Ok.
        access = chosen.first().access == DeviceReport::Access::NoAccess ? Access::NoAccess
            : chosen.first().access == DeviceReport::Access::NoAnswer    ? Access::NoAnswer
                                                                         : Access::Ok;
    }
    // Tested before the access, so a receiver in update mode gets this advice even when its report
    // also says NoAccess.
    if (updateMode) {
        return end(ExitCode::Failed, QStringLiteral("update-mode"),
                   tr("The receiver is in update mode and cannot pair. Update it first: pellora "
                      "update receiver"));
    }

    switch (access) {
    case Access::NoAccess:
        return end(
            ExitCode::Failed, QStringLiteral("no-access"),
            tr("Pellora cannot open the receiver. On Linux, install the udev rule that comes "
               "with Pellora, then plug the receiver in again."));
    case Access::NoAnswer:
        return end(ExitCode::Failed, QStringLiteral("no-answer"),
                   tr("The receiver does not answer. Plug it in again and try once more."));
    case Access::Ok:
    case Access::Absent:
        break;
    }

    m_output.say(tr("Turn the headset on, then press and hold its pairing button until its light "
                    "blinks."));
    // A value from `confirm` means that the command ends here; an empty one means go on. The wait
    // comes before the clock starts, so the time the user takes to find the button does not count
    // towards the time limit.
    if (const std::optional<ExitCode> declined =
            confirm(tr("Press Enter when the light blinks (Ctrl-C to stop). "), assumeYes, true,
                    tr("Not pairing: there is no terminal to wait on. Put the headset into "
                       "pairing mode and add --yes."))) {
        return *declined;
    }

    // Connected before `follow` starts the work, so that an early status is not missed.
    connect(&mediator, &UIMediator::UIFirmwareUpdateMediator::repairStatusChanged, this,
            &RepairCommand::onStatus);
    m_clock.start();
    // The first function starts the re-pair; the second supplies the result when that start fails.
    return follow([&mediator, serial] { return mediator.repair(serial); },
                  [this] {
                      return end(ExitCode::Failed, QStringLiteral("failed"),
                                 tr("The re-pair could not be started."));
                  });
}

void RepairCommand::onStatus(Status status, DeviceType /*type*/)
{
    // Passed on before the switch, so the statuses that print no text here are emitted as well.
    emitStatus(status);
    switch (status) {
    case Status::Started:
        m_output.say(tr("Started: the receiver starts pairing…"));
        break;
    case Status::Repairing:
        m_output.say(tr("Pairing: the receiver looks for the headset…"));
        break;
    case Status::Finished:
    case Status::Canceled:
    case Status::Failed:
    case Status::IOError:
    case Status::Timeout:
        finish(status);
        break;
    case Status::None:
    case Status::Updating:
    case Status::Rebooting:
        break;
    }
}

void RepairCommand::onStopRequested()
{
    if (m_stopping) {
        return;
    }
    // Set before `cancel`, which blocks until the pairing is over: a further request arriving
    // meanwhile finds the flag and returns.
    m_stopping = true;
    m_output.say(tr("Stopping: the receiver leaves pairing mode…"));
    // Returns once the worker has ended the pairing.
    m_session.mediator().cancel();
}

ExitCode RepairCommand::finalResult(Status status)
{
    dropPendingStops();
    const QString cause = m_session.mediator().failureCause();
    switch (status) {
    case Status::Finished:
        return end(ExitCode::Success, QStringLiteral("paired"),
                   tr("Finished: the receiver and the headset are paired."));
    case Status::Canceled:
        return end(ExitCode::Stopped, QStringLiteral("stopped"),
                   tr("Canceled: the pairing was stopped and the receiver left pairing mode."));
    case Status::Failed:
        // Failed covers two outcomes, told apart by the time used. With a limit of 30000 ms, a
        // failure after 30100 ms is reported as a timeout with NotBack, one after 4000 ms as not
        // paired. `isValid` comes first because `elapsed` means nothing on a timer that was never
        // started.
        if (m_clock.isValid() && m_clock.elapsed() >= m_session.mediator().repairTimeLimitMs()) {
            // The limit is rounded up to whole seconds for the text: 30500 ms gives (30500 + 999)
            // / 1000 = 31, while 30000 ms stays 30.
            return end(ExitCode::NotBack, QStringLiteral("timeout"),
                       tr("Timeout: the receiver found no headset within %n second(s). Turn the "
                          "headset on, put it into pairing mode and run the re-pair again.",
                          nullptr, (m_session.mediator().repairTimeLimitMs() + 999) / 1000));
        }
        // A cause known to the mediator replaces the general advice; the exit code and key stay
        // the same.
        return end(ExitCode::Failed, QStringLiteral("not-paired"),
                   cause.isEmpty()
                       ? tr("Failed: the receiver found no headset. Turn the headset on, "
                            "put it into pairing mode and run the re-pair again.")
                       : tr("Failed: %1").arg(cause));
    case Status::IOError:
    default:
        return end(ExitCode::Failed, QStringLiteral("failed"),
                   cause.isEmpty() ? tr("IOError: the receiver could not be reached. Plug it in "
                                        "again and run the re-pair again.")
                                   : tr("IOError: %1").arg(cause));
    }
}

} // namespace Cli
