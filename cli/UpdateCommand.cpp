/*
 * Updates the firmware of one device from the command line. `run` settles which device is meant
 * and whether it can be reached, then picks the image: a given file, the rest of an interrupted
 * update, or the catalogue's image. After the confirmation it connects the mediator's signals and
 * hands over to `follow`. `onStatus` records the phase in `m_phase`, which decides how a stop
 * request is handled and how a timeout is worded, and `onProgress` feeds the meter. `finalResult`
 * gives the outcome, after waiting for the device to restart if the transfer failed or was
 * stopped.
 */
#include "cli/UpdateCommand.h"

#include "base/NativeNames.h"
#include "cli/DeviceProbe.h"
#include "cli/Output.h"
#include "io/KnownDevices.h"
#include "journal/JournalService.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace Cli {

namespace {

using DeviceType = UpdateCommand::DeviceType;
using Status = UpdateCommand::Status;

// Device, file and catalogue versions are all written with this pattern and base here, so the
// texts can be set side by side.
const QString kVersionPattern = QStringLiteral("M.m");
constexpr quint8 kVersionBase = 10;
// In percent: output that is neither JSON nor a terminal gets a line only when the progress enters
// a new step of this size.
constexpr int kPlainProgressStep = 10;
// After a stopped transfer the device restarts on its own; this is how long the command waits to
// see it back before it says so.
constexpr int kRestartWaitMs = 10000;
// The pause between two looks at the bus. Ten of them, one second, is also how long
// `waitForRestart` gives the device to leave before it takes a device that is still present as
// back.
constexpr int kRestartPollMs = 100;

} // namespace

UpdateCommand::UpdateCommand(CommandSession& session, Common::IAppExtension& extension,
                             Output& output, QObject* parent)
    : OperationCommand(session, extension, output, QStringLiteral("update"), parent)
{
}

UpdateCommand::~UpdateCommand() = default;

