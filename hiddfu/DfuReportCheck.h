#pragma once

#include "hiddfu/DfuProtocol.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace HidDfu {

using Report = std::array<std::uint8_t, Protocol::kReportSize>;

// What the host knows of one transfer, against which every report of the device is checked: a
// device may only confirm what it has been sent, only in the order the protocol allows. Results
// are HidDfu.h result codes; a report that contradicts the host's own record is
// HID_DFU_ERR_PROTOCOL. Pure bookkeeping: no I/O, no clock.
class DfuReportCheck {
public:
    struct Info {
        std::uint8_t version = 0;
        std::uint32_t capacity = 0;
        std::uint16_t window = 0;
        std::size_t blockSize = 0; // payload bytes per Data report
    };
    // The answer to GetInfo: HID_DFU_ERR_UNSUPPORTED_DEVICE unless it describes a device this
    // host can talk to (protocol version 1 with 61-byte blocks or 2 with 63-byte blocks,
    // non-zero capacity and window).
    static int info(const Report& report, Info& out);

    // A transfer of `size` payload bytes whose CRC is `crc`, in Data reports of `blockSize`.
    DfuReportCheck(std::uint32_t size, std::uint32_t crc, std::size_t blockSize);

    // The answer to Start: Ready with exactly the size the host asked for.
    int ready(const Report& report) const;

    // Records that Data block `index` (0-based) has been sent.
    void sentBlock(std::size_t index);
    // Payload bytes the host has sent so far.
    std::uint32_t sentBytes() const { return m_sent; }

    // A report that arrives while blocks are being sent: Progress that confirms no more than has
    // been sent and never less than it confirmed before, or Error (HID_DFU_ERR_DEVICE_ERROR).
    // Any other answer is out of place before Verify (a Verified before the last block among
    // them). HID_DFU_OK for good progress.
    int dataPhase(const Report& report);
    std::uint32_t confirmed() const { return m_confirmed; }
    bool allConfirmed() const { return m_confirmed == m_size; }
    // How long the last Progress said the device may stay silent, in milliseconds: at least
    // kProgressIntervalMs.
    int busyMs() const { return m_busyMs; }

    // Records that Verify has been sent; it may only be sent once every byte is confirmed.
    void sentVerify() { m_verifySent = true; }
    // The answer to Verify: Verified with the host's CRC (else HID_DFU_ERR_VERIFY), an Error
    // (CrcMismatch is HID_DFU_ERR_VERIFY), or a late Progress that repeats the whole size
    // (HID_DFU_OK, keep waiting: `done` stays false).
    int verifyPhase(const Report& report, bool& done) const;

private:
    std::uint32_t m_size;
    std::uint32_t m_crc;
    std::size_t m_blockSize;
    int m_busyMs = Protocol::kProgressIntervalMs;
    std::uint32_t m_sent = 0;
    std::uint32_t m_confirmed = 0;
    bool m_verifySent = false;
};

} // namespace HidDfu
