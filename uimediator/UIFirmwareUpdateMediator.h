#pragma once

#include "base/Version.h"
#include "io/IIoContext.h"
#include "io/IoDeviceId.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"
#include "uimediator/DeviceListCache.h"
#include "uimediator/DeviceProtocol.h"
#include "uimediator/OperationJournal.h"
#include "uimediator/OperationRunner.h"
#include "uimediator/UpdateOffer.h"
#include "uimediator/VersionCache.h"
#include "uimediator/WorkerContext.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace UIMediator {

// The one object through which QML sees the headset and the receiver: how many of each are
// plugged in, their mode and firmware version, the version the catalogue could install, and the
// state of the running operation. Queries with `_from_cache` false enumerate once and keep the
// result; with `_from_cache` true they work on that kept list. Native code owns it: whoever hands
// it to a QML engine marks it so (QQmlEngine::CppOwnership), and the engine never deletes it.
class UIFirmwareUpdateMediator : public QObject {
    Q_OBJECT
    // One translated line on why the last operation failed, when that is known; empty otherwise.
    // Set before the operation's final status is emitted, emptied when an operation starts.
    Q_PROPERTY(QString failureCause READ failureCause NOTIFY failureCauseChanged FINAL)

public:
    // The device families of the known-device table, by their ids; Unknown addresses no device.
    enum class DeviceType : int {
        Unknown = static_cast<int>(FamilyId::None),
        TessolinHeadset = static_cast<int>(FamilyId::Headset),
        TessolinReceiver = static_cast<int>(FamilyId::Receiver),
    };
    Q_ENUM(DeviceType)

    enum class Status : qint32 {
        None = 0,
        Started = 1,
        Updating = 2,
        Repairing = 3,
        Rebooting = 4, // only ever emitted, never stored
        Finished = 5,
        Canceled = 6,
        Timeout = 7,
        Failed = 8,
        IOError = 9,
    };
    Q_ENUM(Status)

    // Whether Pellora can talk to the one device of a type.
    enum class DeviceAccess : int {
        Ok = 0,       // it answers (in update mode: its update interface opens)
        NoAccess = 1, // it cannot be opened: on Linux, usually no udev rule applied to it yet
        NoAnswer = 2, // it opens but does not tell its version
        Absent = 3,   // no device of the type, or more than one
    };
    Q_ENUM(DeviceAccess)

    // A re-pair that has neither succeeded nor failed after this long ends as a failed one.
    static constexpr int kRepairTimeLimitMs = 120000;

    UIFirmwareUpdateMediator(Io::IIoContext::Shared context, Io::IoDeviceScanner::Shared scanner,
                             QObject* parent = nullptr);
    ~UIFirmwareUpdateMediator() override;

