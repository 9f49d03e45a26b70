/*
 * Exchanges HID reports with receivers and headsets: reads versions, switches devices into update
 * mode, sends single commands and waits for a device to appear. An identity is first mapped to its
 * family, which decides the dialect or whether a command applies at all. Each exchange opens its
 * own device object, and success is judged by the byte count of the write or read. Calls that take
 * a serial number find the path through the shared list cache, refreshed each time. Failures come
 * back as an invalid version or false; those at an opened or unopenable device are mostly logged
 * as well.
 */
#include "uimediator/DeviceProtocol.h"

#include "io/HIDDevice.h"
#include "io/KnownDevices.h"
#include "uimediator/DeviceListCache.h"
#include "uimediator/DeviceReports.h"
#include "uimediator/MediatorLogging.h"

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

// Success means that the write reports `expected` bytes, which callers take from
// outputReportSize() and not from the length of the array.
template <std::size_t N>
bool writeReport(Io::HIDDevice& device, const std::array<quint8, N>& report, int expected)
{
    return device.write(report.data(), report.size()) == expected;
}

// "the receiver at /dev/hidraw3 (1209.a90.ffa0.1)": which device a log line speaks of.
QString deviceText(const IoDeviceId& id, const QByteArray& path)
{
    const DeviceFamily* family = familyOf(id);
    return QStringLiteral("the %1 at %2 (%3)")
        .arg(family ? QLatin1String(family->name) : QLatin1String("device"),
             QString::fromLocal8Bit(path), id.toString());
}

// Logs a failed step; `device` says why when it knows (hidapi's text).
void noteFailure(const QString& step, const IoDeviceId& id, const QByteArray& path,
                 const Io::HIDDevice& device, const QString& otherwise)
{
    const QString why = device.errorText();
    // The arg() overload with several strings fills all places in one pass, so a "%1" inside a
    // path or an error text stays as it is.
    qCDebug(lcProtocol).noquote() << QStringLiteral("%1 %2: %3")
                                         .arg(step, deviceText(id, path),
                                              why.isEmpty() ? otherwise : why);
}

} // namespace

// The cache cannot be copied, so it is held by reference and must outlive this object.
DeviceProtocol::DeviceProtocol(Io::IIoContext::Shared context, Io::IoDeviceScanner::Shared scanner,
                               DeviceListCache& devices)
    : m_context(std::move(context))
    , m_scanner(std::move(scanner))
    , m_devices(devices)
{
}

// `opened` may be null. It lets the caller tell a device that could not be opened from one that
// was opened but gave no version; both return an invalid one. An identity outside normal mode
// leaves it false.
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
    const QString step = QStringLiteral("reading the version of");
    Io::HIDDevice device(m_context, id, path);
    if (!device.open()) {
        noteFailure(step, id, path, device, QStringLiteral("it cannot be opened"));
        return Version();
    }
    if (opened) {
        *opened = true;
    }
    const int fullLength = outputReportSize(id);
    // The receiver gets its lead-in before the request; when the lead-in fails, && skips the
    // request.
    const bool sent = receiverDialect
        ? writeReport(device, Reports::kReceiverLeadIn, fullLength)
            && writeReport(device, Reports::kReceiverVersionRequest, fullLength)
        : writeReport(device, Reports::kHeadsetVersionRequest, fullLength);
    if (!sent) {
        noteFailure(step, id, path, device, QStringLiteral("the request was not taken"));
        return Version();
    }

    const int size = inputReportSize(id);
    std::vector<quint8> answer(static_cast<std::size_t>(size));
    const int got = device.read(answer.data(), answer.size(), Reports::kReadTimeoutMs);
    // Only an answer of exactly the input report size is parsed. Zero bytes count as a timeout;
    // any other count is logged with its number unless the device has an error text of its own.
    if (got != size) {
        noteFailure(step, id, path, device,
                    got == 0 ? QStringLiteral("no answer within %1 ms").arg(Reports::kReadTimeoutMs)
                             : QStringLiteral("an answer of %1 bytes, not %2").arg(got).arg(size));
        return Version();
    }
    const Version version = Reports::versionFromAnswer(receiverDialect, answer.data(),
                                                       answer.size());
    if (!version.isValid()) {
        noteFailure(step, id, path, device, QStringLiteral("the answer names no version"));
    }
    return version;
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
    // The normal-mode check is left to this call, so an update-mode identity yields an invalid
    // version even when its device was found.
    return readFirmwareVersion(id, found.first().path(id));
}

// Opening is the whole test; no report is written. Any known kind will do, not just the
// normal-mode identities.
bool DeviceProtocol::canOpen(const IoDeviceId& id, const QByteArray& path) const
{
    if (kindOf(id) == DeviceKind::Unknown || path.isEmpty()) {
        return false;
    }
    Io::HIDDevice device(m_context, id, path);
    return device.open();
}

// True means that the report went out, not that the device is back in update mode. For a headset
// the write must be complete; for a receiver a successful open is enough.
bool DeviceProtocol::enterUpdateMode(const IoDeviceId& id, const QByteArray& path) const
{
    const DeviceFamily* family = normalModeFamily(id);
    if (!family) {
        return false;
    }
    const QString step = QStringLiteral("switching into update mode");
    Io::HIDDevice device(m_context, id, path);
    if (!device.open()) {
        noteFailure(step, id, path, device, QStringLiteral("it cannot be opened"));
        return false;
    }
    if (family->dialect == ReportDialect::Headset) {
        const bool sent = writeReport(device, Reports::kHeadsetEnterUpdateMode,
                                      outputReportSize(id));
        if (!sent) {
            noteFailure(step, id, path, device, QStringLiteral("the report was not taken"));
        }
        return sent;
    }
    // The receiver may drop off the bus before it acknowledges the report, so once it has been
    // opened the switch counts as sent whatever the write returns.
    writeReport(device, Reports::kReceiverEnterUpdateMode, outputReportSize(id));
    return true;
}

bool DeviceProtocol::sendPostUpdateCommand(const IoDeviceId& id, const QString& serialNumber) const
{
    // `id` only selects the family; the command goes to the family's commandId(), which may be
    // another identity.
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
    // When several devices match, the first one gets the command; readFirmwareVersionOf() gives up
    // in that case.
    const QByteArray path = found.first().path(target);
    const QString step = QStringLiteral("sending a command to");
    Io::HIDDevice device(m_context, target, path);
    if (!device.open()) {
        noteFailure(step, target, path, device, QStringLiteral("it cannot be opened"));
        return false;
    }
    const bool sent = device.write(report, length) == outputReportSize(target);
    if (!sent) {
        noteFailure(step, target, path, device, QStringLiteral("the report was not taken"));
    }
    return sent;
}

bool DeviceProtocol::waitForDevice(const IoDeviceId& id, const QString& serialNumber,
                                   int timeoutMs) const
{
    // An invalid identity could not match, so it fails at once instead of using up the timeout.
    if (!id.isValid()) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Taken before the list is looked at, so a change that arrives between the look and the wait
    // counts as newer than `seen` and ends the wait.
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
        // Checked after the look and the wait, so even a timeout of 0 gets one look, and the call
        // may overrun by about one interval. With a timeout of 1000 ms and sleeps of, say, 300 ms,
        // it looks at about 0, 300, 600 and 900 and gives up at 1200.
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
    }
}

} // namespace UIMediator
