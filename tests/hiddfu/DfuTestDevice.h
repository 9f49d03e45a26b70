#pragma once

#include "hidsim/HidSim.h"
#include "hidsim/SimDfuTarget.h"
#include "io/KnownDevices.h"
#include "tests/support/TestFolder.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// One simulated receiver in update mode on a full-speed link, with what a test needs around it:
// image files, the reboot into normal mode, and the traffic the host sent.
class DfuTestDevice {
public:
    static constexpr IoDeviceId kUpdateId = knownInterface(DeviceKind::ReceiverDfu).id;
    static constexpr IoDeviceId kNormalId = knownInterface(DeviceKind::Receiver).id;
    static constexpr quint16 kUpdateProduct = kUpdateId.productId();
    static constexpr quint16 kNormalProduct = kNormalId.productId();
    static constexpr quint16 kUsagePage = kUpdateId.usagePage();
    static constexpr quint16 kUsage = kUpdateId.usage();
    static constexpr quint32 kCapacity = 2 * 1024 * 1024;

    explicit DfuTestDevice(quint32 capacity = kCapacity);
    ~DfuTestDevice();

    DfuTestDevice(const DfuTestDevice&) = delete;
    DfuTestDevice& operator=(const DfuTestDevice&) = delete;

    HidSim::SimDfuTarget& target() { return m_target; }
    HidSim::DeviceId id() const { return m_id; }
    int reboots() const { return m_reboots; }
    static HidSim::DeviceSpec updateModeSpec(const HidSim::SimDfuTarget& target);

    // hidDfuConnect on this device's update-mode identity; the stored value.
    quint16 connect();

    // A payload of `size` deterministic bytes.
    static QByteArray payload(int size, quint32 seed = 1);
    // Writes `bytes` as a file in the fixture's folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes);
    // A valid image for this device (or other IDs) around `payload`, written to a file.
    QString writeImage(const QByteArray& payload, quint16 bcdDevice = 0x0141,
                       quint16 product = kUpdateProduct, quint16 vendor = 0);
    QString folder() const { return m_dir.path(); }

    // Output reports the host wrote to the update-mode interface since the last clearEvents(),
    // without the leading report-ID byte.
    QVector<QByteArray> commands() const;

private:
    HidSim::SimDfuTarget m_target;
    HidSim::DeviceId m_id = -1;
    std::atomic<int> m_reboots{0};
    TestFolder m_dir;
};
