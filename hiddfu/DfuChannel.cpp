/*
 * Moves fixed-size reports to and from one HID interface through hidapi and turns its return
 * values into result codes. flush() and await() are both loops over receive(): one polls without
 * waiting until the queue is empty, the other reads in short slices until a deadline. The handle
 * is borrowed: it is neither opened nor closed here.
 */
#include "hiddfu/DfuChannel.h"

#include "hiddfu/HidDfu.h"

#include <hidapi/hidapi.h>

#include <chrono>

namespace HidDfu {

namespace {

constexpr int kWaitSliceMs = 10;  // how soon a waiting call notices a stop request
constexpr int kFlushLimit = 1024; // the host queue holds far fewer; bounds a chattering device

} // namespace

DfuChannel::DfuChannel(hid_device* device)
    : m_device(device)
{
}

int DfuChannel::send(const Report& report)
{
    // No report IDs on this interface: hidapi wants a leading 0 in their place.
    unsigned char buffer[Protocol::kReportSize + 1] = {0};
    for (std::size_t i = 0; i < report.size(); ++i)
        buffer[i + 1] = report[i];
    // The count includes the leading 0, so a shorter write is a failure too.
    const int written = hid_write(m_device, buffer, sizeof buffer);
    return written == int(sizeof buffer) ? HID_DFU_OK : HID_DFU_ERR_IO;
}

int DfuChannel::receive(Report& report, int timeoutMs)
{
    report.fill(0);
    const int n = hid_read_timeout(m_device, report.data(), report.size(), timeoutMs);
    if (n < 0)
        return HID_DFU_ERR_IO;
    return n > 0 ? 1 : 0;
}

int DfuChannel::flush()
{
    Report report;
    for (int i = 0; i < kFlushLimit; ++i) {
        const int got = receive(report, 0);
        // 0 means the queue is empty, which is success here.
        if (got != 1)
            return got == 0 ? HID_DFU_OK : got;
    }
    return HID_DFU_ERR_PROTOCOL;
}

int DfuChannel::await(std::uint8_t answer, int timeoutMs, Report& report,
                      const std::atomic<bool>* stop)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (stop && stop->load())
            return HID_DFU_ERR_CANCELED;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return HID_DFU_ERR_TIMEOUT;
        // With 250 ms left this waits 10 ms, with 4 ms left it waits 4, so the deadline is not
        // overrun by a slice.
        const int got = receive(report, left < kWaitSliceMs ? int(left) : kWaitSliceMs);
        if (got < 0)
            return got;
        if (got == 1 && report[0] == answer)
            return HID_DFU_OK;
        if (got == 1 && report[0] == Protocol::AnsError)
            return HID_DFU_ERR_DEVICE_ERROR;
    }
}

} // namespace HidDfu
