#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Common {

// One message of the instance channel: a 32-bit value in little-endian byte order. The reader
// takes bytes in as they arrive, in pieces of any size, and keeps no more than one message: bytes
// past the first four are ignored, as the channel reads one message per connection.
class InstanceMessageReader {
public:
    static constexpr int kMessageSize = 4;

    static QByteArray encode(quint32 value);

    // Takes in the next bytes; true once a whole message is there.
    bool append(const QByteArray& bytes);
    bool isComplete() const { return m_bytes.size() == kMessageSize; }
    // The message, once complete; 0 before.
    quint32 value() const;
    // How many more bytes the message needs.
    int missing() const { return kMessageSize - int(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace Common
