/*
 * Starts firmware updates and receiver re-pairs, and answers the interface's questions about
 * present devices, their versions and the updates on offer. Queries filter one device list,
 * enumerated anew or kept; an update, a re-pair or a version query needs exactly one match in it.
 * While the scanner watches, a listener feeds new lists to the version and device caches, and
 * queued signals report changes; otherwise versions are read directly. update() and repair() check
 * everything first, then pass a worker to startWorker(), whose end handler rereads versions,
 * closes the journal entry, publishes a failure's cause and emits the final status, in that order.
 */
#include "uimediator/UIFirmwareUpdateMediator.h"

#include "base/NativeNames.h"
#include "hiddfu/DfuImage.h"
#include "io/KnownDevices.h"
#include "uimediator/FirmwareCatalogue.h"
#include "uimediator/FirmwareFileCheck.h"
#include "uimediator/ImageVersion.h"
#include "uimediator/RepairWorker.h"
#include "uimediator/UpdateWorker.h"

#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

namespace UIMediator {

namespace {

using DeviceType = UIFirmwareUpdateMediator::DeviceType;
using Status = UIFirmwareUpdateMediator::Status;
using DeviceAccess = UIFirmwareUpdateMediator::DeviceAccess;

// Shared by the version texts for QML and for the journal. interruptedRecord() compares a journal
// text with a catalogue text as strings, so both must be formatted with this same pattern and
// base.
const QString kVersionPattern = QStringLiteral("M.m");
constexpr quint8 kVersionBase = 10;

// The family of a device type; null for Unknown and any number no family has, so an unknown type
// never addresses a device.
const DeviceFamily* familyOfType(DeviceType type)
{
    return familyById(static_cast<int>(type));
}

// The result words of the command line, for the journal.
QString resultWord(bool update, Status status)
{
    // The same status reads differently per operation: Failed is "failed" for an update but
    // "not-paired" for a re-pair. A re-pair that ran into its time limit also arrives as Failed;
    // startWorker() words that case itself.
    switch (status) {
    case Status::Finished:
        return update ? QStringLiteral("updated") : QStringLiteral("paired");
    case Status::Canceled:
        return QStringLiteral("stopped");
    case Status::Timeout:
        return update ? QStringLiteral("timeout") : QStringLiteral("failed");
    case Status::Failed:
        return update ? QStringLiteral("failed") : QStringLiteral("not-paired");
    case Status::IOError:
    case Status::None:
    case Status::Started:
    case Status::Updating:
    case Status::Repairing:
    case Status::Rebooting:
        // IOError, and a status that is not a final one, end up as the plain "failed" below.
        break;
    }
    return QStringLiteral("failed");
}

QString deviceName(DeviceType type)
{
    const DeviceFamily* family = familyOfType(type);
    return family ? QString::fromLatin1(family->name) : QString();
}

// The same devices with the same interfaces at the same paths, in the same order.
bool sameDevices(const IoDeviceInfoList& a, const IoDeviceInfoList& b)
{
    // With both end iterators given, std::equal also compares the lengths, so a list that lost or
    // gained a device is unequal and is never read past its end. A changed order alone counts as a
    // difference too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Io::IoDeviceInfo& x, const Io::IoDeviceInfo& y) {
                          return x.vendorId() == y.vendorId() && x.productId() == y.productId()
                              && x.serialNumber() == y.serialNumber() && x.paths() == y.paths();
                      });
}

} // namespace

