/*
 * Turns a number into four bytes and gathers such bytes back into a number.
 */
#include "common/InstanceMessageReader.h"

#include <QtEndian>

namespace Common {

QByteArray InstanceMessageReader::encode(quint32 value)
{
    QByteArray bytes(kMessageSize, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

bool InstanceMessageReader::append(const QByteArray& bytes)
{
    // With three bytes held, missing() is 1: one more byte is taken.
    m_bytes.append(bytes.left(missing()));
    return isComplete();
}

quint32 InstanceMessageReader::value() const
{
    return isComplete() ? qFromLittleEndian<quint32>(m_bytes.constData()) : 0;
}

} // namespace Common
