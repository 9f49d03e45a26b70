#include "SimulatedBus.h"

#include "io/IoContext.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <memory>

namespace {

using HidSim::DeviceSpec;
using HidSim::InterfaceSpec;

constexpr int kSwitchDelayMs = 50;
constexpr int kReceiverAnswerLength = 7;
constexpr int kHeadsetAnswerLength = 63;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

quint8 toBcd(int value)
{
    return static_cast<quint8>(((value / 10) % 10) << 4 | (value % 10));
}

// Receivers whose next write after the lead-in fails.
QMutex failingMutex;
QSet<HidSim::DeviceId> failingAfterLeadIn;

DeviceSpec updateModeSpec(bool headset, const QString& serialNumber)
{
    const IoDeviceId id = idOfKind(headset ? DeviceKind::HeadsetDfu : DeviceKind::ReceiverDfu);
    DeviceSpec spec;
    spec.vendorId = id.vendorId();
    spec.productId = id.productId();
    spec.serialNumber = serialNumber;
    InterfaceSpec dfu;
    dfu.usagePage = id.usagePage();
    dfu.usage = id.usage();
    dfu.interfaceNumber = 0;
    spec.interfaces = {dfu};
    return spec;
}

DeviceSpec normalSpec(bool headset, const QString& serialNumber, quint8 major, quint8 minor)
{
    const IoDeviceId main = idOfKind(headset ? DeviceKind::Headset : DeviceKind::Receiver);
    DeviceSpec spec;
    spec.vendorId = main.vendorId();
    spec.productId = main.productId();
    spec.serialNumber = serialNumber;

    InterfaceSpec first;
    first.usagePage = main.usagePage();
    first.usage = main.usage();
    first.interfaceNumber = 0;
    const QByteArray versionRequest = headset ? bytes({0x00, 0x01, 0x00}) : bytes({0x02, 0x00, 0x80});
    const QByteArray leadIn = bytes({0x02, 0x01, 0x00});
    const QByteArray enterUpdateMode =
        headset ? bytes({0x00, 0xCE, 0x02, 0x02, 0x00}) : bytes({0x02, 0x02, 0x00});
    first.onWrite = [=](HidSim::Port& port, const QByteArray& report) {
        if (report.startsWith(versionRequest)) {
            QByteArray answer(headset ? kHeadsetAnswerLength : kReceiverAnswerLength, '\0');
            answer[0] = headset ? '\0' : '\x02';
            answer[headset ? 3 : 1] = static_cast<char>(major);
            answer[headset ? 4 : 2] = static_cast<char>(minor);
            port.sendInput(answer);
        } else if (report.startsWith(enterUpdateMode)) {
            HidSim::Simulator::instance().reenumerate(port.device(), updateModeSpec(headset, serialNumber),
                                                      kSwitchDelayMs);
        } else if (!headset && report.startsWith(leadIn)) {
            const QMutexLocker locker(&failingMutex);
            if (failingAfterLeadIn.remove(port.device())) {
                HidSim::Simulator::instance().addFault(port.device(), port.interfaceIndex(),
                                                       HidSim::Fault{HidSim::Fault::WriteFails, 0, 1});
            }
        }
    };
    spec.interfaces = {first};
    if (!headset) {
        const IoDeviceId aux = idOfKind(DeviceKind::ReceiverAux);
        InterfaceSpec second;
        second.usagePage = aux.usagePage();
        second.usage = aux.usage();
        second.interfaceNumber = 1;
        spec.interfaces.append(second);
    }
    return spec;
}

} // namespace

SimulatedBus::SimulatedBus()
{
    sim().reset();
    context = std::make_shared<Io::IoContext>();
    scanner = std::make_shared<Io::IoDeviceScanner>(context);
}

SimulatedBus::~SimulatedBus()
{
    scanner.reset();
    context.reset();
    sim().reset();
    const QMutexLocker locker(&failingMutex);
    failingAfterLeadIn.clear();
}

bool SimulatedBus::plug(const QStringList& devices)
{
    for (int i = 0; i < devices.size(); ++i) {
        if (plugDevice(devices.at(i), QStringLiteral("SN%1").arg(i)) < 0) {
            return false;
        }
    }
    return true;
}

HidSim::DeviceId SimulatedBus::plugDevice(const QString& device, const QString& serialNumber)
{
    if (device.size() < 2 || (device[0] != QLatin1Char('R') && device[0] != QLatin1Char('H'))) {
        return -1;
    }
    const bool headset = device[0] == QLatin1Char('H');
    const QString rest = device.mid(1);
    if (rest == QLatin1String("U")) {
        return sim().plug(updateModeSpec(headset, serialNumber));
    }
    const QStringList parts = rest.split(QLatin1Char('.'));
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts.value(0).toInt(&majorOk);
    const int minor = parts.value(1).toInt(&minorOk);
    if (parts.size() != 2 || !majorOk || !minorOk || major > 99 || minor > 99) {
        return -1;
    }
    return sim().plug(normalSpec(headset, serialNumber, toBcd(major), toBcd(minor)));
}

HidSim::DeviceId SimulatedBus::plugAnswering(DeviceKind kind, const QString& serialNumber,
                                             quint8 major, quint8 minor)
{
    if (kind != DeviceKind::Headset && kind != DeviceKind::Receiver) {
        return -1;
    }
    return sim().plug(normalSpec(kind == DeviceKind::Headset, serialNumber, major, minor));
}

void SimulatedBus::failSecondWrite(HidSim::DeviceId device, int interfaceIndex)
{
    Q_UNUSED(interfaceIndex);
    const QMutexLocker locker(&failingMutex);
    failingAfterLeadIn.insert(device);
}

void SimulatedBus::plugUnrelated(int interfaces)
{
    for (int i = 0; i < interfaces; ++i) {
        DeviceSpec spec;
        spec.vendorId = static_cast<quint16>(kDeviceVendorId ^ 0x8000);
        spec.productId = static_cast<quint16>(0x0100 + i);
        spec.serialNumber = QStringLiteral("U%1").arg(i);
        InterfaceSpec keyboard;
        keyboard.usagePage = 0x0001;
        keyboard.usage = 0x0006;
        keyboard.interfaceNumber = 0;
        spec.interfaces = {keyboard};
        sim().plug(spec);
    }
}