UIFirmwareUpdateMediator::UIFirmwareUpdateMediator(Io::IIoContext::Shared context,
                                                   Io::IoDeviceScanner::Shared scanner,
                                                   QObject* parent)
    : QObject(parent)
    , m_ioContext(std::move(context))
    , m_deviceScanner(std::move(scanner))
    , m_protocol(m_ioContext, m_deviceScanner, m_cachedDevices)
    , m_runner(this, static_cast<qint32>(Status::None))
{
    // Both identities of each family are collected, since a device in update mode shows up under
    // another id than in normal mode and needs a reading of its own there.
    QList<IoDeviceId> watched;
    for (const DeviceFamily& family : kDeviceFamilies) {
        watched << normalModeId(family);
    }
    for (const DeviceFamily& family : kDeviceFamilies) {
        watched << updateModeId(family);
    }
    // Queued to this object: dropped if it is gone by then.
    connect(this, &UIFirmwareUpdateMediator::deviceListNoted, this,
            &UIFirmwareUpdateMediator::devicesChanged, Qt::QueuedConnection);
    connect(this, &UIFirmwareUpdateMediator::versionNoted, this,
            &UIFirmwareUpdateMediator::versionsChanged, Qt::QueuedConnection);
    // The cache gets two callbacks: one makes a reading for an interface, the other reports that a
    // reading came in. Both use this object and its protocol, which is why the destructor drops
    // the cache before the other members go.
    m_versions = std::make_unique<VersionCache>(
        watched,
        [this](const IoDeviceId& id, const QByteArray& path) {
            VersionCache::Reading reading;
            // True only when the id already is the update-mode id of its family.
            if (id == updateModeIdOf(id)) {
                // In update mode there is no version to read: whether the interface opens tells.
                reading.access = m_protocol.canOpen(id, path) ? VersionCache::Access::Ok
                                                              : VersionCache::Access::NoAccess;
                return reading;
            }
            bool opened = false;
            reading.version = m_protocol.readFirmwareVersion(id, path, &opened);
            // A valid version means Ok. Without one, `opened` separates a device that opened but
            // told nothing (NoAnswer) from one that could not be opened (NoAccess).
            // deviceVersion() draws the same distinction for direct reads.
            reading.access = reading.version.isValid() ? VersionCache::Access::Ok
                : opened                               ? VersionCache::Access::NoAnswer
                                                       : VersionCache::Access::NoAccess;
            return reading;
        },
        [this] { emit versionNoted(QPrivateSignal()); });
    // The listener captures the plain pointer, so the watch's thread does not go through the
    // unique_ptr member. The pointer stays good because the destructor removes the listener before
    // it resets the cache.
    VersionCache* cache = m_versions.get();
    m_versionListener = m_deviceScanner->addListener([this, cache](const IoDeviceInfoList& list) {
        // The cache is given the list first, so that queries brought on by the change signal meet
        // a cache that already knows of the new devices.
        cache->track(list);
        // Only the watch's thread, this one, counts the generations: this list becomes the next.
        noteDeviceList(list, m_deviceScanner->generation() + 1);
    });
    // A scanner that was watching before the listener was added may have published its list
    // already, so the current one is taken over by hand.
    if (m_deviceScanner->isWatching()) {
        // The generation is read before the list. If a new list is published between the two
        // calls, a newer list carries an older number, never an old list a newer number.
        const quint64 generation = m_deviceScanner->generation();
        const IoDeviceInfoList list = m_deviceScanner->devices();
        cache->track(list);
        noteDeviceList(list, generation);
    }
}

UIFirmwareUpdateMediator::~UIFirmwareUpdateMediator()
{
    // No more lists for the cache, and no reading left under way, before anything else goes.
    m_deviceScanner->removeListener(m_versionListener);
    // With the listener gone, nothing hands the cache another list while it is being destroyed.
    m_versions.reset();
    // A running worker stops as cancel() stops it; the runner waits for its last steps.
    m_runner.stop(static_cast<qint32>(Status::Canceled));
}

IoDeviceInfoList UIFirmwareUpdateMediator::devices(bool fromCache)
{
    if (fromCache) {
        return m_cachedDevices.copy();
    }
    // Counts only the enumerations made here, not the lists the watch brings. deviceAccess()
    // compares this number with the one stored at the last direct version read to see whether that
    // read still applies.
    ++m_enumerations;
    return m_cachedDevices.refresh(*m_deviceScanner);
}

void UIFirmwareUpdateMediator::noteDeviceList(const IoDeviceInfoList& list, quint64 generation)
{
    // Lists are compared after this filter, so plugging in a mouse or a disk of another vendor
    // raises no signal.
    IoDeviceInfoList ours = list.filtered(
        [](const Io::IoDeviceInfo& info) { return info.vendorId() == kDeviceVendorId; });
    if (sameDevices(ours, m_devicesSeen)) {
        return;
    }
    // The scanner publishes the list only after its listeners ran: the queries the signal brings
    // must not find the old one there.
    m_cachedDevices.offer(ours, generation);
    // Kept as the yardstick for the next list. The move comes last because the cache is offered
    // the same list just before.
    m_devicesSeen = std::move(ours);
    // Runs on the caller's thread, usually the watch's. The constructor connected this signal as
    // queued, so devicesChanged() follows on the thread this object lives in.
    emit deviceListNoted(QPrivateSignal());
}

IoDeviceInfoList UIFirmwareUpdateMediator::freshDevicesOf(const DeviceFamily& family,
                                                          const QString& serialNumber)
{
    // Always a new enumeration: an operation must start from the interface paths that exist now,
    // and those in the kept list may belong to a device that was unplugged since.
    return chosen(devices(false).filteredByIds({updateModeId(family), normalModeId(family)}),
                  serialNumber);
}

IoDeviceInfoList UIFirmwareUpdateMediator::chosen(const IoDeviceInfoList& found,
                                                  const QString& serialNumber)
{
    // No serial number asked for: the single device of the type, as before. Asked for one, the
    // device must carry it, alone: two with one serial number cannot be told apart.
    return serialNumber.isEmpty() ? found : found.filteredBySerialNumber(serialNumber);
}

int UIFirmwareUpdateMediator::count(DeviceType _device_type, bool _from_cache)
{
    const DeviceFamily* family = familyOfType(_device_type);
    if (!family) {
        return 0;
    }
    // A receiver with all its interfaces present is one entry and counts once.
    return devices(_from_cache)
        .filteredByIds({updateModeId(*family), normalModeId(*family)})
        .size();
}

