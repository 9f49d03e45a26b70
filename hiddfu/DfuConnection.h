#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct hid_device_;
typedef struct hid_device_ hid_device;

namespace HidDfu {

// The one connection behind the C calls of HidDfu.h, which forward to it and share its results.
class DfuConnection {
public:
    // Lives until the process ends: it is never destroyed, so that a call made while other static
    // objects are being torn down (hidapi's replacement in tests, for one) still finds it.
    static DfuConnection& instance();

    // With `serialNumber` (UTF-8) only the one interface of the device with that serial number.
    int connect(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usage,
                std::uint16_t usagePage, std::uint16_t* connected,
                const char* serialNumber = nullptr);
    int upgrade(const char* path);
    int progress() const;
    int result() const;
    int resetDevice();
    int disconnect();

    DfuConnection(const DfuConnection&) = delete;
    DfuConnection& operator=(const DfuConnection&) = delete;

private:
    DfuConnection() = default;
    ~DfuConnection() = default;

    int open(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usage,
             std::uint16_t usagePage, const char* serialNumber);
    int queryInfo();
    int loadImage(const char* path, std::vector<std::uint8_t>& payload, std::uint16_t& bcdDevice);
    void stopTransfer(); // with m_mutex held
    void run(std::vector<std::uint8_t> payload, std::uint16_t bcdDevice);
    int transfer(const std::vector<std::uint8_t>& payload, std::uint16_t bcdDevice);
    void close();

    std::mutex m_mutex; // serialises the calls; the transfer thread never takes it
    hid_device* m_device = nullptr;
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    std::uint32_t m_capacity = 0;
    std::uint16_t m_window = 0;
    std::uint8_t m_version = 0;
    std::size_t m_blockSize = 0;
    std::thread m_thread;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_progress{0};
    std::atomic<int> m_result{0};
};

} // namespace HidDfu
