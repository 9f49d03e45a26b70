/*
 * Probes the plugged-in devices once, then turns each report into a row with the version available
 * for its type and whether an update is offered. The rows are complete before the output style
 * matters, so the JSON object and the table rest on the same decisions. While something else
 * drives the devices, the reason given to the constructor rules the whole run: the probe is told,
 * no row is offered an update, and both outputs name the reason. The list ends in success even
 * when it is empty or a device cannot be opened.
 */
#include "cli/ListCommand.h"

#include "cli/CommandSession.h"
#include "cli/DeviceProbe.h"
#include "cli/Output.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace Cli {

namespace {

using DeviceType = CommandSession::DeviceType;

const QString kVersionPattern = QStringLiteral("M.m");
constexpr quint8 kVersionBase = 10;

// Both outputs take the firmware version through here, so a script and a person read the same
// text.
QString versionText(const Version& version)
{
    return version.toString(kVersionPattern, kVersionBase);
}

// The probe's report joined with the mediator's view of it. An empty `available` becomes null in
// JSON and a dash in the table.
struct Row {
    DeviceReport report;
    QString available;
    bool offered = false;
};

} // namespace

ListCommand::ListCommand(CommandSession& session, Output& output, const QString& busyBecause)
    : m_session(session)
    , m_output(output)
    , m_busyBecause(busyBecause)
{
}

ExitCode ListCommand::run()
{
    UIMediator::UIFirmwareUpdateMediator& mediator = m_session.mediator();
    DeviceProbe probe(m_session);
    // The text is both the switch and what the user reads: an empty reason means that the devices
    // are free.
    const bool busy = !m_busyBecause.isEmpty();
    const QVector<DeviceReport> reports = probe.probeAll(!busy);

    QVector<Row> rows;
    for (const DeviceReport& report : reports) {
        Row row;
        row.report = report;
        row.available = mediator.getAvailableVersionString(report.type);
        // Updates go to exactly one device: the one of its type, where the window's own rule
        // decides, or the one that --serial names among several. Two devices with one serial
        // number cannot be told apart, so neither is offered.
        const int sameType =
            int(std::count_if(reports.begin(), reports.end(),
                              [&](const DeviceReport& r) { return r.type == report.type; }));
        // Counted within one type, so a receiver and a headset may share a number. Two headsets
        // with the numbers A and B count 1 each and can be told apart; two that both report an
        // empty number count 2, and neither is offered.
        const int sameSerial =
            int(std::count_if(reports.begin(), reports.end(), [&](const DeviceReport& r) {
                return r.type == report.type && r.serialNumber == report.serialNumber;
            }));
        // Tested first, so the mediator is not asked about a device that was not read.
        if (busy || report.access != DeviceReport::Access::Ok) {
            row.offered = false;
        } else if (sameType == 1) {
            // The type alone is enough here, because it can mean only this device.
            row.offered = mediator.canUpdate(report.type);
        } else {
            // With several devices of a type, the type no longer says which one is meant, so this
            // device's own mode and firmware are passed. The serial test stands first and skips
            // the call for duplicates.
            row.offered = sameSerial == 1
                && mediator.offersUpdateTo(report.type, report.updateMode, report.firmware);
        }
        rows << row;
    }

    if (m_output.isJson()) {
        QJsonArray devices;
        for (const Row& row : rows) {
            const DeviceReport& r = row.report;
            QJsonObject device;
            device.insert(QStringLiteral("kind"), CommandSession::kindName(r.type));
            device.insert(QStringLiteral("mode"),
                          r.updateMode ? QStringLiteral("update") : QStringLiteral("normal"));
            device.insert(QStringLiteral("serial"), r.serialNumber);
            // A null, not an empty string, tells a script that there is no valid version.
            device.insert(QStringLiteral("firmware"),
                          r.firmware.isValid() ? QJsonValue(versionText(r.firmware))
                                               : QJsonValue());
            // Busy overrides the probe's own result, as it does in the table.
            device.insert(QStringLiteral("access"),
                          busy ? QStringLiteral("busy") : DeviceReport::accessName(r.access));
            device.insert(QStringLiteral("available"),
                          row.available.isEmpty() ? QJsonValue() : QJsonValue(row.available));
            device.insert(QStringLiteral("updateOffered"), row.offered);
            devices.append(device);
        }
        QJsonObject list{{QStringLiteral("devices"), devices}};
        // The key exists only while busy, so a script can test for its presence.
        if (busy) {
            list.insert(QStringLiteral("busy"), m_busyBecause);
        }
        m_output.emitJson(list);
        return ExitCode::Success;
    }

    // JSON needs no such case, since it gives an empty array.
    if (rows.isEmpty()) {
        m_output.say(busy ? tr("No receiver or headset is plugged in (%1 drives the devices).")
                                .arg(m_busyBecause)
                          : tr("No receiver or headset is plugged in."));
        return ExitCode::Success;
    }
    QVector<QStringList> table{{tr("DEVICE"), tr("MODE"), tr("SERIAL NUMBER"), tr("FIRMWARE"),
                                tr("AVAILABLE"), tr("UPDATE")}};
    // Noted while the rows are built, so each explanation is printed once under the table, however
    // many devices need it.
    bool noAccess = false;
    bool noAnswer = false;
    for (const Row& row : rows) {
        const DeviceReport& r = row.report;
        QString firmware = QStringLiteral("-");
        // The first match wins, busy before any access trouble; the dash stays when no case
        // applies.
        if (busy) {
            firmware = tr("busy");
        } else if (r.access == DeviceReport::Access::NoAccess) {
            firmware = tr("no access");
            noAccess = true;
        } else if (r.access == DeviceReport::Access::NoAnswer) {
            firmware = tr("no answer");
            noAnswer = true;
        } else if (r.firmware.isValid()) {
            firmware = versionText(r.firmware);
        }
        table << QStringList{CommandSession::kindName(r.type),
                             r.updateMode ? tr("update") : tr("normal"),
                             r.serialNumber.isEmpty() ? QStringLiteral("-") : r.serialNumber,
                             firmware,
                             row.available.isEmpty() ? QStringLiteral("-") : row.available,
                             row.offered ? tr("offered") : QStringLiteral("-")};
    }
    m_output.say(Output::alignedTable(table));
    if (noAccess) {
        m_output.say(
            tr("No access: Pellora cannot open the device. On Linux, install the udev rule "
               "that comes with Pellora, then plug the device in again."));
    }
    if (noAnswer) {
        m_output.say(tr("No answer: the device does not answer. Plug it in again."));
    }
    if (busy) {
        m_output.say(tr("Busy: %1 drives the devices, so Pellora asks them nothing meanwhile "
                        "(their firmware is not read, no update is offered).")
                         .arg(m_busyBecause));
    }
    return ExitCode::Success;
}

} // namespace Cli