bool UIFirmwareUpdateMediator::isRunning() const
{
    return m_runner.isRunning();
}

// All refusals come before the device is touched. After them there are three ways on: a device in
// normal mode is handed over with its interface to switch, one in update mode may resume an
// interrupted picked image, and otherwise the given file or the catalogue's image is sent.
bool UIFirmwareUpdateMediator::update(DeviceType _device_type, const QString& _firmware_path,
                                      const QString& _serial_number)
{
    const DeviceFamily* family = familyOfType(_device_type);
    if (isRunning() || !family) {
        return false;
    }
    // Emptied only after the check for a running operation, so a call refused for that reason
    // leaves the published cause alone. It is emptied here as well as in startWorker() because the
    // refusals below return before that is reached.
    publishFailureCause(QString());
    const IoDeviceId normal = normalModeId(*family);
    const IoDeviceId updateMode = updateModeId(*family);
    const IoDeviceInfoList found = freshDevicesOf(*family, _serial_number);
    // None and several are refused alike, and with an empty cause. With two headsets plugged in, a
    // serial number is what narrows the list to one.
    if (found.size() != 1) {
        return false;
    }
    // A file that cannot be installed is refused while the device still runs normally: switched
    // into update mode, it would stay there. Without any image the run itself says so.
    const QString image = _firmware_path.isEmpty() ? firmwarePath(updateMode) : _firmware_path;
    // Empty here means that no file was picked and the catalogue has no image for this device.
    if (!image.isEmpty()) {
        const FirmwareFileFacts facts = FirmwareFileCheck(updateMode).check(image);
        if (!facts.isUsable()) {
            publishFailureCause(facts.problemText());
            return false;
        }
        // Nor is an image that names two versions: which one would the device run?
        if (ImageVersion::fromFile(image).isContradictory()) {
            publishFailureCause(ImageVersion::contradictionText());
            return false;
        }
    }
    // `found` holds one device at this point, so the filter yields it or nothing, which tells its
    // mode.
    const IoDeviceInfoList inNormalMode = found.filteredByIds({normal});
    if (inNormalMode.size() == 1) {
        // The worker switches it into update mode: no device I/O on this thread.
        const Io::IoDeviceInfo& device = inNormalMode.first();
        // The path is passed on as it was given, not as the resolved `image`: an empty one tells
        // startUpdateWorker() that the built-in image is meant, and the journal records it so.
        return startUpdateWorker(updateMode, device.serialNumber(), _firmware_path, normal,
                                 device.path(normal));
    }
    const IoDeviceInfoList inUpdateMode = found.filteredByIds({updateMode});
    if (inUpdateMode.size() != 1) {
        return false;
    }
    // A file picked by the caller takes precedence over whatever was interrupted.
    if (_firmware_path.isEmpty()) {
        // An update that was cut short is finished with the image it was sending.
        const Journal::Record interrupted = interruptedRecord(_device_type,
                                                              inUpdateMode.first().serialNumber());
        // An interrupted built-in image needs no special path. It falls through to the call below,
        // where the empty path selects the catalogue's image, and interruptedRecord() has already
        // checked that its version is the same.
        if (interrupted.isValid() && !interrupted.isBuiltInImage()) {
            // Sends the journal's copy of the image and passes the original name along for the
            // record. The empty switch id says that the device is in update mode already.
            return startUpdateWorker(updateMode, inUpdateMode.first().serialNumber(),
                                     interrupted.imageCopy, IoDeviceId(), QByteArray(),
                                     interrupted.image);
        }
    }
    return startUpdateWorker(updateMode, inUpdateMode.first().serialNumber(), _firmware_path);
}

bool UIFirmwareUpdateMediator::repair(const QString& _serial_number)
{
    if (isRunning()) {
        return false;
    }
    // The one family that pairs.
    const DeviceFamily* family = nullptr;
    // Relies on the table having a single row that can pair; with two, the later one would be
    // taken.
    for (const DeviceFamily& row : kDeviceFamilies) {
        if (row.canPair) {
            family = &row;
        }
    }
    if (!family) {
        return false;
    }
    const IoDeviceId normal = normalModeId(*family);
    const IoDeviceInfoList found = freshDevicesOf(*family, _serial_number);
    // No serial number and two receivers, or a serial number that none or two of them carry, all
    // end here without a start.
    if (found.size() != 1) {
        return false;
    }
    const IoDeviceInfoList inNormalMode = found.filteredByIds({normal});
    if (inNormalMode.size() != 1) {
        return false; // in update mode
    }
    const Io::IoDeviceInfo& receiver = inNormalMode.first();
    return startRepairWorker(normal, receiver.path(normal), receiver.serialNumber());
}

