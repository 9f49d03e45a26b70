#include "uimediator/DeviceProtocol.h"

#include "io/HIDDevice.h"
#include "io/KnownDevices.h"
#include "uimediator/DeviceListCache.h"
#include "uimediator/DeviceReports.h"

#include <QElapsedTimer>
#include <QThread>

#include <utility>
#include <vector>

namespace UIMediator {

namespace {

// The family of a normal-mode identity, the only ones that speak the report protocol; null for
// any other identity.
const DeviceFamily* normalModeFamily(const IoDeviceId& id)
{
    const DeviceFamily* family = familyOf(id);
    return family && normalModeId(*family) == id ? family : nullptr;
}

template <std::size_t N>
bool writeReport(Io::HIDDevice& device, const std::array<quint8, N>& report, int expected)
{
    return device.write(report.data(), report.size()) == expected;
}

} // namespace

DeviceProtocol::DeviceProtocol(Io::IIoContext::Shared context, Io::IoDeviceScanner::Shared scanner,
                               DeviceListCache& devices)
    : m_context(std::move(context))
    , m_scanner(std::move(scanner))
    , m_devices(devices)
{
}

Version DeviceProtocol::readFirmwareVersion(const IoDeviceId& id, const QByteArray& path,
                                            bool* opened) const
{
    if (opened) {
        *opened = false;
    }
    const DeviceFamily* family = normalModeFamily(id);
    if (!family) {
        return Version();
    }
    const bool receiverDialect = family->dialect == ReportDialect::Receiver;
    Io::HIDDevice device(m_context, id, path);
    if (!device.open()) {
        return Version();
    }
    if (opened) {
        *opened = true;
    }
    const int fullLength = outputReportSize(id);
    if (receiverDialect) {
        if (!writeReport(device, Reports::kReceiverLeadIn, fullLength)
            || !writeReport(device, Reports::kReceiverVersionRequest, fullLength)) {
            return Version();
        }
    } else if (!writeReport(device, Reports::kHeadsetVersionRequest, fullLength)) {
        return Version();
    }

    const int size = inputReportSize(id);
    std::vector<quint8> answer(static_cast<std::size_t>(size));
    if (device.read(answer.data(), answer.size(), Reports::kReadTimeoutMs) != size) {
        return Version();
    }
    return Reports::versionFromAnswer(receiverDialect, answer.data(), answer.size());
}

Version DeviceProtocol::readFirmwareVersionOf(const IoDeviceId& id,
                                              const QString& serialNumber) const
{
    const IoDeviceInfoList found =
        m_devices.refresh(*m_scanner).filteredByIds({id}).filteredBySerialNumber(serialNumber);
    // Two devices with one serial number: which one answered could not be told.
    if (found.size() != 1) {
        return Version();
    }
    return readFirmwareVersion(id, found.first().path(id));
}

bool DeviceProtocol::canOpen(const IoDeviceId& id, const QByteArray& path) const
{
    if (kindOf(id) == DeviceKind::Unknown || path.isEmpty()) {
        return false;
    }
    Io::HIDDevice device(m_context, id, path);
    return device.open();
}

bool DeviceProtocol::enterUpdateMode(const IoDeviceId& id, const QByteArray& path) const
{
    const DeviceFamily* family = normalModeFamily(id);
    if (!family) {
        return false;
    }
    Io::HIDDevice device(m_context, id, path);
    if (!device.open()) {
        return false;
    }
    if (family->dialect == ReportDialect::Headset) {
        return writeReport(device, Reports::kHeadsetEnterUpdateMode, outputReportSize(id));
    }
    // The receiver may drop off the bus before it acknowledges the report, so once it has been
    // opened the switch counts as sent whatever the write returns.
    writeReport(device, Reports::kReceiverEnterUpdateMode, outputReportSize(id));
    return true;
}

bool DeviceProtocol::sendPostUpdateCommand(const IoDeviceId& id, const QString& serialNumber) const
{
    const DeviceFamily* family = familyOf(id);
    const IoDeviceId target = family && family->takesPostUpdateCommand ? commandId(*family)
                                                                       : IoDeviceId();
    return sendCommand(target, serialNumber, Reports::kHeadsetPostUpdate.data(),
                       Reports::kHeadsetPostUpdate.size());
}

bool DeviceProtocol::sendPairingEndCommand(const IoDeviceId& id, const QString& serialNumber) const
{
    const DeviceFamily* family = familyOf(id);
    const IoDeviceId target = family && family->canPair ? commandId(*family) : IoDeviceId();
    return sendCommand(target, serialNumber, Reports::kReceiverPairingEnd.data(),
                       Reports::kReceiverPairingEnd.size());
}

bool DeviceProtocol::sendCommand(const IoDeviceId& target, const QString& serialNumber,
                                 const quint8* report, std::size_t length) const
{
    // With the zero identity nothing is ever found, so a wrong device type writes nothing.
    const IoDeviceInfoList found =
        m_devices.refresh(*m_scanner).filteredByIds({target}).filteredBySerialNumber(serialNumber);
    if (found.isEmpty()) {
        return false;
    }
    Io::HIDDevice device(m_context, target, found.first().path(target));
    if (!device.open()) {
        return false;
    }
    return device.write(report, length) == outputReportSize(target);
}

bool DeviceProtocol::waitForDevice(const IoDeviceId& id, const QString& serialNumber,
                                   int timeoutMs) const
{
    if (!id.isValid()) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    quint64 seen = m_scanner->generation();
    for (;;) {
        if (!m_devices.refresh(*m_scanner)
                 .filteredByIds({id})
                 .filteredBySerialNumber(serialNumber)
                 .isEmpty()) {
            return true;
        }
        // A watching scanner ends the wait as soon as a new list is in; otherwise this sleeps.
        seen = m_scanner->waitForChange(seen, Reports::kWaitPollIntervalMs);
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
    }
}

} // namespace UIMediator
