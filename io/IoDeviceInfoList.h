#pragma once

#include "io/IoDeviceId.h"
#include "io/IoDeviceInfo.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <functional>

// An ordered list of enumerated devices. The filters return new lists in source order.
class IoDeviceInfoList : public QVector<Io::IoDeviceInfo> {
public:
    using Predicate = std::function<bool(const Io::IoDeviceInfo&)>;

    using QVector<Io::IoDeviceInfo>::QVector;
    IoDeviceInfoList() = default;
    IoDeviceInfoList(const QVector<Io::IoDeviceInfo>& other)
        : QVector<Io::IoDeviceInfo>(other)
    {
    }

    // Empty when the predicate holds no callable.
    IoDeviceInfoList filtered(const Predicate& predicate) const;
    // Devices that have an interface with any of `ids`; empty for an empty list of identities.
    IoDeviceInfoList filteredByIds(const QList<IoDeviceId>& ids) const;
    IoDeviceInfoList filteredBySerialNumber(const QString& serialNumber) const;
};

Q_DECLARE_METATYPE(IoDeviceInfoList)