// One object serves one run: the phase and the stop flag are not set back, and a second call that
// got as far as the connects would have each status and progress handled twice.
ExitCode UpdateCommand::run(DeviceType type, const QString& file, const QString& serial,
                            bool assumeYes)
{
    // Kept in members because the slots, `presentCount` and `finalResult` need them after the
    // checks here are done. The name comes first of all the texts, which are built with it.
    m_type = type;
    m_serial = serial;
    m_name = CommandSession::kindName(type);
    UIMediator::UIFirmwareUpdateMediator& mediator = m_session.mediator();
    using Access = UIMediator::UIFirmwareUpdateMediator::DeviceAccess;

    bool updateMode = false;
    Version running;
    Access access = Access::Absent;
    if (serial.isEmpty()) {
        // The questions by type further down do not say which device answers, so they are asked
        // only when there is exactly one.
        const int count = mediator.count(type);
        if (count == 0) {
            return end(ExitCode::DeviceCount, QStringLiteral("no-device"),
                       tr("No %1 is plugged in.").arg(m_name));
        }
        if (count > 1) {
            return end(ExitCode::DeviceCount, QStringLiteral("several-devices"),
                       tr("More than one %1 is plugged in: updates go to exactly one device. "
                          "Choose one with --serial (pellora list shows the serial numbers), or "
                          "unplug the others and try again.")
                           .arg(m_name));
        }
        // The window's own answers: whether Pellora can talk to the device, and what it runs.
        updateMode = mediator.isDFU(type, true);
        running = mediator.deviceVersion(type, true);
        access = mediator.deviceAccess(type, true);
    } else {
        // Mode, version and access are read from a single report here, so the three belong to the
        // same look at the chosen device.
        const QVector<DeviceReport> chosen = DeviceProbe(m_session).probeBySerial(type, serial);
        if (chosen.isEmpty()) {
            return end(ExitCode::DeviceCount, QStringLiteral("no-device"),
                       tr("No %1 with serial number %2 is plugged in.").arg(m_name, serial));
        }
        if (chosen.size() > 1) {
            // The single `arg` fills %1 with the count; the call with two values then fills the
            // next places, %2 and %3, in one pass.
            return end(ExitCode::DeviceCount, QStringLiteral("several-devices"),
                       tr("%1 devices of kind %2 carry serial number %3: Pellora cannot tell them "
                          "apart. Unplug all but one and try again.")
                           .arg(chosen.size())
                           .arg(m_name, serial));
        }
        updateMode = chosen.first().updateMode;
        running = chosen.first().firmware;
        // Translated into the mediator's type so that both branches share the checks below. Absent
        // cannot come from here: a missing device has already ended as an empty list.
        switch (chosen.first().access) {
        case DeviceReport::Access::Ok:
            access = Access::Ok;
            break;
        case DeviceReport::Access::NoAccess:
            access = Access::NoAccess;
            break;
        case DeviceReport::Access::NoAnswer:
            access = Access::NoAnswer;
            break;
        }
    }
    switch (access) {
    case Access::Ok:
        break;
    case Access::NoAccess:
        return end(ExitCode::Failed, QStringLiteral("no-access"),
                   tr("Pellora cannot open the %1. On Linux, install the udev rule that comes with "
                      "Pellora, then plug the %1 in again.")
                       .arg(m_name));
    case Access::NoAnswer:
        return end(ExitCode::Failed, QStringLiteral("no-answer"),
                   tr("The %1 does not answer. Plug it in again and try once more.").arg(m_name));
    case Access::Absent:
        return end(ExitCode::DeviceCount, QStringLiteral("no-device"),
                   tr("The %1 was unplugged.").arg(m_name));
    }
    // Where the window offers neither UPDATE nor a file (Windows before the family's build), a
    // command installs nothing either.
    if (!mediator.systemAllowsUpdate(type)) {
        // The lookup serves the message alone; the decision has been made by the mediator.
        // `familyById` gives a pointer that is tested before use.
        const DeviceFamily* family = familyById(static_cast<int>(type));
        return end(ExitCode::Failed, QStringLiteral("not-supported"),
                   tr("Pellora cannot update the %1 on this system: it needs Windows build %2 or "
                      "later.")
                       .arg(m_name)
                       .arg(family ? family->minimumWindowsBuild : 0));
    }
    const QString current = running.toString(kVersionPattern, kVersionBase);

    Image image;
    QString description;
    if (!file.isEmpty()) {
        // The facts the window's confirmation shows, from the same check the update makes.
        QVariantMap facts = mediator.describeFirmwareFile(type, file);
        // Overwrites two facts, the device's version and the kind of change, so that
        // `describeFile` can work the same way with and without a serial number.
        if (!serial.isEmpty()) {
            // The mediator compares with the single device of the type; this is the chosen one.
            const QString fileVersion = facts.value(QStringLiteral("version")).toString();
            // An invalid version becomes an empty text, which makes the change "unknown" below
            // instead of comparing with a version nobody has read.
            const QString deviceVersion = running.isValid()
                ? running.toString(kVersionPattern, kVersionBase)
                : QString();
            facts.insert(QStringLiteral("deviceVersion"), deviceVersion);
            const Version from = Version::fromText(deviceVersion);
            const Version to = Version::fromText(fileVersion);
            // The comparison is made on parsed versions, not on texts, because as text "1.10"
            // would sort before "1.9". A device at 1.3 and a file at 1.4 give "update", the
            // reverse gives "downgrade", and equal versions give "reinstall".
            facts.insert(QStringLiteral("change"),
                         deviceVersion.isEmpty() || fileVersion.isEmpty()
                             ? QStringLiteral("unknown")
                             : to > from ? QStringLiteral("update")
                             : from > to ? QStringLiteral("downgrade")
                                         : QStringLiteral("reinstall"));
        }
        // Here a name that is not UTF-8 shows its bytes, which the page shows as U+FFFD.
        facts.insert(QStringLiteral("fileName"), NativeNames::escaped(QFileInfo(file).fileName()));
        // A refused file ends the command before the question is asked and before the update is
        // started.
        if (!facts.value(QStringLiteral("usable")).toBool()) {
            return end(ExitCode::FileRefused, QStringLiteral("file-refused"),
                       tr("%1: %2").arg(NativeNames::escaped(file),
                                        facts.value(QStringLiteral("cause")).toString()));
        }
        // Only this branch sets the path. `image.version` stays unset, which is fine because the
        // description below comes from the facts.
        image.path = file;
        image.size = QFileInfo(file).size();
        description = describeFile(facts, updateMode);
    } else if (const Journal::Record interrupted = interruptedUpdate(updateMode);
               interrupted.isValid()) {
        // The update goes on with the image it was sending, the picked one included.
        image.size = QFileInfo(interrupted.isBuiltInImage() ? mediator.availableImagePath(type)
                                                            : interrupted.imageCopy)
                         .size();
        // The path stays empty, as it does for the catalogue's image. The description has to be
        // set here: the general text further down would print `image.version`, which this branch
        // does not fill. An image that is gone from the disk has size 0, and the meter then tells
        // no speed.
        description = tr("The %1 is in update mode: finishing the interrupted update to %2.")
                          .arg(m_name, interrupted.firmwareAsked);
    } else {
        const QString catalogue = mediator.availableImagePath(type);
        image.version = mediator.firmwareVersion(catalogue);
        image.size = QFileInfo(catalogue).size();
        // Has to come before the offer is looked at, since without an image there is no version to
        // offer.
        if (!image.version.isValid()) {
            return end(ExitCode::Failed, QStringLiteral("no-image"),
                       tr("Pellora has no firmware image for the %1.").arg(m_name));
        }
        // `canUpdate` answers for the type, so with a serial number the mediator is given the mode
        // and version of the chosen device instead.
        const bool offered = serial.isEmpty() ? mediator.canUpdate(type, true)
                                              : mediator.offersUpdateTo(type, updateMode, running);
        if (!offered) {
            // Having nothing to do counts as success, so a script can run the command again after
            // a finished update without seeing an error.
            return end(
                ExitCode::Success, QStringLiteral("up-to-date"),
                tr("The %1 runs firmware %2, the version Pellora installs: nothing to update.")
                    .arg(m_name, current),
                QJsonObject{{QStringLiteral("version"), current}});
        }
    }

    // Still empty only for the catalogue's image. In update mode the text leaves out the running
    // version and names just the new one.
    if (description.isEmpty()) {
        const QString version = image.version.toString(kVersionPattern, kVersionBase);
        description = updateMode
            ? tr("The %1 is in update mode: Pellora installs firmware %2.").arg(m_name, version)
            : tr("Pellora updates the %1 from firmware %2 to %3.").arg(m_name, current, version);
    }
    m_output.say(description);
    // A value means that the command ends here, an empty result means go on. Up to this point
    // nothing has been started, so declining leaves no transfer to stop.
    if (const std::optional<ExitCode> declined =
            confirm(tr("Start the update? [y/N] "), assumeYes, false,
                    tr("Not updating: there is no terminal to ask on. Add --yes to update "
                       "without asking."))) {
        return *declined;
    }

    // The meter gets the real size before the signals are connected, because `onStatus` starts it
    // and `onProgress` reads it. A later replacement would lose the start time.
    m_meter = ProgressMeter(image.size);
    connect(&mediator, &UIMediator::UIFirmwareUpdateMediator::updateStatusChanged, this,
            &UpdateCommand::onStatus);
    connect(&mediator, &UIMediator::UIFirmwareUpdateMediator::updateProgressChanged, this,
            &UpdateCommand::onProgress);
    // Both functions hold references to locals of `run`, so they may be called only while `follow`
    // is running and must not be kept. The first starts the update, with an empty path unless a
    // file was given; the second supplies the result if the start fails.
    return follow([&] { return mediator.update(type, image.path, serial); },
                  [&] {
                      const QString cause = mediator.failureCause();
                      return end(
                          ExitCode::Failed, QStringLiteral("failed"),
                          cause.isEmpty()
                              ? tr("The %1 could not be switched into update mode.").arg(m_name)
                              : cause);
                  });
}

