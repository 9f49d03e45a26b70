#include "hiddfu/DfuReportCheck.h"

#include "hiddfu/HidDfu.h"

#include <algorithm>

namespace HidDfu {

using namespace Protocol;

int DfuReportCheck::info(const Report& report, Info& out)
{
    if (report[0] != AnsInfo)
        return HID_DFU_ERR_PROTOCOL;
    const std::uint8_t version = report[kInfoVersion];
    const std::uint32_t capacity = getU32(&report[kInfoCapacity]);
    const std::uint16_t window = getU16(&report[kInfoWindow]);
    const std::size_t block = blockSize(version);
    if (block == 0 || capacity == 0 || window == 0 || report[kInfoBlockSize] != block)
        return HID_DFU_ERR_UNSUPPORTED_DEVICE;
    out.version = version;
    out.capacity = capacity;
    out.window = window;
    out.blockSize = block;
    return HID_DFU_OK;
}

DfuReportCheck::DfuReportCheck(std::uint32_t size, std::uint32_t crc, std::size_t blockSize)
    : m_size(size)
    , m_crc(crc)
    , m_blockSize(blockSize)
{
}

int DfuReportCheck::ready(const Report& report) const
{
    if (report[0] != AnsReady || getU32(&report[kValue]) != m_size)
        return HID_DFU_ERR_PROTOCOL;
    return HID_DFU_OK;
}

void DfuReportCheck::sentBlock(std::size_t index)
{
    const std::uint64_t end = (std::uint64_t(index) + 1) * m_blockSize;
    m_sent = std::max(m_sent, std::uint32_t(std::min<std::uint64_t>(end, m_size)));
}

int DfuReportCheck::dataPhase(const Report& report)
{
    switch (report[0]) {
    case AnsError:
        return HID_DFU_ERR_DEVICE_ERROR;
    case AnsProgress: {
        const std::uint32_t written = getU32(&report[kValue]);
        // Written bytes are contiguous from offset 0 and only grow; nothing unsent is written.
        if (written > m_sent || written < m_confirmed)
            return HID_DFU_ERR_PROTOCOL;
        m_confirmed = written;
        m_busyMs = std::max<int>(kProgressIntervalMs, getU16(&report[kProgressBusy]));
        return HID_DFU_OK;
    }
    default:
        // Ready, Info and ResetAck answer nothing the host has asked for now, and Verified
        // answers a Verify not yet sent: the device is not following the transfer.
        return HID_DFU_ERR_PROTOCOL;
    }
}

int DfuReportCheck::verifyPhase(const Report& report, bool& done) const
{
    done = false;
    if (!m_verifySent || m_confirmed != m_size)
        return HID_DFU_ERR_PROTOCOL;
    switch (report[0]) {
    case AnsVerified:
        done = true;
        return getU32(&report[kValue]) == m_crc ? HID_DFU_OK : HID_DFU_ERR_VERIFY;
    case AnsError:
        done = true;
        return report[kErrorCode] == ErrCrcMismatch ? HID_DFU_ERR_VERIFY : HID_DFU_ERR_DEVICE_ERROR;
    case AnsProgress:
        // A periodic Progress sent before the device saw Verify: it can only repeat the size.
        return getU32(&report[kValue]) == m_size ? HID_DFU_OK : HID_DFU_ERR_PROTOCOL;
    default:
        done = true;
        return HID_DFU_ERR_PROTOCOL;
    }
}

} // namespace HidDfu