    // Number of plugged-in devices of the type, in either mode.
    Q_INVOKABLE int count(DeviceType _device_type, bool _from_cache = false);
    Q_INVOKABLE bool isRunning() const;
    // Switches the single device of the type into update mode if needed and starts the update
    // worker; an empty path means the catalogue's image. With `_serial_number` the device is the
    // one of the type with that serial number, among any others of its type. False when nothing
    // was started.
    Q_INVOKABLE bool update(DeviceType _device_type, const QString& _firmware_path = QString(),
                            const QString& _serial_number = QString());
    // Starts the re-pair worker on the single receiver in normal mode (with `_serial_number`, on
    // the receiver with that serial number).
    Q_INVOKABLE bool repair(const QString& _serial_number = QString());
    // Tells a running worker to stop and waits for it; false when none runs.
    Q_INVOKABLE bool cancel();
    // The same stop request without waiting for the worker: its last status tells when it ended.
    bool requestStop();
    Q_INVOKABLE bool canUpdate(DeviceType _device_type, bool _from_cache = false);
    Q_INVOKABLE bool isDFU(DeviceType _device_type, bool _from_cache = false);
    // Asks the device itself, also with `_from_cache` true: the cache saves the enumeration only.
    Q_INVOKABLE QString getVersionString(DeviceType _device_type, bool _from_cache = false);
    Q_INVOKABLE QString getAvailableVersionString(DeviceType _device_type) const;
    // Every plugged-in device of the type, in enumeration order, as a map of "serial" (empty when
    // the device reports none), "dfu" (in update mode) and "version" (read from the device; empty
    // in update mode or when it does not answer). For the page that asks to unplug all but one.
    Q_INVOKABLE QVariantList getDevices(DeviceType _device_type, bool _from_cache = false);
    Q_INVOKABLE Status getLastStatus() const;
    // Whether the pages show `_available` as newer than `_current`, both version texts as the
    // mediator formats them (major.minor). Any other text, the empty one included, is no version.
    Q_INVOKABLE bool isNewerVersion(const QString& _available, const QString& _current) const;
    // Whether a page that shows these facts of the one device of the type offers its update: the
    // rule canUpdate decides by (UpdateOffer), on the page's texts and DeviceAccess value.
    Q_INVOKABLE bool offersUpdate(DeviceType _device_type, bool _dfu, const QString& _version,
                                  const QString& _available_version, int _access) const;
    // The same rule for one device of the type that answers, chosen among several (the command
    // line's --serial): whether the catalogue's image is offered to it, in update mode or running
    // `current`, on this system.
    bool offersUpdateTo(DeviceType type, bool updateMode, const Version& current) const;
    // The picture of a device of the type, as the family's row names it
    // ("qrc:/images/device/dongle.png"); empty for an unknown type.
    Q_INVOKABLE QString devicePicture(DeviceType _device_type) const;
    // Whether the system this runs on lets a device of the type be updated at all (a picked file
    // included).
    Q_INVOKABLE bool systemAllowsUpdate(DeviceType _device_type) const;
    // A DeviceAccess value for the one device of the type in the device list of the last
    // enumeration. Right after getVersionString it costs no exchange: the version read told.
    Q_INVOKABLE int getDeviceAccess(int _device_type);
    // The one device of the type answers with a version and the catalogue offers none newer.
    Q_INVOKABLE bool isUpToDate(DeviceType _device_type, bool _from_cache = false);
    // What installing the file on the one device of the type would do, for the confirmation:
    // "usable" (bool), "cause" (why not, one line), "fileName", "target" (the device the file is
    // for: "receiver", "headset", "any", "other", or empty without a suffix), "version" (the
    // file's), "deviceVersion" (the device's; empty when unknown) and "change" ("update",
    // "reinstall", "downgrade" or "unknown"). Reads the file as the update would, nothing else.
    Q_INVOKABLE QVariantMap describeFirmwareFile(DeviceType _device_type,
                                                 const QString& _firmware_path);
    // The version an update of the one device of the type was sending when it was cut short,
    // when the device is still in update mode and the journal has the image to send again (the
    // update of an empty path then sends it); empty otherwise. Never touches a device or a file.
    Q_INVOKABLE QString getInterruptedUpdate(DeviceType _device_type);
    // The record of the device's interrupted update, when its image can be sent again; an invalid
    // record otherwise.
    Journal::Record interruptedRecord(DeviceType type, const QString& serialNumber);

    // The journal the operations are written to; without one nothing is recorded.
    void setJournal(std::shared_ptr<Journal::JournalService> journal);
    Journal::JournalService* journal() const { return m_journal.service(); }
    // Waits, at most `timeoutMs`, until the journal has been read (for a command, which asks once).
    bool waitForJournal(int timeoutMs);

    DeviceAccess deviceAccess(DeviceType type, bool fromCache);
    QString failureCause() const;
    // The system the update rule asks about; the one this runs on unless a test says otherwise.
    void setSystem(const UpdateOffer::System& system);
    // For the runs started from now on; tests shorten it.
    void setRepairTimeLimitMs(int limitMs);
    int repairTimeLimitMs() const { return m_repairTimeLimitMs; }
    // The limit that mediators made from now on start with (the demonstration program's scenarios
    // shorten it); kRepairTimeLimitMs unless set.
    static void setDefaultRepairTimeLimitMs(int limitMs);
    // The system that the update rule of mediators made from now on asks about, in place of the
    // one the program runs on (the demonstration program's scenarios set another).
    static void setDefaultSystem(const UpdateOffer::System& system);