// Gives an invalid record whenever there is nothing to resume, and `run` then falls through to the
// catalogue's image. It is not called when a file was given, so `--file` takes precedence over an
// interrupted update and does not wait for the journal.
Journal::Record UpdateCommand::interruptedUpdate(bool updateMode)
{
    if (!updateMode) {
        return Journal::Record();
    }
    UIMediator::UIFirmwareUpdateMediator& mediator = m_session.mediator();
    // The journal is read once the command starts; this is the one question for it.
    mediator.waitForJournal(Journal::JournalService::kCommitWaitMs);
    QString serial = m_serial;
    // Records are looked up by serial number, so one has to be found even when the user gave none.
    if (serial.isEmpty()) {
        // The one device of the kind, in update mode: listing it sends nothing to it.
        const QVariantList devices = mediator.getDevices(m_type, true);
        // The list is read anew and may differ from the earlier count. With none or several
        // devices the serial number stays empty rather than pointing at the wrong one.
        if (devices.size() == 1) {
            serial = devices.first().toMap().value(QStringLiteral("serial")).toString();
        }
    }
    // Without a serial number no lookup is made, so the record of another device cannot be picked
    // up.
    return serial.isEmpty() ? Journal::Record() : mediator.interruptedRecord(m_type, serial);
}

QString UpdateCommand::describeFile(const QVariantMap& facts, bool updateMode) const
{
    const QString name = facts.value(QStringLiteral("fileName")).toString();
    const QString version = facts.value(QStringLiteral("version")).toString();
    const QString target = facts.value(QStringLiteral("target")).toString();
    const QString running = facts.value(QStringLiteral("deviceVersion")).toString();
    const QString change = facts.value(QStringLiteral("change")).toString();

    // The file name may contain a percent sign. The texts below are filled by one `arg` call with
    // several values, which does not look for places inside the values it has just put in.
    QString what = name;
    if (!version.isEmpty()) {
        what = target == QLatin1String("any")
            ? tr("%1 (firmware %2 for either device)").arg(name, version)
            : tr("%1 (firmware %2 for the %3)").arg(name, version, m_name);
    }
    // Without a running version there is nothing to compare, so the sentence ends before the
    // version and the kind of change.
    if (updateMode || running.isEmpty()) {
        return tr("Pellora installs %1 on the %2, which is in update mode.").arg(what, m_name);
    }
    QString kind;
    if (change == QLatin1String("update")) {
        kind = tr("an update");
    } else if (change == QLatin1String("reinstall")) {
        kind = tr("a reinstall");
    } else if (change == QLatin1String("downgrade")) {
        kind = tr("a downgrade");
    }
    // Any other change, "unknown" among them, leaves the kind empty and gives the sentence without
    // its ending.
    return kind.isEmpty()
        ? tr("Pellora installs %1 on the %2, which runs firmware %3.").arg(what, m_name, running)
        : tr("Pellora installs %1 on the %2, which runs firmware %3: %4.")
              .arg(what, m_name, running, kind);
}

