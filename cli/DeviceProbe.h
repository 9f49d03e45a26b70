#pragma once

#include "base/Version.h"
#include "cli/CommandSession.h"
#include "io/IoDeviceInfo.h"
#include "io/IoDeviceInfoList.h"

#include <QString>
#include <QVector>

namespace Cli {

// What the commands tell about one plugged-in device: its kind and mode, its serial number, and
// its firmware version or why that cannot be read.
struct DeviceReport {
    enum class Access {
        Ok,
        NoAccess, // the interface cannot be opened: on Linux, usually the udev rule is missing
        NoAnswer, // it opens but does not answer the version request
    };

    CommandSession::DeviceType type = CommandSession::DeviceType::Unknown;
    bool updateMode = false;
    QString serialNumber;
    Access access = Access::Ok;
    Version firmware; // invalid in update mode and without an answer

    static QString accessName(Access access); // "ok", "no-access", "no-answer"
};

// Reads every known device that is plugged in, each on its own, with the report protocol the
// mediator uses. The mediator answers per device type and only for a single device of a type;
// a list names several of them too.
class DeviceProbe {
public:
    explicit DeviceProbe(CommandSession& session);

    // In enumeration order. Without `readVersions` no device is asked anything: the reports tell
    // only what enumeration tells (kind, mode, serial number).
    QVector<DeviceReport> probeAll(bool readVersions = true);
    // One enumerated device; its type must be known.
    DeviceReport probe(const Io::IoDeviceInfo& device, CommandSession::DeviceType type);
    // Every device of the type that carries the serial number, read as probe() reads one: one
    // report when the choice is clear, none or several when it is not.
    QVector<DeviceReport> probeBySerial(CommandSession::DeviceType type,
                                        const QString& serialNumber);
    // How many devices of the type carry the serial number now, in either mode (no report is
    // exchanged).
    int countBySerial(CommandSession::DeviceType type, const QString& serialNumber);

private:
    IoDeviceInfoList devicesBySerial(CommandSession::DeviceType type, const QString& serialNumber);

    CommandSession& m_session;
};

} // namespace Cli
