#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace HidDfu {

// A firmware file: the payload followed by the 16-byte DFU 1.1 file suffix
// (bcdDevice, idProduct, idVendor, bcdDFU 0x0100, "UFD", bLength 16, CRC-32), all little-endian.
class DfuImage {
public:
    enum class Error {
        None,
        NoSuffix, // too short, wrong signature, bLength or bcdDFU
        BadCrc,
        Empty, // a valid suffix with no payload in front of it
    };

    static constexpr std::size_t kSuffixSize = 16;
    static constexpr std::uint16_t kAnyProduct = 0xFFFF;

    // Reflected polynomial 0xEDB88320, no final XOR: the file suffix's CRC, and the one the
    // device is given for the payload. Feed `crc` back in to continue over more data.
    static std::uint32_t crc32(const std::uint8_t* data, std::size_t size,
                               std::uint32_t crc = 0xFFFFFFFFu);

    // The file for `payload`: the payload with its suffix appended.
    static std::vector<std::uint8_t> build(const std::vector<std::uint8_t>& payload,
                                           std::uint16_t bcdDevice, std::uint16_t idProduct,
                                           std::uint16_t idVendor);

    // Splits a whole file into payload and suffix fields; error() tells whether it is usable.
    static DfuImage parse(std::vector<std::uint8_t> file);

    DfuImage() = default;

    Error error() const { return m_error; }
    bool isValid() const { return m_error == Error::None; }
    const std::vector<std::uint8_t>& payload() const { return m_payload; }
    std::uint16_t bcdDevice() const { return m_bcdDevice; }
    std::uint16_t idProduct() const { return m_idProduct; }
    std::uint16_t idVendor() const { return m_idVendor; }

private:
    Error m_error = Error::NoSuffix;
    std::vector<std::uint8_t> m_payload;
    std::uint16_t m_bcdDevice = 0;
    std::uint16_t m_idProduct = 0;
    std::uint16_t m_idVendor = 0;
};

} // namespace HidDfu
