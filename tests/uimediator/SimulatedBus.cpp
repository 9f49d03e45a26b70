/*
 * Turns short device descriptions into simulated devices on the host's bus and scripts how some of
 * them answer. plug() and plugAnswering() both create their devices through plugDevice(), which
 * hands them to the host to keep. The write handlers are then attached to the kept model, found
 * again by its id. Unrelated devices go straight to the simulator and have no model in the host.
 */
#include "SimulatedBus.h"

#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"

namespace {

using HidSim::Mode;

// The opening bytes by which the write handlers below tell a lead-in from other reports.
const QByteArray kLeadIn = QByteArray::fromHex("020100");

} // namespace

SimulatedBus::SimulatedBus()
    : context(m_host.context)
    , scanner(m_host.scanner)
{
}

bool SimulatedBus::plug(const QStringList& devices)
{
    // Stops at the first description that does not parse; the devices before it stay plugged in.
    // Serial numbers follow the position in the list: SN0, SN1 and so on.
    for (int i = 0; i < devices.size(); ++i) {
        if (plugDevice(devices.at(i), QStringLiteral("SN%1").arg(i)) < 0) {
            return false;
        }
    }
    return true;
}

// The first letter picks a receiver (R) or a headset (H), and the rest is either U for update mode
// or a version. "H1.40" gives a headset in normal mode with firmware 1.40.0, "RU" a receiver in
// update mode with a default version. Anything else gives -1 and plugs nothing.
HidSim::DeviceId SimulatedBus::plugDevice(const QString& device, const QString& serialNumber)
{
    if (device.size() < 2 || (device[0] != QLatin1Char('R') && device[0] != QLatin1Char('H'))) {
        return -1;
    }
    const bool headset = device[0] == QLatin1Char('H');
    const QString rest = device.mid(1);
    Version firmware;
    Mode mode = Mode::Update;
    if (rest != QLatin1String("U")) {
        const QStringList parts = rest.split(QLatin1Char('.'));
        bool majorOk = false;
        bool minorOk = false;
        // value() gives an empty string for a missing part, which fails to convert, so "R1" is
        // refused without reading past the list.
        const uint major = parts.value(0).toUInt(&majorOk);
        const uint minor = parts.value(1).toUInt(&minorOk);
        // The limit is checked before the numbers are narrowed to quint8, where 300 would turn
        // into 44.
        if (parts.size() != 2 || !majorOk || !minorOk || major > 99 || minor > 99) {
            return -1;
        }
        firmware = Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
        mode = Mode::Normal;
    }
    std::unique_ptr<HidSim::SimDevice> created;
    if (headset) {
        created = std::make_unique<HidSim::SimHeadset>(serialNumber, firmware, mode);
    } else {
        created = std::make_unique<HidSim::SimReceiver>(serialNumber, firmware, mode);
    }
    // Set before add(), which plugs the device in at once.
    created->setLinkTiming(m_linkTiming);
    return m_host.add(std::move(created)).id();
}

HidSim::DeviceId SimulatedBus::plugAnswering(DeviceKind kind, const QString& serialNumber,
                                             quint8 major, quint8 minor)
{
    const bool headset = kind == DeviceKind::Headset;
    if (!headset && kind != DeviceKind::Receiver) {
        return -1;
    }
    // The version here only gets the device plugged in normal mode; the handler below reports
    // major and minor instead.
    const HidSim::DeviceId id =
        plugDevice(headset ? QStringLiteral("H1.0") : QStringLiteral("R1.0"), serialNumber);
    const int length = inputReportSize(idOfKind(kind));
    // Where the major number sits in the answer, with the minor right after it. For a headset and
    // version 2.5, byte 3 is 2, byte 4 is 5 and the rest are zero; a receiver has them in bytes 1
    // and 2.
    const int offset = headset ? 3 : 1;
    // Any request gets the answer; only the bytes differ from the model's own.
    m_host.model(id)->setWriteHandler(Mode::Normal, 0,
                                      [=](HidSim::Port& port, const QByteArray& report) {
                                          // A receiver's lead-in gets no answer, only the report
                                          // that follows it.
                                          if (!headset && report.startsWith(kLeadIn)) {
                                              return;
                                          }
                                          QByteArray answer(length, '\0');
                                          answer[offset] = char(major);
                                          answer[offset + 1] = char(minor);
                                          port.sendInput(answer);
                                      });
    return id;
}

// The device must be one the host keeps, as its model is used without a null check.
void SimulatedBus::failAfterLeadIn(HidSim::DeviceId device)
{
    m_host.model(device)->setWriteHandler(
        Mode::Normal, HidSim::SimReceiver::kMainInterface,
        [](HidSim::Port& port, const QByteArray& report) {
            // The fault is added only once the lead-in has arrived, on the interface it came
            // through, so that report itself is not the one to fail.
            if (report.startsWith(kLeadIn)) {
                sim().addFault(port.device(), port.interfaceIndex(),
                               HidSim::Fault{HidSim::Fault::WriteFails, 0, 1});
            }
        });
}

void SimulatedBus::plugUnrelated(int interfaces)
{
    for (int i = 0; i < interfaces; ++i) {
        HidSim::DeviceSpec spec;
        // Flipping the top bit gives a vendor ID that can never equal the devices' own: 0x1234
        // would become 0x9234.
        spec.vendorId = static_cast<quint16>(kDeviceVendorId ^ 0x8000);
        spec.productId = static_cast<quint16>(0x0100 + i);
        spec.serialNumber = QStringLiteral("U%1").arg(i);
        HidSim::InterfaceSpec keyboard;
        keyboard.usagePage = 0x0001;
        keyboard.usage = 0x0006;
        keyboard.interfaceNumber = 0;
        // Each pass plugs a separate device with this single interface, so a count of 3 gives
        // three devices, U0 to U2.
        spec.interfaces = {keyboard};
        sim().plug(spec);
    }
}