// The three working statuses move `m_phase` on; the final ones leave it alone, so that
// `finalResult` can still see how far the update had come.
void UpdateCommand::onStatus(Status status, DeviceType /*type*/)
{
    switch (status) {
    case Status::Started:
        m_phase = status;
        emitStatus(status);
        m_output.say(tr("Started: waiting for the %1 in update mode…").arg(m_name));
        break;
    case Status::Updating:
        m_phase = status;
        // The clock starts with the transfer itself, so the time spent switching into update mode
        // does not lower the speed shown.
        m_meter.start();
        emitStatus(status);
        m_output.say(
            tr("Updating: writing the firmware to the %1. Keep it plugged in.").arg(m_name));
        // Carries out a stop that was asked for before the transfer began and that
        // `onStopRequested` could only note.
        if (m_stopRequested) {
            stopTransfer();
        }
        break;
    case Status::Rebooting:
        m_phase = status;
        emitStatus(status);
        m_output.say(tr("Rebooting: the %1 restarts with its new firmware…").arg(m_name));
        break;
    case Status::Finished:
    case Status::Canceled:
    case Status::Timeout:
    case Status::Failed:
    case Status::IOError:
        emitStatus(status);
        // The status is emitted first, so it comes ahead of the final result in the output.
        finish(status);
        break;
    case Status::None:
    case Status::Repairing:
        break;
    }
}