// Builds the worker, collects what the journal should say about the run, and starts both together.
// The callers have made the checks; none are repeated here, and the result is always true.
bool UIFirmwareUpdateMediator::startUpdateWorker(
    const IoDeviceId& updateId, const QString& serialNumber, const QString& firmwarePath,
    const IoDeviceId& switchId, const QByteArray& switchPath, const QString& imageName)
{
    // A plain value that the lambda below copies, because the run goes on in another thread after
    // this function has returned.
    const UpdateWorker worker(workerContext(), updateId, serialNumber, firmwarePath, switchId,
                              switchPath);
    const DeviceType type = worker.deviceType();
    OperationJournal::Entry entry;
    // Reading the version and parsing the image serve the record alone, so they are skipped
    // without a journal. The entry then stays empty and is still passed on.
    if (m_journal.service()) {
        OperationJournal::UpdateStart start;
        start.device = deviceName(type);
        start.serial = serialNumber;
        // Without an interface to switch, the device was in update mode from the beginning.
        start.updateMode = !switchId.isValid();
        // The old version can be read in normal mode only. While the scanner watches it comes from
        // the background readings, otherwise from an exchange with the device on this thread.
        if (switchId.isValid()) {
            start.firmwareBefore =
                (m_deviceScanner->isWatching()
                     ? m_versions->reading(switchId, serialNumber, switchPath).version
                     : readFirmwareVersion(switchId, switchPath))
                    .toString(kVersionPattern, kVersionBase);
        }
        // `this->` is needed: the parameter firmwarePath hides the method of the same name.
        start.imageFile = firmwarePath.isEmpty() ? this->firmwarePath(updateId) : firmwarePath;
        start.picked = !firmwarePath.isEmpty();
        // Three cases: no file given is "built-in", a file the user picked goes by its own file
        // name, and a resumed image by the name it had before the journal copied it.
        start.imageName = !start.picked ? QStringLiteral("built-in")
            : imageName.isEmpty()       ? NativeNames::readable(QFileInfo(firmwarePath).fileName())
                                        : imageName;
        // For a resumed image the path leads to the journal's copy, so the original name is passed
        // beside it for the version to be judged by.
        const ImageVersion sent = ImageVersion::fromFile(
            start.imageFile, imageName.isEmpty() ? start.imageFile : imageName);
        // For the built-in image the version comes from the catalogue, formatted just as
        // getAvailableVersionString() does it. interruptedRecord() later compares the two texts,
        // so a change on one side only would make every interrupted built-in update look outdated.
        start.firmwareAsked = (start.picked ? sent.expected() : firmwareVersion(start.imageFile))
                                  .toString(kVersionPattern, kVersionBase);
        entry = m_journal.beginUpdate(start);
    }
    startWorker([worker] { worker.run(); }, &UIFirmwareUpdateMediator::updateStatusChanged, type,
                entry);
    return true;
}

bool UIFirmwareUpdateMediator::startRepairWorker(const IoDeviceId& receiverId,
                                                 const QByteArray& path,
                                                 const QString& serialNumber)
{
    // The time limit is handed over by this call, so a later setRepairTimeLimitMs() does not reach
    // a worker already made.
    const RepairWorker worker(workerContext(), receiverId, path, serialNumber, m_repairTimeLimitMs);
    const DeviceType type = worker.deviceType();
    OperationJournal::Entry entry;
    if (m_journal.service()) {
        // The choice of source is the same as for an update: the background reading while the
        // scanner watches, a direct read otherwise.
        const Version before = m_deviceScanner->isWatching()
            ? m_versions->reading(receiverId, serialNumber, path).version
            : readFirmwareVersion(receiverId, path);
        entry = m_journal.beginRepair(serialNumber, before.toString(kVersionPattern, kVersionBase));
    }
    startWorker([worker] { worker.run(); }, &UIFirmwareUpdateMediator::repairStatusChanged, type,
                entry);
    return true;
}

WorkerContext UIFirmwareUpdateMediator::workerContext()
{
    // Holds plain pointers to this object, its runner and its protocol. A worker may therefore not
    // outlive the mediator; the destructor ensures that by stopping the runner while the members
    // still exist.
    return WorkerContext{this, &m_runner, &m_protocol, m_ioContext};
}

void UIFirmwareUpdateMediator::setJournal(std::shared_ptr<Journal::JournalService> journal)
{
    // The service is shared and may live on in other hands. Still connected, the old journal would
    // go on announcing changes through this object.
    if (m_journal.service()) {
        disconnect(m_journal.service(), nullptr, this, nullptr);
    }
    m_journal.setService(std::move(journal));
    if (m_journal.service()) {
        // Queued, so journalChanged() is emitted from this object's own event loop and not from
        // inside the journal's code.
        connect(m_journal.service(), &Journal::JournalService::changed, this,
                &UIFirmwareUpdateMediator::journalChanged, Qt::QueuedConnection);
    }
}

bool UIFirmwareUpdateMediator::waitForJournal(int timeoutMs)
{
    // Without a journal there is nothing to wait for, and the answer is true at once.
    return !m_journal.service() || m_journal.service()->flush(timeoutMs);
}

