#include "io/IoDeviceId.h"

#include <QHash>

QString IoDeviceId::toString() const
{
    if (!isValid()) {
        return QStringLiteral("null");
    }
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(m_vendorId, 16), QString::number(m_productId, 16),
             QString::number(m_usagePage, 16), QString::number(m_usage, 16));
}

uint qHash(const IoDeviceId& id, uint seed)
{
    return qHash(id.toString(), seed);
}
