/*
 * Gives an interface identity its text form and builds the hash on that text, so equal identities
 * hash alike under one seed.
 */
#include "io/IoDeviceId.h"

#include <QHash>

QString IoDeviceId::toString() const
{
    if (!isValid()) {
        return QStringLiteral("null");
    }
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(vendorId_, 16), QString::number(productId_, 16),
             QString::number(usagePage_, 16), QString::number(usage_, 16));
}

uint qHash(const IoDeviceId& id, uint seed)
{
    return qHash(id.toString(), seed);
}