Journal::Record UIFirmwareUpdateMediator::interruptedRecord(DeviceType type,
                                                            const QString& serialNumber)
{
    const Journal::Record record = m_journal.interruptedUpdate(serialNumber);
    // The built-in image is sent again only while it is the one that was being sent.
    if (record.isValid() && record.isBuiltInImage()
        && record.firmwareAsked != getAvailableVersionString(type)) {
        // If the update was sending 2.3 and the catalogue now has 2.4, the old image is no longer
        // at hand, so nothing can be resumed. A picked image is not held to this, since the
        // journal keeps a copy of it.
        return Journal::Record();
    }
    return record;
}

QString UIFirmwareUpdateMediator::getInterruptedUpdate(DeviceType _device_type)
{
    // During an operation a device in update mode is probably the one being worked on, not one
    // left behind.
    if (isRunning()) {
        return QString();
    }
    const DeviceFamily* family = familyOfType(_device_type);
    if (!family || !m_journal.service()) {
        return QString();
    }
    const IoDeviceInfoList found =
        devices(true).filteredByIds({normalModeId(*family), updateModeId(*family)});
    // An empty path for the normal-mode id means the single device is in update mode. A device
    // back in normal mode has nothing left to finish.
    if (found.size() != 1 || !found.first().path(normalModeId(*family)).isEmpty()) {
        return QString();
    }
    return interruptedRecord(_device_type, found.first().serialNumber()).firmwareAsked;
}

// Hands the runner the work, the status to begin with and two callbacks, for the start and for the
// end. Both operations share this way; `signal` decides whether update or repair listeners hear of
// it.
void UIFirmwareUpdateMediator::startWorker(std::function<void()> work, StatusSignal signal,
                                           DeviceType type, const OperationJournal::Entry& entry)
{
    // repair() does not empty the cause itself, so this is where an earlier failure's text
    // disappears for a re-pair.
    publishFailureCause(QString());
    m_runner.start(
        [work = std::move(work), entry] {
            // The record's start is on disk before the device is touched.
            OperationJournal::waitForStart(entry);
            work();
        },
        static_cast<qint32>(Status::Started),
        [this, signal, type] { emit(this->*signal)(Status::Started, type); },
        [this, signal, type, entry](qint32 status, const QString& cause, bool latest) {
            // An update or a mode switch changes what the devices answer: ask them again.
            m_versions->rereadAll();
            // The dropped readings already change what the version queries return, so the pages
            // are told now and again when the new readings come in.
            emit versionsChanged();
            m_deviceScanner->refresh();
            const auto ended = static_cast<Status>(status);
            // Which signal was passed is the only mark here of the kind of operation.
            const bool update = signal == &UIFirmwareUpdateMediator::updateStatusChanged;
            QString result = resultWord(update, ended);
            // A re-pair that ends without a headset at its time limit is a timeout, as the
            // command line words it.
            if (!update && ended == Status::Failed && entry.clock
                && entry.clock->elapsed() >= m_repairTimeLimitMs) {
                // With the limit at 120000 ms, a re-pair that fails after 30000 ms stays
                // "not-paired" and one that fails at 120000 ms or later becomes "timeout". Without
                // a clock in the entry the word is left as it is.
                result = QStringLiteral("timeout");
            }
            m_journal.end(entry, result, ended == Status::Finished, ended == Status::Canceled,
                          cause);
            // The cause reaches QML before the status that shows it; a run that another one has
            // replaced meanwhile leaves the newer run's cause alone.
            if (ended != Status::Finished && latest) {
                publishFailureCause(cause);
            }
            // Emitted last, so a slot that reads failureCause() on this status already finds the
            // text that belongs to it.
            emit(this->*signal)(ended, type);
        });
}

bool UIFirmwareUpdateMediator::cancel()
{
    return m_runner.stop(static_cast<qint32>(Status::Canceled));
}

bool UIFirmwareUpdateMediator::requestStop()
{
    // Without this check the store below would overwrite the final status of an operation that has
    // ended, and getLastStatus() would report a cancel that never took place.
    if (!m_runner.isRunning()) {
        return false;
    }
    // The status word doubles as the cancel request. It is only written here; the worker ends in
    // its own time and the final status follows through startWorker()'s end handler.
    m_runner.store(static_cast<qint32>(Status::Canceled));
    return true;
}

bool UIFirmwareUpdateMediator::canUpdate(DeviceType _device_type, bool _from_cache)
{
    const DeviceFamily* family = familyOfType(_device_type);
    if (isRunning() || !family) {
        return false;
    }
    UpdateOffer::Facts facts;
    facts.available = firmwareVersion(availableImagePath(_device_type));
    // Comes before the access query on purpose: with `_from_cache` false it renews the kept list,
    // and a direct read leaves its outcome in m_accessSeen.
    facts.current = deviceVersion(_device_type, _from_cache);
    // Asked on the list the version read used, so the read just made tells.
    const DeviceAccess access = deviceAccess(_device_type, true);
    facts.updateMode = isDFU(_device_type, _from_cache);
    // Never to a device that Pellora cannot talk to (the update would end before it began), nor
    // to none or several in normal mode; several of which one is in update mode are left to the
    // several-devices page.
    facts.reachable = access == DeviceAccess::Ok
        || (access == DeviceAccess::Absent && facts.updateMode);
    // Two receivers of which one is in update mode give Absent together with updateMode and count
    // as reachable; two in normal mode give Absent alone and do not.
    return UpdateOffer::isOffered(*family, facts, m_system);
}

