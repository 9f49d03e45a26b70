// The transfer library's checks of device reports. The input is a transfer as the device side
// sees it: a size, then a script of steps, each either "the host sends the next block" or one
// 64-byte device report. Whatever the device says, the host never counts a byte as written that
// it has not sent, never lets the confirmed count go back, and never accepts the end of a
// transfer that is not complete.

#include "FuzzCheck.h"

#include "hiddfu/DfuProtocol.h"
#include "hiddfu/DfuReportCheck.h"
#include "hiddfu/HidDfu.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace HidDfu;

namespace {

Report nextReport(const std::uint8_t*& data, std::size_t& size)
{
    Report report{};
    const std::size_t n = std::min(size, report.size());
    std::memcpy(report.data(), data, n);
    data += n;
    size -= n;
    return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    DfuReportCheck::Info info;
    Report first{};
    std::memcpy(first.data(), data, std::min<std::size_t>(size, 9));
    first[0] = Protocol::AnsInfo;
    if (DfuReportCheck::info(first, info) == HID_DFU_OK) {
        FUZZ_CHECK(info.capacity > 0 && info.window > 0);
        FUZZ_CHECK(info.blockSize != 0 && info.blockSize == Protocol::blockSize(info.version));
    }

    // At most a few hundred blocks: enough for every path, small enough to stay fast.
    const std::uint32_t payloadSize = 1 + (Protocol::getU16(data) % 20000);
    const std::uint32_t crc = Protocol::getU32(data + 2);
    data += 6;
    size -= 6;
    // Either version's blocks, as the first byte says.
    const std::size_t blockSize = (data[0] & 1) ? Protocol::kBlockSize2 : Protocol::kBlockSize1;
    const std::size_t blocks = (payloadSize + blockSize - 1) / blockSize;

    DfuReportCheck check(payloadSize, crc, blockSize);
    check.ready(nextReport(data, size));
    std::size_t sent = 0;
    std::uint32_t lastConfirmed = 0;
    bool verifying = false;
    while (size > 0) {
        const std::uint8_t step = *data++;
        --size;
        if (!verifying && (step & 1) && sent < blocks) {
            check.sentBlock(sent++);
            FUZZ_CHECK(check.sentBytes() <= payloadSize);
            continue;
        }
        const Report report = nextReport(data, size);
        if (!verifying) {
            const int code = check.dataPhase(report);
            FUZZ_CHECK(check.confirmed() <= check.sentBytes());
            FUZZ_CHECK(check.confirmed() >= lastConfirmed);
            lastConfirmed = check.confirmed();
            if (code != HID_DFU_OK) {
                FUZZ_CHECK(code == HID_DFU_ERR_PROTOCOL || code == HID_DFU_ERR_DEVICE_ERROR);
                return 0;
            }
            // However long a device says it is busy, the host's wait has its bounds.
            FUZZ_CHECK(check.busyMs() >= Protocol::kProgressIntervalMs && check.busyMs() <= 0xFFFF);
            if (check.allConfirmed()) {
                FUZZ_CHECK(sent == blocks);
                check.sentVerify();
                verifying = true;
            }
            continue;
        }
        bool done = false;
        const int code = check.verifyPhase(report, done);
        if (code == HID_DFU_OK && done) {
            FUZZ_CHECK(report[0] == Protocol::AnsVerified);
            FUZZ_CHECK(Protocol::getU32(&report[Protocol::kValue]) == crc);
            FUZZ_CHECK(sent == blocks && check.allConfirmed());
            return 0;
        }
        if (code != HID_DFU_OK)
            return 0;
    }
    return 0;
}
