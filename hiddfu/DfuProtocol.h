#pragma once

// The update-mode protocol over 64-byte HID reports, shared by the host library and the simulated
// devices. docs/dfu-protocol.md is the description a device implementation follows.

#include <cstddef>
#include <cstdint>

namespace HidDfu::Protocol {

constexpr std::size_t kReportSize = 64; // both directions, no report IDs

// The protocol versions this host speaks; a device names its own in Info. They differ only in
// the Data report: version 1 carries a 16-bit sequence number and 61 payload bytes after the
// command byte, version 2 the sequence number's low 7 bits in the command byte itself and 63.
constexpr std::uint8_t kVersion1 = 1;
constexpr std::uint8_t kVersion2 = 2;
constexpr std::uint8_t kVersion = kVersion2; // what a device should implement

// Host to device: byte 0 of an output report.
enum Command : std::uint8_t {
    CmdGetInfo = 0x01,
    CmdStart = 0x02, // u32 payload size, u32 payload CRC, u16 bcdDevice
    CmdData = 0x03,  // version 1: u16 block sequence, kBlockSize1 payload bytes
    CmdVerify = 0x04,
    CmdReset = 0x05,
    CmdAbort = 0x06,
    // Version 2: 0x80 | the block's sequence number modulo 128, then kBlockSize2 payload bytes.
    CmdDataCompact = 0x80,
};
constexpr std::uint8_t kCompactSequenceMask = 0x7F;

// Device to host: byte 0 of an input report.
enum Answer : std::uint8_t {
    AnsInfo = 0x81,     // u8 protocol version, u32 capacity, u16 window in blocks, u8 block size
    AnsReady = 0x82,    // u32 payload size accepted
    AnsProgress = 0x83, // u32 bytes written to memory, contiguous from offset 0, u16 busy time
    AnsVerified = 0x84, // u32 CRC the device computed over what it wrote
    AnsResetAck = 0x85,
    AnsError = 0x8F, // u8 error, u8 command it answers, u32 detail
};

enum DeviceError : std::uint8_t {
    ErrUnknownCommand = 0x01,
    ErrBadState = 0x02,
    ErrBadSequence = 0x03,
    ErrOverrun = 0x04,
    ErrTooLarge = 0x05,
    ErrEmpty = 0x06,
    ErrWriteFailed = 0x07,
    ErrCrcMismatch = 0x08,
    ErrResetFailed = 0x09,
};

constexpr std::size_t kDataOffset = 3;                         // version 1: command, sequence
constexpr std::size_t kBlockSize1 = kReportSize - kDataOffset; // payload bytes per Data report
constexpr std::size_t kCompactDataOffset = 1;                  // version 2: the command byte
constexpr std::size_t kBlockSize2 = kReportSize - kCompactDataOffset;

// The payload bytes of one Data report in a protocol version; 0 for a version this host does not
// speak.
constexpr std::size_t blockSize(std::uint8_t version)
{
    return version == kVersion1 ? kBlockSize1 : version == kVersion2 ? kBlockSize2 : 0;
}

// Byte offsets of the fields inside the reports.
constexpr std::size_t kStartSize = 1;
constexpr std::size_t kStartCrc = 5;
constexpr std::size_t kStartBcdDevice = 9;
constexpr std::size_t kDataSequence = 1;
constexpr std::size_t kInfoVersion = 1;
constexpr std::size_t kInfoCapacity = 2;
constexpr std::size_t kInfoWindow = 6;
constexpr std::size_t kInfoBlockSize = 8;
constexpr std::size_t kValue = 1; // the u32 of Ready, Progress and Verified
// Progress: the longest the device may now stay silent, in milliseconds, because its memory is
// busy (an erase, a slow page); 0 is the usual kProgressIntervalMs.
constexpr std::size_t kProgressBusy = 5;
constexpr std::size_t kErrorCode = 1;
constexpr std::size_t kErrorCommand = 2;
constexpr std::size_t kErrorDetail = 3;

// Time the device is given, in milliseconds, before the host gives up on it.
constexpr int kInfoTimeoutMs = 1000;
constexpr int kReadyTimeoutMs = 15000; // covers erasing the whole memory
constexpr int kVerifyTimeoutMs = 5000;
constexpr int kResetTimeoutMs = 1000;
// A device reports progress at least this often while it holds unwritten blocks, unless its last
// Progress said it would be busy for longer.
constexpr int kProgressIntervalMs = 500;
// While it cannot send, the host waits for the next report this much longer than the device said
// it might be silent (the link, the device's and the host's own scheduling)...
constexpr int kSilenceMarginMs = 1500;
// ...and gives up when no byte more has been written for this long, however busy the device says
// it is: a device that only ever says so is not writing.
constexpr int kStallLimitMs = 30000;

inline void putU16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t getU16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t getU32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16)
        | (std::uint32_t(at[3]) << 24);
}

} // namespace HidDfu::Protocol
