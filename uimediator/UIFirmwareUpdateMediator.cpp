#include "uimediator/UIFirmwareUpdateMediator.h"

#include "io/KnownDevices.h"
#include "uimediator/FirmwareCatalogue.h"
#include "uimediator/RepairWorker.h"
#include "uimediator/UpdateWorker.h"

#include <QList>

#include <utility>

namespace UIMediator {

namespace {

using DeviceType = UIFirmwareUpdateMediator::DeviceType;
using Status = UIFirmwareUpdateMediator::Status;

const QString kVersionPattern = QStringLiteral("M.m");
constexpr quint8 kVersionBase = 10;

// The zero identity for anything but the two device types.
IoDeviceId normalModeId(DeviceType type)
{
    switch (type) {
    case DeviceType::TessolinHeadset:
        return idOfKind(DeviceKind::Headset);
    case DeviceType::TessolinReceiver:
        return idOfKind(DeviceKind::Receiver);
    case DeviceType::Unknown:
        break;
    }
    return IoDeviceId();
}

IoDeviceId updateModeId(DeviceType type)
{
    switch (type) {
    case DeviceType::TessolinHeadset:
        return idOfKind(DeviceKind::HeadsetDfu);
    case DeviceType::TessolinReceiver:
        return idOfKind(DeviceKind::ReceiverDfu);
    case DeviceType::Unknown:
        break;
    }
    return IoDeviceId();
}

bool isKnownType(DeviceType type)
{
    return type == DeviceType::TessolinHeadset || type == DeviceType::TessolinReceiver;
}

} // namespace

UIFirmwareUpdateMediator::UIFirmwareUpdateMediator(Io::IIoContext::Shared context,
                                                   Io::IoDeviceScanner::Shared scanner,
                                                   QObject* parent)
    : IUIMediator(parent),
      io_context(std::move(context)),
      device_scanner(std::move(scanner)),
      protocol(io_context, device_scanner, cached_devices)
{
}

UIFirmwareUpdateMediator::~UIFirmwareUpdateMediator()
{
    if (isRunning()) {
        status.exchange(static_cast<qint32>(Status::Canceled));
    }
    if (worker_thread) {
        // Also a thread that no longer counts as running but is still in its last steps.
        worker_thread->wait();
    }
    worker_thread.reset();
}

IoDeviceInfoList UIFirmwareUpdateMediator::devices(bool fromCache)
{
    return fromCache ? cached_devices.copy() : cached_devices.refresh(*device_scanner);
}

int UIFirmwareUpdateMediator::count(DeviceType _device_type, bool _from_cache)
{
    if (!isKnownType(_device_type)) {
        return 0;
    }
    // A receiver with all its interfaces present is one entry and counts once.
    return devices(_from_cache)
        .filteredByIds({updateModeId(_device_type), normalModeId(_device_type)})
        .size();
}

bool UIFirmwareUpdateMediator::isRunning() const
{
    return worker_thread && worker_thread->isRunning();
}

bool UIFirmwareUpdateMediator::update(DeviceType _device_type, const QString& _firmware_path)
{
    if (isRunning() || !isKnownType(_device_type)) {
        return false;
    }
    const IoDeviceId normal = normalModeId(_device_type);
    const IoDeviceId updateMode = updateModeId(_device_type);
    const IoDeviceInfoList found = devices(false).filteredByIds({updateMode, normal});
    if (found.size() != 1) {
        return false;
    }
    const IoDeviceInfoList inNormalMode = found.filteredByIds({normal});
    if (inNormalMode.size() == 1) {
        const Io::IoDeviceInfo& device = inNormalMode.first();
        if (!enterUpdateMode(normal, device.path(normal))) {
            return false;
        }
        return startUpdateWorker(updateMode, device.serialNumber(), _firmware_path);
    }
    const IoDeviceInfoList inUpdateMode = found.filteredByIds({updateMode});
    if (inUpdateMode.size() != 1) {
        return false;
    }
    return startUpdateWorker(updateMode, inUpdateMode.first().serialNumber(), _firmware_path);
}

bool UIFirmwareUpdateMediator::repair()
{
    if (isRunning()) {
        return false;
    }
    const IoDeviceId updateMode = idOfKind(DeviceKind::ReceiverDfu);
    const IoDeviceId normal = idOfKind(DeviceKind::Receiver);
    const IoDeviceInfoList found = devices(false).filteredByIds({updateMode, normal});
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

bool UIFirmwareUpdateMediator::startUpdateWorker(const IoDeviceId& updateId,
                                                 const QString& serialNumber,
                                                 const QString& firmwarePath)
{
    UpdateWorker worker(this, updateId, serialNumber, firmwarePath);
    const DeviceType type = worker.deviceType;
    startWorker([worker] { worker.run(); }, &UIFirmwareUpdateMediator::updateStatusChanged, type);
    return true;
}

bool UIFirmwareUpdateMediator::startRepairWorker(const IoDeviceId& receiverId,
                                                 const QByteArray& path,
                                                 const QString& serialNumber)
{
    RepairWorker worker(this, receiverId, path, serialNumber);
    const DeviceType type = worker.deviceType;
    startWorker([worker] { worker.run(); }, &UIFirmwareUpdateMediator::repairStatusChanged, type);
    return true;
}

void UIFirmwareUpdateMediator::startWorker(std::function<void()> work, StatusSignal signal,
                                           DeviceType type)
{
    // The run's final status is kept apart from the word, which the next run takes over: a
    // finished notification handled only after the next run has started still carries it.
    const auto final = std::make_shared<std::atomic<qint32>>(static_cast<qint32>(Status::None));
    std::unique_ptr<QThread> thread(QThread::create([this, work = std::move(work), final] {
        work();
        final->store(status.load());
    }));
    connect(thread.get(), &QThread::started, this,
            [this, signal, type] { emit(this->*signal)(Status::Started, type); });
    connect(thread.get(), &QThread::finished, this, [this, signal, type, final] {
        emit(this->*signal)(static_cast<Status>(final->load()), type);
    });
    if (worker_thread) {
        // No longer running, but it may still be in its last steps after `finished`.
        worker_thread->wait();
    }
    worker_thread = std::move(thread);
    // Stored before the thread runs, so it can never overwrite a status the worker stored.
    status.exchange(static_cast<qint32>(Status::Started));
    worker_thread->start();
}

bool UIFirmwareUpdateMediator::cancel()
{
    if (!isRunning()) {
        return false;
    }
    status.exchange(static_cast<qint32>(Status::Canceled));
    worker_thread->wait();
    return true;
}

bool UIFirmwareUpdateMediator::canUpdate(DeviceType _device_type, bool _from_cache)
{
    if (isRunning() || !isKnownType(_device_type)) {
        return false;
    }
    const Version available = firmwareVersion(firmwarePath(updateModeId(_device_type)));
    const Version current = deviceVersion(_device_type, _from_cache);
    const bool dfu = isDFU(_device_type, _from_cache);
    if (!available.isValid()) {
        return false;
    }
    if (!current.isValid() && !dfu) {
        return false;
    }
    // A device in update mode has no version, so any valid image is offered to it.
    return available > current;
}

bool UIFirmwareUpdateMediator::isDFU(DeviceType _device_type, bool _from_cache)
{
    if (!isKnownType(_device_type)) {
        return false;
    }
    return !devices(_from_cache).filteredByIds({updateModeId(_device_type)}).isEmpty();
}

QString UIFirmwareUpdateMediator::getVersionString(DeviceType _device_type, bool _from_cache)
{
    return deviceVersion(_device_type, _from_cache).toString(kVersionPattern, kVersionBase);
}

QString UIFirmwareUpdateMediator::getAvailableVersionString(DeviceType _device_type) const
{
    if (!isKnownType(_device_type)) {
        return QString();
    }
    return firmwareVersion(firmwarePath(updateModeId(_device_type)))
        .toString(kVersionPattern, kVersionBase);
}

UIFirmwareUpdateMediator::Status UIFirmwareUpdateMediator::getLastStatus() const
{
    return static_cast<Status>(status.load());
}

UIFirmwareUpdateMediator::DeviceType UIFirmwareUpdateMediator::deviceTypeOf(const IoDeviceId& id)
{
    static const QList<IoDeviceId> headset{idOfKind(DeviceKind::Headset),
                                           idOfKind(DeviceKind::HeadsetDfu)};
    static const QList<IoDeviceId> receiver{idOfKind(DeviceKind::Receiver),
                                            idOfKind(DeviceKind::ReceiverAux),
                                            idOfKind(DeviceKind::ReceiverDfu)};
    if (headset.contains(id)) {
        return DeviceType::TessolinHeadset;
    }
    if (receiver.contains(id)) {
        return DeviceType::TessolinReceiver;
    }
    return DeviceType::Unknown;
}

Version UIFirmwareUpdateMediator::deviceVersion(DeviceType _device_type, bool _from_cache)
{
    if (!isKnownType(_device_type)) {
        return Version();
    }
    const IoDeviceId normal = normalModeId(_device_type);
    const IoDeviceInfoList found =
        devices(_from_cache).filteredByIds({normal, updateModeId(_device_type)});
    // With no device and with several of the type no version is shown.
    if (found.size() != 1) {
        return Version();
    }
    const QByteArray path = found.first().path(normal);
    if (path.isEmpty()) {
        return Version(); // in update mode: the version cannot be read
    }
    return readFirmwareVersion(normal, path);
}

QString UIFirmwareUpdateMediator::firmwarePath(const IoDeviceId& id) const
{
    return FirmwareCatalogue::firmwarePath(id.toString());
}

Version UIFirmwareUpdateMediator::firmwareVersion(const QString& path) const
{
    return FirmwareCatalogue::firmwareVersion(path);
}

Version UIFirmwareUpdateMediator::readFirmwareVersion(const IoDeviceId& id, const QByteArray& path) const
{
    return protocol.readFirmwareVersion(id, path);
}

bool UIFirmwareUpdateMediator::enterUpdateMode(const IoDeviceId& id, const QByteArray& path) const
{
    return protocol.enterUpdateMode(id, path);
}

bool UIFirmwareUpdateMediator::sendPostUpdateCommand(const IoDeviceId& id,
                                                     const QString& serialNumber) const
{
    return protocol.sendPostUpdateCommand(id, serialNumber);
}

bool UIFirmwareUpdateMediator::sendPairingEndCommand(const IoDeviceId& id,
                                                     const QString& serialNumber) const
{
    return protocol.sendPairingEndCommand(id, serialNumber);
}

bool UIFirmwareUpdateMediator::waitForDevice(const IoDeviceId& id, const QString& serialNumber,
                                             int timeoutMs) const
{
    return protocol.waitForDevice(id, serialNumber, timeoutMs);
}

} // namespace UIMediator