// The meter is brought up to date first, since all kinds of output read from it. JSON and terminal
// output get each call; plain output is thinned out to one line per step.
void UpdateCommand::onProgress(int percent, DeviceType /*type*/)
{
    m_meter.update(percent);
    if (m_output.isJson()) {
        QJsonObject progress{{QStringLiteral("event"), QStringLiteral("progress")},
                             {QStringLiteral("device"), m_name},
                             {QStringLiteral("percent"), percent}};
        const qint64 rate = m_meter.bytesPerSecond();
        // The rate is -1 while it is unknown. Both fields are then left out, so a reader of the
        // JSON never gets a placeholder as a figure.
        if (rate > 0) {
            progress.insert(QStringLiteral("bytesPerSecond"), rate);
            progress.insert(QStringLiteral("secondsLeft"), m_meter.secondsLeft());
        }
        m_output.emitJson(progress);
        return;
    }
    const QString line = tr("Updating the %1: %2").arg(m_name, m_meter.text());
    if (m_output.style() == Output::Style::Terminal) {
        m_output.progress(line);
    } else if (percent / kPlainProgressStep > m_lastShownPercent / kPlainProgressStep) {
        // Whole steps are compared, not distances: going from 9 to 10 prints a line (0 < 1), 10 to
        // 19 prints none, and 19 to 23 prints again (1 < 2). A repeated percentage prints nothing.
        m_output.progress(line);
    }
    // Stored on each call, shown or not, so the next comparison is with the latest percentage.
    m_lastShownPercent = percent;
}

// What a stop does depends on the phase: during the transfer it acts at once, before it the wish
// is noted for `onStatus`, and during the restart it is answered with a text only.
void UpdateCommand::onStopRequested()
{
    // Tested before the flag, so each request made during the restart gets this answer, even when
    // a stop had been asked for earlier.
    if (m_phase == Status::Rebooting) {
        m_output.say(tr("The %1 is restarting with its new firmware; Pellora waits for it to come "
                        "back.")
                         .arg(m_name));
        return;
    }
    if (m_stopRequested) {
        return; // already on its way
    }
    // Set before `stopTransfer`, which blocks: a request handled in the meantime then returns
    // above instead of cancelling a second time.
    m_stopRequested = true;
    if (m_phase == Status::Updating) {
        stopTransfer();
    } else {
        m_output.say(
            tr("Stopping once the transfer has begun: the %1 is on its way into update mode.")
                .arg(m_name));
    }
}

// Reached from a stop request during the transfer, or from `onStatus` when the request came
// earlier.
void UpdateCommand::stopTransfer()
{
    m_output.say(tr("Stopping: the %1 is told to restart…").arg(m_name));
    // Returns once the worker has ended, after the device was told to restart; Ctrl-C presses
    // meanwhile are counted, not acted on, and dropped once the device is back.
    m_session.mediator().cancel();
    m_stopped = true;
}

// Tells whether the device is back. Seen absent and then present, it counts as back at once. If it
// is never seen to leave, it counts as back after one second, which covers a restart too quick for
// the polling or one that was over before the wait began. The calling thread is blocked all the
// while.
bool UpdateCommand::waitForRestart()
{
    QElapsedTimer clock;
    clock.start();
    // The device leaves the bus to restart; it counts as back once it is there again.
    bool left = false;
    while (clock.elapsed() < kRestartWaitMs) {
        // Exactly one: without a serial number, a second device of the type plugged in meanwhile
        // also reads as not present.
        const bool present = presentCount() == 1;
        if (!present) {
            left = true;
        } else if (left || clock.elapsed() >= kRestartPollMs * 10) {
            return true;
        }
        QThread::msleep(kRestartPollMs);
    }
    // A last look for a device that returned during the final pause, after which the loop no
    // longer checks.
    return presentCount() == 1;
}

