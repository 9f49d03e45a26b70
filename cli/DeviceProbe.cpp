/*
 * Turns what the scanner enumerates into device reports. A device is matched to a family by the
 * interface paths it has: a normal-mode path allows a version request, an update-mode path alone
 * does not. The look-ups by serial number share one filter over both modes, so a device still
 * matches after it changes mode. The session is held by reference and must outlive the probe.
 */
#include "cli/DeviceProbe.h"

#include "io/HIDDevice.h"
#include "io/KnownDevices.h"
#include "uimediator/DeviceListCache.h"
#include "uimediator/DeviceProtocol.h"

#include <memory>

namespace Cli {

namespace {

using DeviceType = CommandSession::DeviceType;

} // namespace

QString DeviceReport::accessName(Access access)
{
    switch (access) {
    case Access::Ok:
        return QStringLiteral("ok");
    case Access::NoAccess:
        return QStringLiteral("no-access");
    case Access::NoAnswer:
        return QStringLiteral("no-answer");
    }
    return QString();
}

DeviceProbe::DeviceProbe(CommandSession& session)
    : m_session(session)
{
}

QVector<DeviceReport> DeviceProbe::probeAll(bool readVersions)
{
    QVector<DeviceReport> reports;
    const IoDeviceInfoList devices = m_session.scanner().scan();
    for (const Io::IoDeviceInfo& device : devices) {
        for (const DeviceFamily& family : kDeviceFamilies) {
            // Either path is enough to match, and the break below stops at the first matching
            // family, so a device yields at most one report.
            if (!device.path(normalModeId(family)).isEmpty()
                || !device.path(updateModeId(family)).isEmpty()) {
                if (readVersions) {
                    reports << probe(device, static_cast<DeviceType>(family.id));
                } else {
                    // Nothing is opened on this path: access keeps its default Ok, which here does
                    // not mean that the device answered.
                    DeviceReport report;
                    report.type = static_cast<DeviceType>(family.id);
                    report.serialNumber = device.serialNumber();
                    // One of the two paths exists, so a missing normal path means update mode;
                    // with both present, normal mode wins.
                    report.updateMode = device.path(normalModeId(family)).isEmpty();
                    reports << report;
                }
                break;
            }
        }
    }
    return reports;
}

IoDeviceInfoList DeviceProbe::devicesBySerial(DeviceType type, const QString& serialNumber)
{
    const DeviceFamily* family = familyById(static_cast<int>(type));
    // An unknown type matches nothing: probeBySerial then returns no reports and countBySerial
    // returns 0.
    if (!family) {
        return IoDeviceInfoList();
    }
    return m_session.scanner()
        .scan()
        .filteredByIds({normalModeId(*family), updateModeId(*family)})
        .filteredBySerialNumber(serialNumber);
}

QVector<DeviceReport> DeviceProbe::probeBySerial(DeviceType type, const QString& serialNumber)
{
    QVector<DeviceReport> reports;
    for (const Io::IoDeviceInfo& device : devicesBySerial(type, serialNumber)) {
        reports << probe(device, type);
    }
    return reports;
}

int DeviceProbe::countBySerial(DeviceType type, const QString& serialNumber)
{
    return devicesBySerial(type, serialNumber).size();
}

DeviceReport DeviceProbe::probe(const Io::IoDeviceInfo& device, DeviceType type)
{
    DeviceReport report;
    report.type = type;
    report.serialNumber = device.serialNumber();
    const DeviceFamily* family = familyById(static_cast<int>(type));
    const IoDeviceId normal = family ? normalModeId(*family) : IoDeviceId();
    const QByteArray path = device.path(normal);
    if (path.isEmpty()) {
        // Access stays Ok and the firmware invalid, so readers must check updateMode before they
        // take an invalid version for a failure.
        report.updateMode = true; // no version to read in update mode
        return report;
    }
    // The protocol's look-ups keep their list here; the version request itself needs none.
    UIMediator::DeviceListCache cache;
    const UIMediator::DeviceProtocol protocol(m_session.context(), m_session.scannerHandle(),
                                              cache);
    report.firmware = protocol.readFirmwareVersion(normal, path);
    if (!report.firmware.isValid()) {
        // A failed read does not tell why, so the interface is opened once more: success means the
        // device was reachable but silent, failure means no access.
        Io::HIDDevice probe(m_session.context(), normal, path);
        report.access = probe.open() ? DeviceReport::Access::NoAnswer
                                     : DeviceReport::Access::NoAccess;
    }
    return report;
}

} // namespace Cli
