// The instance channel's reader. The input is what one client sends, cut into pieces at the
// points its bytes say: the reader ends with exactly the first four bytes, however they came,
// and keeps nothing more.

#include "FuzzCheck.h"

#include "common/InstanceMessageReader.h"

#include <QByteArray>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstring>

using Common::InstanceMessageReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InstanceMessageReader reader;
    std::size_t at = 0;
    std::size_t taken = 0;
    while (at < size) {
        // Each piece: a length byte, then that many bytes (or what is left).
        const std::size_t length = std::min<std::size_t>(data[at] % 9, size - at - 1);
        const QByteArray piece(reinterpret_cast<const char*>(data + at + 1), int(length));
        const bool complete = reader.append(piece);
        taken += length;
        FUZZ_CHECK(complete == (taken >= std::size_t(InstanceMessageReader::kMessageSize)));
        FUZZ_CHECK(reader.missing() >= 0);
        at += 1 + length;
    }
    if (reader.isComplete()) {
        // The first four bytes the client sent, in order.
        std::uint8_t first[4];
        std::size_t got = 0;
        for (std::size_t i = 0; i < size && got < 4;) {
            const std::size_t length = std::min<std::size_t>(data[i] % 9, size - i - 1);
            for (std::size_t k = 0; k < length && got < 4; ++k)
                first[got++] = data[i + 1 + k];
            i += 1 + length;
        }
        FUZZ_CHECK(reader.value() == qFromLittleEndian<quint32>(first));
        FUZZ_CHECK(InstanceMessageReader::encode(reader.value())
                   == QByteArray(reinterpret_cast<const char*>(first), 4));
    } else {
        FUZZ_CHECK(reader.value() == 0);
    }
    return 0;
}
