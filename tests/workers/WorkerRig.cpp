#include "WorkerRig.h"

#include "hiddfu/DfuImage.h"
#include "io/IoContext.h"

#include "PelloraSettings.h"

#include <QDir>
#include <QFile>
#include <QMetaEnum>

#include <vector>

namespace {

constexpr int kModeSwitchDelayMs = 50;

bool isFinal(WorkerRig::Status status)
{
    using S = WorkerRig::Status;
    return status == S::Finished || status == S::Canceled || status == S::Timeout
        || status == S::Failed || status == S::IOError;
}

} // namespace

WorkerRig::WorkerRig(const QString& folderTemplate)
    : dir(folderTemplate.isEmpty() ? QDir::tempPath() + QStringLiteral("/rig-XXXXXX") : folderTemplate)
{
    // As the application's registration step does: the workers' signals travel queued.
    qRegisterMetaType<Status>("Status");
    qRegisterMetaType<DeviceType>("DeviceType");
    sim().reset();
    context = std::make_shared<Io::IoContext>();
    scanner = std::make_shared<Io::IoDeviceScanner>(context);
    mediator = std::make_unique<Mediator>(context, scanner);
    connect(mediator.get(), &Mediator::updateStatusChanged, this,
            [this](Status status, DeviceType type) { onStatus(updateStatuses, status, type); });
    connect(mediator.get(), &Mediator::repairStatusChanged, this,
            [this](Status status, DeviceType type) { onStatus(repairStatuses, status, type); });
    connect(mediator.get(), &Mediator::updateProgressChanged, this,
            [this](int percents, DeviceType type) {
                progress.append(percents);
                types.append(type);
                progressInPlace = progressInPlace && inTransfer;
            });
}

WorkerRig::~WorkerRig()
{
    mediator.reset();
    scanner.reset();
    context.reset();
    // Drops a reboot still scheduled for a device before the device goes.
    sim().reset();
    devices.clear();
}

void WorkerRig::onStatus(QStringList& list, Status status, DeviceType type)
{
    list.append(name(status));
    types.append(type);
    inTransfer = status == Status::Updating;
    if (isFinal(status)) {
        final = status;
    }
}

Version WorkerRig::version(int major, int minor)
{
    return Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
}

HidSim::SimReceiver& WorkerRig::addReceiver(HidSim::Mode mode, const Version& firmware,
                                            int position)
{
    auto device = std::make_unique<HidSim::SimReceiver>(
        QStringLiteral("RX-%1").arg(devices.size()), firmware, mode);
    HidSim::SimReceiver& ref = *device;
    ref.setModeSwitchDelayMs(kModeSwitchDelayMs);
    // An instantaneous link: the built-in images go across in well under a second.
    ref.setUpdateLinkTiming(HidSim::LinkTiming{});
    ref.plug(position);
    devices.push_back(std::move(device));
    return ref;
}

HidSim::SimHeadset& WorkerRig::addHeadset(HidSim::Mode mode, const Version& firmware)
{
    auto device = std::make_unique<HidSim::SimHeadset>(
        QStringLiteral("HS-%1").arg(devices.size()), firmware, mode);
    HidSim::SimHeadset& ref = *device;
    ref.setModeSwitchDelayMs(kModeSwitchDelayMs);
    // An instantaneous link: the built-in images go across in well under a second.
    ref.setUpdateLinkTiming(HidSim::LinkTiming{});
    ref.plug();
    devices.push_back(std::move(device));
    return ref;
}

QString WorkerRig::writeImage(quint16 product, int size)
{
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(size));
    quint32 state = 7;
    for (auto& byte : payload) {
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    const std::vector<std::uint8_t> file =
        HidDfu::DfuImage::build(payload, 0x0141, product, Settings::kVendorId);
    return writeFile(QStringLiteral("picked_T1.41.0.dfu"),
                     QByteArray(reinterpret_cast<const char*>(file.data()), int(file.size())));
}

QString WorkerRig::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return QString();
    }
    return path;
}

QString WorkerRig::name(Status status)
{
    return QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(status)));
}

QVector<QByteArray> WorkerRig::writes(HidSim::DeviceId device, int interfaceIndex)
{
    QVector<QByteArray> out;
    for (const HidSim::Event& e : sim().events(HidSim::Event::Write, device, interfaceIndex)) {
        out.append(e.data);
    }
    return out;
}