bool UIFirmwareUpdateMediator::offersUpdate(DeviceType _device_type, bool _dfu,
                                            const QString& _version,
                                            const QString& _available_version, int _access) const
{
    const DeviceFamily* family = familyOfType(_device_type);
    if (!family) {
        return false;
    }
    UpdateOffer::Facts facts;
    facts.available = Version::fromText(_available_version);
    facts.current = Version::fromText(_version);
    facts.updateMode = _dfu;
    // Stricter than canUpdate(): the page shows exactly one device, so Absent is not accepted even
    // in update mode.
    facts.reachable = _access == static_cast<int>(DeviceAccess::Ok);
    return UpdateOffer::isOffered(*family, facts, m_system);
}

bool UIFirmwareUpdateMediator::offersUpdateTo(DeviceType type, bool updateMode,
                                              const Version& current) const
{
    const DeviceFamily* family = familyOfType(type);
    if (!family) {
        return false;
    }
    UpdateOffer::Facts facts;
    facts.available = firmwareVersion(availableImagePath(type));
    facts.current = current;
    facts.updateMode = updateMode;
    // Taken as given: the caller must have found out already that the device answers.
    facts.reachable = true;
    return UpdateOffer::isOffered(*family, facts, m_system);
}

QString UIFirmwareUpdateMediator::devicePicture(DeviceType _device_type) const
{
    const DeviceFamily* family = familyOfType(_device_type);
    return family ? QStringLiteral("qrc:/images/device/%1.png").arg(QLatin1String(family->picture))
                  : QString();
}

bool UIFirmwareUpdateMediator::systemAllowsUpdate(DeviceType _device_type) const
{
    const DeviceFamily* family = familyOfType(_device_type);
    return family && UpdateOffer::systemAllows(*family, m_system);
}

void UIFirmwareUpdateMediator::setSystem(const UpdateOffer::System& system)
{
    m_system = system;
}

bool UIFirmwareUpdateMediator::isUpToDate(DeviceType _device_type, bool _from_cache)
{
    if (!familyOfType(_device_type)) {
        return false;
    }
    const Version available = firmwareVersion(availableImagePath(_device_type));
    const Version current = deviceVersion(_device_type, _from_cache);
    // An equal or older catalogue version both count: a device on 2.5 is up to date when the
    // catalogue has 2.4. If either version is unknown the answer is false, so false does not mean
    // that an update exists.
    return available.isValid() && current.isValid() && !(available > current);
}

QVariantMap UIFirmwareUpdateMediator::describeFirmwareFile(DeviceType _device_type,
                                                           const QString& _firmware_path)
{
    const DeviceFamily* family = familyOfType(_device_type);
    // An unknown type is checked against an empty id so that the file can still be described;
    // "usable" is false in that case whatever the check says.
    const FirmwareFileFacts facts =
        FirmwareFileCheck(family ? updateModeId(*family) : IoDeviceId()).check(_firmware_path);
    QString target;
    if (facts.hasSuffix) {
        // A file made for a known device gets that family's name. One with our vendor and the
        // wildcard product is "any", everything else "other".
        const DeviceFamily* fileFamily = familyOf(idOfKind(facts.deviceKind()));
        target = fileFamily ? QString::fromLatin1(fileFamily->name)
            : facts.vendorId == kDeviceVendorId && facts.productId == HidDfu::DfuImage::kAnyProduct
            ? QStringLiteral("any")
            : QStringLiteral("other");
    }
    // Enumerates anew, so the comparison is with the device plugged in now. With none, several, or
    // one in update mode the version is invalid.
    const Version running = deviceVersion(_device_type, false);
    QString change;
    switch (facts.changeFrom(running)) {
    case FirmwareFileFacts::Change::Update:
        change = QStringLiteral("update");
        break;
    case FirmwareFileFacts::Change::Reinstall:
        change = QStringLiteral("reinstall");
        break;
    case FirmwareFileFacts::Change::Downgrade:
        change = QStringLiteral("downgrade");
        break;
    case FirmwareFileFacts::Change::Unknown:
        change = QStringLiteral("unknown");
        break;
    }
    // A file that names two versions is refused as update() refuses it.
    const bool contradictory = facts.isUsable()
        && ImageVersion::fromFile(_firmware_path).isContradictory();
    // The contradiction test runs only on a file that passed the check, so a file failing it keeps
    // the check's own cause.
    return {
        {QStringLiteral("usable"), family && facts.isUsable() && !contradictory},
        {QStringLiteral("cause"),
         contradictory ? ImageVersion::contradictionText() : facts.problemText()},
        {QStringLiteral("fileName"), facts.fileName()},
        {QStringLiteral("target"), target},
        {QStringLiteral("version"), facts.version().toString(kVersionPattern, kVersionBase)},
        {QStringLiteral("deviceVersion"), running.toString(kVersionPattern, kVersionBase)},
        {QStringLiteral("change"), change},
    };
}

