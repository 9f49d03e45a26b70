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
    // From the four numbers, without building the text: device lists look paths up on every poll.
    return qHash((quint64(id.vendorId()) << 48) | (quint64(id.productId()) << 32)
                     | (quint64(id.usagePage()) << 16) | id.usage(),
                 seed);
}
