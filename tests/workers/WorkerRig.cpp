/*
 * Runs a firmware update mediator over a simulated host and keeps its signals in lists that a test
 * can compare. A test fills the bus with addReceiver(), addHeadset() or plug(), starts an
 * operation on the mediator and serves events until ended() is true. Status signals go through
 * onStatus(), which also notes the final status and whether progress may arrive at that moment.
 * holdReport() stops the worker inside a chosen write, so that a test can act at an exact point of
 * a run.
 */
#include "WorkerRig.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMetaEnum>
#include <QTest>
#include <QThread>

#include <vector>

namespace {

// A status missing here counts as a step on the way: ended() stays false for it, and a test
// waiting for the end runs into its time limit.
bool isFinal(WorkerRig::Status status)
{
    using S = WorkerRig::Status;
    return status == S::Finished || status == S::Canceled || status == S::Timeout
        || status == S::Failed || status == S::IOError;
}

} // namespace

WorkerRig::WorkerRig(const QString& folderTemplate)
    : m_dir(folderTemplate.isEmpty() ? QDir::tempPath() + QStringLiteral("/rig-XXXXXX")
                                     : folderTemplate)
{
    // As the application's registration step does: the workers' signals travel queued.
    qRegisterMetaType<Status>("Status");
    qRegisterMetaType<DeviceType>("DeviceType");
    mediator = std::make_unique<Mediator>(m_host.context, m_host.scanner);
    connect(mediator.get(), &Mediator::updateStatusChanged, this,
            [this](Status status, DeviceType type) { onStatus(updateStatuses, status, type); });
    connect(mediator.get(), &Mediator::repairStatusChanged, this,
            [this](Status status, DeviceType type) { onStatus(repairStatuses, status, type); });
    connect(mediator.get(), &Mediator::updateProgressChanged, this,
            [this](int percents, DeviceType type) {
                progress.append(percents);
                types.append(type);
                // Once false, this stays false: a single value outside the transfer marks the
                // whole life of the rig, even if later ones are in place.
                progressInPlace = progressInPlace && m_inTransfer;
            });
}

WorkerRig::~WorkerRig()
{
    // The mediator works on the host's context and scanner, so it has to be gone before the host
    // lets go of its devices.
    mediator.reset();
    m_host.release();
}

// Both operations share `types` and `final`; only the list of names is separate.
void WorkerRig::onStatus(QStringList& list, Status status, DeviceType type)
{
    list.append(name(status));
    types.append(type);
    // Any status other than Updating closes the window for progress, so a value that arrives after
    // Rebooting clears progressInPlace.
    m_inTransfer = status == Status::Updating;
    // Nothing here sets `final` back. A test that starts a second run must reset it to None first,
    // or ended() is true at once.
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
    // Receivers and headsets number from the same m_host.size(), read before the device is added:
    // at size 1 the next is "RX-1" or "HS-1".
    auto device = std::make_unique<HidSim::SimReceiver>(QStringLiteral("RX-%1").arg(m_host.size()),
                                                        firmware, mode);
    // An instantaneous link and memory: the built-in images go across in well under a second.
    device->setUpdateLinkTiming(HidSim::LinkTiming{});
    device->dfuTarget().setFlashTiming(HidSim::kInstantFlash);
    // Ownership goes to the host; the caller gets a reference to the device it handed over.
    return m_host.add(std::move(device), position);
}

HidSim::SimHeadset& WorkerRig::addHeadset(HidSim::Mode mode, const Version& firmware)
{
    auto device = std::make_unique<HidSim::SimHeadset>(QStringLiteral("HS-%1").arg(m_host.size()),
                                                       firmware, mode);
    device->setUpdateLinkTiming(HidSim::LinkTiming{});
    device->dfuTarget().setFlashTiming(HidSim::kInstantFlash);
    return m_host.add(std::move(device));
}

void WorkerRig::plug(const QStringList& devices)
{
    for (const QString& device : devices) {
        // The last letter gives the mode and the first the kind: "HU" is a headset in update mode.
        // Any text that does not start with H becomes a receiver.
        const HidSim::Mode mode = device.endsWith(QLatin1Char('U')) ? HidSim::Mode::Update
                                                                    : HidSim::Mode::Normal;
        if (device.startsWith(QLatin1Char('H'))) {
            addHeadset(mode);
        } else {
            addReceiver(mode);
        }
    }
}

QString WorkerRig::writeImage(quint16 product, int size)
{
    // The version 0x0141 matches the 1.41 in the file name. The name is fixed, so two images
    // written by one rig share it.
    return m_dir.writeImage(QStringLiteral("picked_T1.41.0.dfu"), TestFolder::payload(size, 7),
                            0x0141, product);
}

QString WorkerRig::writeFile(const QString& name, const QByteArray& bytes)
{
    return m_dir.writeFile(name, bytes);
}

QString WorkerRig::name(Status status)
{
    // A value without a key gives a null pointer, which becomes an empty string.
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

void WorkerRig::checkRefused()
{
    QVERIFY(!mediator->isRunning());
    QCOMPARE(mediator->getLastStatus(), Status::None);
    // Queued signals arrive only when events are served, so the count below would prove nothing
    // without this. Each signal handler appends to `types`, so its being empty covers status and
    // progress of both operations.
    QCoreApplication::processEvents();
    QCOMPARE(types.size(), 0);
}

std::shared_ptr<std::atomic<bool>> WorkerRig::holdReport(HidSim::SimDevice& device,
                                                         HidSim::Mode mode, int interfaceIndex,
                                                         const QByteArray& prefix, Status released,
                                                         Held outcome)
{
    // Taken before the handler is replaced, so that the new one can pass reports on to it.
    const HidSim::WriteHandler own = device.writeHandler(mode, interfaceIndex);
    // A plain pointer that the handler reads during a write: the mediator must still exist
    // whenever a matching report can arrive.
    const Mediator* watched = mediator.get();
    // Shared by the handler and the caller, so the flag lives as long as either needs it.
    auto held = std::make_shared<std::atomic<bool>>(false);
    const bool lost = outcome == Held::Lost;
    device.setWriteHandler(
        mode, interfaceIndex,
        [own, watched, prefix, released, held, lost](HidSim::Port& port, const QByteArray& report) {
            // Every report with this prefix is held, not just the first, but once the status reads
            // `released` a later one passes without waiting.
            if (report.startsWith(prefix)) {
                held->store(true);
                // Waits for the state, not for a time: the limit only ends a case that broke.
                const QDeadlineTimer limit(kRunTimeoutMs);
                while (watched->getLastStatus() != released && !limit.hasExpired()) {
                    QThread::msleep(1);
                }
                if (lost) {
                    // The device's own handler never sees the report, so it neither acts on it nor
                    // answers it.
                    return;
                }
            }
            if (own) {
                own(port, report);
            }
        });
    return held;
}