int UpdateCommand::presentCount()
{
    // Follows the choice made in `run`, so with a serial number other devices of the same type do
    // not disturb the wait.
    return m_serial.isEmpty() ? m_session.mediator().count(m_type)
                              : DeviceProbe(m_session).countBySerial(m_type, m_serial);
}

ExitCode UpdateCommand::finalResult(Status status)
{
    UIMediator::UIFirmwareUpdateMediator& mediator = m_session.mediator();
    // A transfer that failed ended with the device told to restart, as a stopped one does: the
    // command ends once it is back, so that what follows finds it.
    if (status == Status::Failed) {
        // The answer is not used: the text for a failure is the same whether or not the device is
        // back. The wait only delays the end, and stop requests from that time are then dropped.
        waitForRestart();
        dropPendingStops();
    }
    const QString cause = mediator.failureCause();
    switch (status) {
    case Status::Finished: {
        QString version;
        if (m_serial.isEmpty()) {
            version = mediator.getVersionString(m_type);
        } else {
            // The chosen device is probed again after its restart, because a question by type
            // would not say which device it is about.
            const QVector<DeviceReport> now = DeviceProbe(m_session).probeBySerial(m_type,
                                                                                   m_serial);
            if (now.size() == 1 && now.first().firmware.isValid()) {
                version = now.first().firmware.toString(kVersionPattern, kVersionBase);
            }
        }
        return end(ExitCode::Success, QStringLiteral("updated"),
                   tr("Finished: the %1 runs firmware %2.").arg(m_name, version),
                   QJsonObject{{QStringLiteral("version"), version}});
    }
    case Status::Timeout:
        // A timeout can strike at two points, and the last phase tells which: in Rebooting the new
        // firmware was already written, otherwise the message speaks of the switch into update
        // mode. Exit code and key are the same for both.
        return end(
            ExitCode::NotBack, QStringLiteral("timeout"),
            m_phase == Status::Rebooting
                ? tr("Timeout: the %1 did not come back after its restart. Plug it in again; "
                     "if it stays in update mode, run the update again.")
                      .arg(m_name)
                : tr("Timeout: the %1 did not appear in update mode. Plug it in again and run "
                     "the update again.")
                      .arg(m_name));
    case Status::Canceled: {
        // Here the answer matters, as it chooses between the two texts. Both end with Stopped,
        // since the update was stopped either way.
        const bool back = waitForRestart();
        dropPendingStops();
        return end(ExitCode::Stopped, QStringLiteral("stopped"),
                   back
                       ? tr("Canceled: the update was stopped and the %1 restarted. Run the update "
                            "again to finish it.")
                             .arg(m_name)
                       : tr("Canceled: the update was stopped; the %1 was told to restart but is "
                            "not back yet. Plug it in again, then run the update again.")
                             .arg(m_name));
    }
    case Status::IOError:
        // No wait for a restart here, unlike after a failed or stopped transfer.
        return end(ExitCode::Failed, QStringLiteral("failed"),
                   cause.isEmpty()
                       ? tr("IOError: the %1 could not be reached, or the image could not "
                            "be read. Run the update again.")
                             .arg(m_name)
                       : tr("IOError: %1 Run the update again.").arg(cause));
    // Shares its result with the default, so a status without a case of its own also ends the
    // command as failed.
    case Status::Failed:
    default:
        return end(ExitCode::Failed, QStringLiteral("failed"),
                   cause.isEmpty() ? tr("Failed: the firmware transfer to the %1 failed. The %1 "
                                        "keeps working; run the update again (a device left in "
                                        "update mode takes it at once).")
                                         .arg(m_name)
                                   : tr("Failed: %1 The %2 keeps working; run the update again (a "
                                        "device left in update mode takes it at once).")
                                         .arg(cause, m_name));
    }
}

} // namespace Cli
