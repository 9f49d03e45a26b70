#pragma once

#include "io/IoDeviceId.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QString>

namespace Io {

// One physical device found by enumeration, with the system path of each of its HID interfaces.
// Every identity it holds has the device's vendor and product ID, and every path is non-empty.
class IoDeviceInfo {
public:
    IoDeviceInfo() = default;
    IoDeviceInfo(quint16 vendorId, quint16 productId, const QString& serialNumber);

    // Refuses an identity of another device, an empty path and a second path for one identity.
    bool addInterface(const IoDeviceId& id, const QByteArray& path);
    // A device without IDs matches nothing. A null and an empty serial number are equal.
    bool matches(quint16 vendorId, quint16 productId, const QString& serialNumber) const;
    // Empty when the device has no such interface.
    QByteArray path(const IoDeviceId& id) const;

    const QHash<IoDeviceId, QByteArray>& paths() const { return m_paths; }
    QString serialNumber() const { return m_serialNumber; }
    quint16 vendorId() const { return m_vendorId; }
    quint16 productId() const { return m_productId; }

private:
    QHash<IoDeviceId, QByteArray> m_paths;
    QString m_serialNumber;
    quint16 m_vendorId = 0;
    quint16 m_productId = 0;
};

} // namespace Io

Q_DECLARE_METATYPE(Io::IoDeviceInfo)
