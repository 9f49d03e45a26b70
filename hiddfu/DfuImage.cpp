/*
 * Builds and reads firmware files made of a payload followed by a fixed-size suffix with the
 * device's IDs, a signature and a CRC. build() and parse() share the field offsets, so a change to
 * the layout reaches both. The CRC covers the whole file but its own last four bytes, which means
 * the suffix fields are protected as well as the payload.
 */
#include "hiddfu/DfuImage.h"

#include "hiddfu/DfuProtocol.h"

#include <array>
#include <utility>

namespace HidDfu {

namespace {

constexpr std::uint16_t kBcdDfu = 0x0100;
constexpr std::uint8_t kSignature[3] = {'U', 'F', 'D'};

// Suffix field offsets from the start of the suffix.
constexpr std::size_t kBcdDevice = 0;
constexpr std::size_t kIdProduct = 2;
constexpr std::size_t kIdVendor = 4;
constexpr std::size_t kBcdDfuAt = 6;
constexpr std::size_t kSignatureAt = 8;
constexpr std::size_t kLength = 11;
constexpr std::size_t kCrc = 12;

// Each entry is the effect of eight single-bit steps on one byte value, so crc32() can take a byte
// at a time.
std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

} // namespace

// There is no final inversion, so passing a result back in as `crc` continues the sum over the
// next piece.
std::uint32_t DfuImage::crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc)
{
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

std::vector<std::uint8_t> DfuImage::build(const std::vector<std::uint8_t>& payload,
                                          std::uint16_t bcdDevice, std::uint16_t idProduct,
                                          std::uint16_t idVendor)
{
    std::vector<std::uint8_t> file(payload);
    const std::size_t at = file.size();
    file.resize(at + kSuffixSize);
    std::uint8_t* suffix = file.data() + at;
    Protocol::putU16(suffix + kBcdDevice, bcdDevice);
    Protocol::putU16(suffix + kIdProduct, idProduct);
    Protocol::putU16(suffix + kIdVendor, idVendor);
    Protocol::putU16(suffix + kBcdDfuAt, kBcdDfu);
    for (std::size_t i = 0; i < sizeof kSignature; ++i)
        suffix[kSignatureAt + i] = kSignature[i];
    suffix[kLength] = static_cast<std::uint8_t>(kSuffixSize);
    // Comes last, since it sums the fields above: 100 payload bytes give a file of 116, and the
    // CRC covers 112.
    Protocol::putU32(suffix + kCrc, crc32(file.data(), file.size() - 4));
    return file;
}

DfuImage DfuImage::parse(std::vector<std::uint8_t> file)
{
    DfuImage image;
    // Without this check the subtraction below would wrap. This return and the next two leave the
    // error a new DfuImage starts with.
    if (file.size() < kSuffixSize)
        return image;
    const std::size_t payloadSize = file.size() - kSuffixSize;
    const std::uint8_t* suffix = file.data() + payloadSize;
    for (std::size_t i = 0; i < sizeof kSignature; ++i) {
        if (suffix[kSignatureAt + i] != kSignature[i])
            return image;
    }
    if (suffix[kLength] != kSuffixSize || Protocol::getU16(suffix + kBcdDfuAt) != kBcdDfu)
        return image;
    if (Protocol::getU32(suffix + kCrc) != crc32(file.data(), file.size() - 4)) {
        image.m_error = Error::BadCrc;
        return image;
    }
    // Filled in before the check for an empty payload, so that loadImage() can compare the IDs of
    // such a file too.
    image.m_bcdDevice = Protocol::getU16(suffix + kBcdDevice);
    image.m_idProduct = Protocol::getU16(suffix + kIdProduct);
    image.m_idVendor = Protocol::getU16(suffix + kIdVendor);
    if (payloadSize == 0) {
        image.m_error = Error::Empty;
        return image;
    }
    // Cutting off the suffix and moving the buffer avoids a second copy of the payload.
    file.resize(payloadSize);
    image.m_payload = std::move(file);
    image.m_error = Error::None;
    return image;
}

} // namespace HidDfu