    static DeviceType deviceTypeOf(const IoDeviceId& id);
    // The version of the single device of the type in normal mode, otherwise the invalid version.
    Version deviceVersion(DeviceType type, bool fromCache);
    // The image the catalogue offers for an update-mode identity, or an empty string.
    QString firmwarePath(const IoDeviceId& id) const;
    // The image the catalogue offers for the device type, or an empty string.
    QString availableImagePath(DeviceType type) const;
    Version firmwareVersion(const QString& path) const;

    // A valid `switchId` at `switchPath` is the normal-mode interface that the worker switches into
    // update mode first.
    // `imageName` names a picked image in the journal when `firmwarePath` is the journal's copy.
    bool startUpdateWorker(const IoDeviceId& updateId, const QString& serialNumber,
                           const QString& firmwarePath, const IoDeviceId& switchId = IoDeviceId(),
                           const QByteArray& switchPath = QByteArray(),
                           const QString& imageName = QString());
    bool startRepairWorker(const IoDeviceId& receiverId, const QByteArray& path,
                           const QString& serialNumber);

signals:
    void updateProgressChanged(int percents, DeviceType deviceType);
    void updateStatusChanged(Status status, DeviceType deviceType);
    void repairStatusChanged(Status status, DeviceType deviceType);
    void failureCauseChanged();
    // The journal was read or written: getInterruptedUpdate() may answer otherwise.
    void journalChanged();
    // A device of ours came or went, or changed its mode: the device list the queries read is no
    // longer the one they read before. Emitted on the GUI thread, once per such list of the watch.
    void devicesChanged();
    // A version read in the background came in, or every reading was dropped to be made again
    // (after an operation): getVersionString and getDeviceAccess may answer otherwise now. On the
    // GUI thread.
    void versionsChanged();
    // Emitted on the watch's or the version reader's thread and queued to the two above, so that
    // the hand-over is a queued signal: nothing the receiving thread reads was written by the
    // sender outside of Qt's posted event.
    void deviceListNoted(QPrivateSignal);
    void versionNoted(QPrivateSignal);

private:
    using StatusSignal = void (UIFirmwareUpdateMediator::*)(Status, DeviceType);
    // Runs `work` on a new worker thread that replaces the last one; `signal` carries the run's
    // Started and final status.
    void startWorker(std::function<void()> work, StatusSignal signal, DeviceType type,
                     const OperationJournal::Entry& entry);

    IoDeviceInfoList devices(bool fromCache);
    // On the watch's thread, with each list it takes, which becomes the scanner's `generation`:
    // tells the GUI thread when ours changed.
    void noteDeviceList(const IoDeviceInfoList& list, quint64 generation);
    static IoDeviceInfoList chosen(const IoDeviceInfoList& found, const QString& serialNumber);
    // The family's devices in a new enumeration, `chosen` by serial number.
    IoDeviceInfoList freshDevicesOf(const DeviceFamily& family, const QString& serialNumber);
    void publishFailureCause(const QString& cause);
    WorkerContext workerContext();

    // `opened`, when given, tells whether the device could be opened at all.
    Version readFirmwareVersion(const IoDeviceId& id, const QByteArray& path,
                                bool* opened = nullptr) const;

    DeviceListCache m_cachedDevices;
    Io::IIoContext::Shared m_ioContext;
    Io::IoDeviceScanner::Shared m_deviceScanner;
    DeviceProtocol m_protocol;
    // The worker thread, and the status word: the last status of the running or last operation,
    // and the cancel request.
    OperationRunner m_runner;
    // The versions of the present devices, read in the background, while the scanner watches.
    std::unique_ptr<VersionCache> m_versions;
    int m_versionListener = -1;
    IoDeviceInfoList m_devicesSeen; // ours in the watch's last list; only the watch's thread

    // What the last version read on the GUI thread found out about the device's access, and in
    // which of the GUI thread's enumerations it was made.
    struct AccessSeen {
        QByteArray path;
        DeviceAccess access = DeviceAccess::Absent;
        quint64 enumeration = 0;
    };
    AccessSeen m_accessSeen;
    quint64 m_enumerations = 0;
    QString m_failureCause;
    static int defaultRepairTimeLimitMs();
    int m_repairTimeLimitMs = defaultRepairTimeLimitMs();
    OperationJournal m_journal;
    static UpdateOffer::System defaultSystem();
    UpdateOffer::System m_system = defaultSystem();
};

} // namespace UIMediator
