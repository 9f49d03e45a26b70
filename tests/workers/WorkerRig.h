#pragma once

#include "base/Version.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"
#include "io/IIoContext.h"
#include "io/IoDeviceScanner.h"
#include "io/KnownDevices.h"
#include "tests/support/SimulatedHost.h"
#include "tests/support/TestFolder.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>

// A fresh simulated bus with a mediator on it, and what the interface would see of a run: the
// mediator's signals as they arrive on the GUI thread, in order.
class WorkerRig : public QObject {
    Q_OBJECT

public:
    using Mediator = UIMediator::UIFirmwareUpdateMediator;
    using Status = Mediator::Status;
    using DeviceType = Mediator::DeviceType;

    static constexpr int kRunTimeoutMs = 120000;
    static constexpr quint16 kReceiverUpdateProduct =
        knownInterface(DeviceKind::ReceiverDfu).id.productId();
    static constexpr quint16 kHeadsetUpdateProduct =
        knownInterface(DeviceKind::HeadsetDfu).id.productId();

    // The rig's files go to a folder made from `folderTemplate` (default: in the temporary folder).
    explicit WorkerRig(const QString& folderTemplate = QString());
    ~WorkerRig() override;

    static HidSim::Simulator& sim() { return SimulatedHost::sim(); }
    static Version version(int major, int minor);
    static QString text(const Version& version)
    {
        return version.toString(QStringLiteral("M.m"), 10);
    }

    // Plugged in at `position` in enumeration order (-1: last), with a short mode switch. Serial
    // numbers "RX-<n>" and "HS-<n>".
    HidSim::SimReceiver& addReceiver(HidSim::Mode mode, const Version& firmware = version(1, 40),
                                     int position = -1);
    HidSim::SimHeadset& addHeadset(HidSim::Mode mode, const Version& firmware = version(1, 40));
    // One device per text, in order: "R" or "H" a receiver or headset in normal mode, "RU" or "HU"
    // the same in update mode.
    void plug(const QStringList& devices);

    // A valid image file of `size` bytes of payload for the update-mode product, version 1.41.
    QString writeImage(quint16 product, int size);
    // The bytes as they are, in the rig's folder.
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString folder() const { return m_dir.path(); }

    // Status signals seen so far, as key names, and the progress values.
    QStringList updateStatuses;
    QStringList repairStatuses;
    QVector<int> progress;
    // Every signal seen carried this device type; Unknown before any.
    QVector<DeviceType> types;
    // A status signal with a final status has arrived.
    bool ended() const { return final != Status::None; }
    Status final = Status::None;
    // Progress arrived only between Updating and the next status.
    bool progressInPlace = true;

    // After a start the mediator refused: nothing runs, no status was set, and no signal reaches
    // the interface once the events are served.
    void checkRefused();

    // What the device makes of the held report once the hold ends.
    enum class Held {
        Taken, // as its own handler says
        Lost,  // nothing: it never reaches the device
    };
    // Holds the worker in its write of the report starting with `prefix` to that interface of the
    // device until the mediator's status reads `released` (the case's stop request stored); then
    // the device takes the report or loses it, as `held` says, and answers the later ones as its
    // own handler says. The flag turns true once the worker is held, so that a case can wait for it
    // instead of sleeping.
    std::shared_ptr<std::atomic<bool>> holdReport(HidSim::SimDevice& device, HidSim::Mode mode,
                                                  int interfaceIndex, const QByteArray& prefix,
                                                  Status released, Held held = Held::Taken);

    static QString name(Status status);
    // Output reports that reached an interface of a device, as written.
    static QVector<QByteArray> writes(HidSim::DeviceId device, int interfaceIndex);

    // Over the host's context and scanner.
    std::unique_ptr<Mediator> mediator;
    Io::IoDeviceScanner& scanner() { return *m_host.scanner; }

private:
    void onStatus(QStringList& list, Status status, DeviceType type);

    SimulatedHost m_host; // the mediator is made after it and dropped before it
    TestFolder m_dir;
    bool m_inTransfer = false;
};
