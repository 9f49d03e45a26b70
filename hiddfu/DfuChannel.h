#pragma once

#include "hiddfu/DfuProtocol.h"

#include <array>
#include <atomic>
#include <cstdint>

struct hid_device_;
typedef struct hid_device_ hid_device;

namespace HidDfu {

using Report = std::array<std::uint8_t, Protocol::kReportSize>;

// Reports to and from one open update-mode interface. Results are HidDfu.h result codes.
class DfuChannel {
public:
    explicit DfuChannel(hid_device* device);

    int send(const Report& report);
    // 1: a report arrived (zero-filled beyond what the device sent), 0: none within timeoutMs,
    // or a failure code.
    int receive(Report& report, int timeoutMs);
    // Drops input reports that are already queued, such as answers left from an earlier session.
    int flush();
    // Waits for an answer of type `answer`, skipping others; an error report ends the wait with
    // HID_DFU_ERR_DEVICE_ERROR and is left in `report`. `stop` (optional) cancels the wait.
    int await(std::uint8_t answer, int timeoutMs, Report& report,
              const std::atomic<bool>* stop = nullptr);

private:
    hid_device* m_device;
};

} // namespace HidDfu