int UIFirmwareUpdateMediator::getDeviceAccess(int _device_type)
{
    // A number that matches no family finds none and yields Absent.
    return static_cast<int>(deviceAccess(static_cast<DeviceType>(_device_type), true));
}

// Has two sources. While the scanner watches, the background reading is translated; otherwise
// update mode is tested by opening the interface, and normal mode by the outcome of the last
// direct version read, made afresh if it is out of date.
UIFirmwareUpdateMediator::DeviceAccess UIFirmwareUpdateMediator::deviceAccess(DeviceType type,
                                                                              bool fromCache)
{
    const DeviceFamily* family = familyOfType(type);
    if (!family) {
        return DeviceAccess::Absent;
    }
    const IoDeviceId normal = normalModeId(*family);
    const IoDeviceId updateMode = updateModeId(*family);
    const IoDeviceInfoList found = devices(fromCache).filteredByIds({normal, updateMode});
    if (found.size() != 1) {
        return DeviceAccess::Absent;
    }
    const QByteArray path = found.first().path(normal);
    if (m_deviceScanner->isWatching()) {
        // What the background reader found when the device appeared; nothing is sent from here.
        const IoDeviceId id = path.isEmpty() ? updateMode : normal;
        switch (
            m_versions->reading(id, found.first().serialNumber(), found.first().path(id)).access) {
        case VersionCache::Access::NoAccess:
            return DeviceAccess::NoAccess;
        case VersionCache::Access::NoAnswer:
            return DeviceAccess::NoAnswer;
        case VersionCache::Access::Pending:
        // A reading still under way counts as Ok, so a device just plugged in is not shown as
        // unreachable before its answer arrives.
        case VersionCache::Access::Ok:
            break;
        }
        return DeviceAccess::Ok;
    }
    if (path.isEmpty()) {
        // In update mode there is no version to read: whether its interface opens tells.
        return m_protocol.canOpen(updateMode, found.first().path(updateMode))
            ? DeviceAccess::Ok
            : DeviceAccess::NoAccess;
    }
    // The last read serves only if it was made on this path and since the latest enumeration; a
    // device replugged in between could have changed its access. The new read uses the kept list,
    // so it does not raise the counter it is compared with.
    if (m_accessSeen.enumeration != m_enumerations || m_accessSeen.path != path) {
        deviceVersion(type, true);
    }
    // After that read the path normally matches. If the kept list changed in between and it does
    // not, the outcome belongs to another device and is not passed off as this one's.
    return m_accessSeen.path == path ? m_accessSeen.access : DeviceAccess::NoAnswer;
}

QString UIFirmwareUpdateMediator::failureCause() const
{
    return m_failureCause;
}

void UIFirmwareUpdateMediator::setRepairTimeLimitMs(int limitMs)
{
    m_repairTimeLimitMs = limitMs;
}

namespace {
// Atomic because the limit may be set on one thread while a mediator is made on another. Each
// mediator copies it into its own member when constructed.
std::atomic<int> gDefaultRepairTimeLimitMs{UIFirmwareUpdateMediator::kRepairTimeLimitMs};
} // namespace

void UIFirmwareUpdateMediator::setDefaultRepairTimeLimitMs(int limitMs)
{
    gDefaultRepairTimeLimitMs = limitMs;
}

int UIFirmwareUpdateMediator::defaultRepairTimeLimitMs()
{
    return gDefaultRepairTimeLimitMs;
}

namespace {
// Guards the optional below, which unlike the plain number above cannot be exchanged in one atomic
// step.
QMutex gDefaultSystemLock;
std::optional<UpdateOffer::System> gDefaultSystem;
} // namespace

void UIFirmwareUpdateMediator::setDefaultSystem(const UpdateOffer::System& system)
{
    const QMutexLocker locker(&gDefaultSystemLock);
    gDefaultSystem = system;
}

UpdateOffer::System UIFirmwareUpdateMediator::defaultSystem()
{
    const QMutexLocker locker(&gDefaultSystemLock);
    // The returned copy is made before the locker lets go. Until a default is set, each call asks
    // for the system the program runs on.
    return gDefaultSystem ? *gDefaultSystem : UpdateOffer::System::current();
}

void UIFirmwareUpdateMediator::publishFailureCause(const QString& cause)
{
    // The same text twice gives no second signal. Since startWorker() empties the cause, a failure
    // repeated in a later run is still announced.
    if (m_failureCause != cause) {
        m_failureCause = cause;
        emit failureCauseChanged();
    }
}

