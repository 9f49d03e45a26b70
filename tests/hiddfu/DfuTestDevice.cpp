/*
 * Puts a simulated update-mode device on the bus and lets the real transfer library talk to it.
 * Host writes reach m_target through the handler in the device's spec. When the target reboots,
 * the constructor's callback brings the device back, in normal mode after an update and in update
 * mode otherwise. The simulator is one shared instance that both construction and destruction
 * reset, so two of these fixtures must not be alive at once.
 */
#include "DfuTestDevice.h"

#include "hiddfu/HidDfu.h"

#include "PelloraSettings.h"

using namespace HidSim;

namespace {

constexpr char kSerial[] = "DFU-0001";

} // namespace

DfuTestDevice::DfuTestDevice(quint32 capacity)
    : m_target(capacity, [this](const SimDfuTarget::Reboot& reboot) {
        ++m_reboots;
        DeviceSpec next = updateModeSpec(m_target);
        if (reboot.updated) {
            next.productId = kNormalProduct;
            next.releaseNumber = reboot.bcdDevice;
            next.interfaces[0].usagePage = kNormalId.usagePage();
            // Writes to the normal-mode interface must no longer reach the update target, so the
            // handler is emptied.
            next.interfaces[0].onWrite = WriteHandler();
        }
        Simulator::instance().reenumerate(m_id, next, 50);
    })
{
    Simulator::instance().reset();
    m_id = Simulator::instance().plug(updateModeSpec(m_target));
}

DfuTestDevice::~DfuTestDevice()
{
    // The library lets go of its device before the simulator is reset under it.
    hidDfuDisconnect();
    Simulator::instance().reset();
}

DeviceSpec DfuTestDevice::updateModeSpec(const SimDfuTarget& target)
{
    DeviceSpec spec;
    spec.vendorId = Settings::kVendorId;
    spec.productId = kUpdateProduct;
    spec.serialNumber = QString::fromLatin1(kSerial);
    InterfaceSpec is;
    is.usagePage = kUsagePage;
    is.usage = kUsage;
    is.link = LinkTiming{1000, 1000};
    is.onWrite = target.writeHandler();
    spec.interfaces.append(is);
    return spec;
}

quint16 DfuTestDevice::connect()
{
    quint16 connected = 0;
    hidDfuConnect(Settings::kVendorId, kUpdateProduct, kUsage, kUsagePage, &connected);
    return connected;
}

QByteArray DfuTestDevice::payload(int size, quint32 seed)
{
    return TestFolder::payload(size, seed);
}

QString DfuTestDevice::writeFile(const QString& name, const QByteArray& bytes)
{
    return m_dir.writeFile(name, bytes);
}

QString DfuTestDevice::writeImage(const QByteArray& payloadBytes, quint16 bcdDevice,
                                  quint16 product, quint16 vendor)
{
    // Counts across all fixtures of the process, so no two images get the same name.
    static int serial = 0;
    return m_dir.writeImage(QStringLiteral("image-%1.dfu").arg(++serial), payloadBytes, bcdDevice,
                            product, vendor);
}

QVector<QByteArray> DfuTestDevice::commands() const
{
    QVector<QByteArray> out;
    for (const Event& e : Simulator::instance().events(Event::Write, m_id))
        out.append(e.data.mid(1));
    return out;
}