bool UIFirmwareUpdateMediator::isDFU(DeviceType _device_type, bool _from_cache)
{
    const DeviceFamily* family = familyOfType(_device_type);
    if (!family) {
        return false;
    }
    // One device in update mode is enough, even beside others in normal mode. canUpdate() relies
    // on this for the case of several devices.
    return !devices(_from_cache).filteredByIds({updateModeId(*family)}).isEmpty();
}

QString UIFirmwareUpdateMediator::getVersionString(DeviceType _device_type, bool _from_cache)
{
    // While the scanner watches this is the background reading, invalid until it is in; only
    // without a watch is the device asked at this point.
    return deviceVersion(_device_type, _from_cache).toString(kVersionPattern, kVersionBase);
}

QString UIFirmwareUpdateMediator::getAvailableVersionString(DeviceType _device_type) const
{
    if (!familyOfType(_device_type)) {
        return QString();
    }
    return firmwareVersion(availableImagePath(_device_type))
        .toString(kVersionPattern, kVersionBase);
}

QVariantList UIFirmwareUpdateMediator::getDevices(DeviceType _device_type, bool _from_cache)
{
    QVariantList list;
    const DeviceFamily* family = familyOfType(_device_type);
    if (!family) {
        return list;
    }
    const IoDeviceId normal = normalModeId(*family);
    const IoDeviceInfoList found =
        devices(_from_cache).filteredByIds({normal, updateModeId(*family)});
    for (const Io::IoDeviceInfo& device : found) {
        const QByteArray path = device.path(normal);
        // Reads each device in normal mode directly, also while the scanner watches, so the call
        // takes one exchange per device. A device in update mode is listed without being
        // contacted.
        const Version version = path.isEmpty() ? Version() : readFirmwareVersion(normal, path);
        list.append(QVariantMap{
            {QStringLiteral("serial"), device.serialNumber()},
            {QStringLiteral("dfu"), path.isEmpty()},
            {QStringLiteral("version"), version.toString(kVersionPattern, kVersionBase)},
        });
    }
    return list;
}

bool UIFirmwareUpdateMediator::isNewerVersion(const QString& _available,
                                              const QString& _current) const
{
    // Compared as versions, not as texts: as a text "1.10" would sort before "1.9".
    return Version::fromText(_available) > Version::fromText(_current);
}

UIFirmwareUpdateMediator::Status UIFirmwareUpdateMediator::getLastStatus() const
{
    // After requestStop() this can read Canceled while the worker is still on its last steps;
    // isRunning() tells whether it has ended.
    return static_cast<Status>(m_runner.status());
}

UIFirmwareUpdateMediator::DeviceType UIFirmwareUpdateMediator::deviceTypeOf(const IoDeviceId& id)
{
    const DeviceFamily* family = familyOf(id);
    return family ? static_cast<DeviceType>(family->id) : DeviceType::Unknown;
}

Version UIFirmwareUpdateMediator::deviceVersion(DeviceType type, bool fromCache)
{
    const DeviceFamily* family = familyOfType(type);
    if (!family) {
        return Version();
    }
    const IoDeviceId normal = normalModeId(*family);
    const IoDeviceInfoList found =
        devices(fromCache).filteredByIds({normal, updateModeId(*family)});
    // With no device and with several of the type no version is shown.
    if (found.size() != 1) {
        return Version();
    }
    const QByteArray path = found.first().path(normal);
    if (path.isEmpty()) {
        return Version(); // in update mode: the version cannot be read
    }
    if (m_deviceScanner->isWatching()) {
        // Read in the background when the device appeared; invalid until the answer is in.
        return m_versions->reading(normal, found.first().serialNumber(), path).version;
    }
    bool opened = false;
    const Version version = readFirmwareVersion(normal, path, &opened);
    // Path, access and enumeration number are stored together after each direct read.
    // deviceAccess() trusts the access only if the other two match, so leaving one out would bring
    // either a needless exchange or a stale answer.
    m_accessSeen.path = path;
    m_accessSeen.access = !opened ? DeviceAccess::NoAccess
        : version.isValid()       ? DeviceAccess::Ok
                                  : DeviceAccess::NoAnswer;
    m_accessSeen.enumeration = m_enumerations;
    return version;
}

QString UIFirmwareUpdateMediator::firmwarePath(const IoDeviceId& id) const
{
    // The catalogue is keyed by the text of the update-mode id. A normal-mode id would have to be
    // mapped first, as availableImagePath() does.
    return FirmwareCatalogue::firmwarePath(id.toString());
}

QString UIFirmwareUpdateMediator::availableImagePath(DeviceType type) const
{
    const DeviceFamily* family = familyOfType(type);
    return family ? firmwarePath(updateModeId(*family)) : QString();
}

Version UIFirmwareUpdateMediator::firmwareVersion(const QString& path) const
{
    return FirmwareCatalogue::firmwareVersion(path);
}

Version UIFirmwareUpdateMediator::readFirmwareVersion(const IoDeviceId& id, const QByteArray& path,
                                                      bool* opened) const
{
    return m_protocol.readFirmwareVersion(id, path, opened);
}

} // namespace UIMediator
