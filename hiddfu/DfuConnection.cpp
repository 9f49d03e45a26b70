/*
 * Holds the single connection to a device in update mode and sends it firmware. connect() opens
 * the interface and asks for the limits that later calls rely on: capacity, window, version and
 * block size. upgrade() checks the file on the caller's thread, then hands the payload to a thread
 * that runs transfer(), while progress() and result() read atomics without the mutex. The public
 * calls that use the device hold the mutex, and whichever needs the handle to itself stops and
 * joins the thread first.
 */
#include "hiddfu/DfuConnection.h"

#include "hiddfu/DfuChannel.h"
#include "hiddfu/DfuImage.h"
#include "hiddfu/DfuProtocol.h"
#include "hiddfu/DfuReportCheck.h"
#include "hiddfu/HidDfu.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace HidDfu {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kIdleWaitMs = 10; // a full window waits this long per read for the device

// NoSuffix leaves the switch and shares the last return, so a value not listed would also be
// reported as a missing suffix.
int imageError(DfuImage::Error error)
{
    switch (error) {
    case DfuImage::Error::None:
        return HID_DFU_OK;
    case DfuImage::Error::BadCrc:
        return HID_DFU_ERR_FILE_CRC;
    case DfuImage::Error::Empty:
        return HID_DFU_ERR_FILE_EMPTY;
    case DfuImage::Error::NoSuffix:
        break;
    }
    return HID_DFU_ERR_FILE_NO_SUFFIX;
}

// Writes one code point in one to four bytes; U+00E9 becomes C3 A9. Surrogates and values past
// U+10FFFF must be ruled out beforehand, as toUtf8() does.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// hidapi's serial numbers are wide strings: UTF-32 here, UTF-16 on Windows. A character that is
// not one (a lone surrogate, a value past U+10FFFF) gives a string that no UTF-8 text equals.
std::string toUtf8(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text) {
        char32_t c = char32_t(*text);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // Reading text[1] stays inside the string, since at worst it is the terminator.
            if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[1]) - 0xDC00);
                ++text;
            }
        }
        // The byte FF never occurs in UTF-8, so the comparison in open() fails. An unpaired
        // surrogate from the branch above ends up here as well.
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            return std::string(1, '\xFF');
        appendUtf8(out, c);
    }
    return out;
}

} // namespace

DfuConnection& DfuConnection::instance()
{
    static DfuConnection* const connection = new DfuConnection;
    return *connection;
}

// Opens the interface and queries it as one step: if either part fails, close() drops the handle
// and the limits, and a new attempt starts from nothing. `*connected` is 1 only on success.
int DfuConnection::connect(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usage,
                           std::uint16_t usagePage, std::uint16_t* connected,
                           const char* serialNumber)
{
    if (!connected)
        return HID_DFU_ERR_INVALID_ARGUMENT;
    *connected = 0;
    if (vendorId == 0 || productId == 0)
        return HID_DFU_ERR_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connected)
        return HID_DFU_ERR_ALREADY_CONNECTED;
    int code = open(vendorId, productId, usage, usagePage, serialNumber);
    if (code == HID_DFU_OK)
        code = queryInfo();
    if (code != HID_DFU_OK) {
        close();
        return code;
    }
    m_vendorId = vendorId;
    m_productId = productId;
    m_progress = 0;
    m_result = HID_DFU_OK;
    // Set last, because progress() and result() test it without the mutex and must then find the
    // fresh values.
    m_connected = true;
    *connected = 1;
    return HID_DFU_OK;
}

int DfuConnection::open(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usage,
                        std::uint16_t usagePage, const char* serialNumber)
{
    hid_device_info* const list = hid_enumerate(vendorId, productId);
    const hid_device_info* found = nullptr;
    int matches = 0;
    for (hid_device_info* info = list; info; info = info->next) {
        if (info->usage_page != usagePage || info->usage != usage || !info->path || !*info->path)
            continue;
        if (!serialNumber) {
            found = info; // without a serial number: the first one, as the library always did
            matches = 1;
            break;
        }
        // The first match is kept but the search goes on, so that a second interface with the same
        // serial number is reported as ambiguous instead of being picked by enumeration order.
        if (toUtf8(info->serial_number) == serialNumber && ++matches == 1)
            found = info;
    }
    int code = HID_DFU_ERR_DEVICE_NOT_FOUND;
    if (matches > 1) {
        code = HID_DFU_ERR_AMBIGUOUS_DEVICE;
    } else if (found) {
        // `found` points into the list, so the path has to be used before the list is freed.
        m_device = hid_open_path(found->path);
        code = m_device ? HID_DFU_OK : HID_DFU_ERR_OPEN_FAILED;
    }
    hid_free_enumeration(list);
    return code;
}

int DfuConnection::queryInfo()
{
    DfuChannel channel(m_device);
    // An answer still queued from an earlier session could otherwise be taken for the reply to
    // this request.
    int code = channel.flush();
    Report report{};
    report[0] = Protocol::CmdGetInfo;
    if (code == HID_DFU_OK)
        code = channel.send(report);
    if (code == HID_DFU_OK)
        code = channel.await(Protocol::AnsInfo, Protocol::kInfoTimeoutMs, report);
    if (code != HID_DFU_OK)
        return code;
    DfuReportCheck::Info info;
    code = DfuReportCheck::info(report, info);
    // Copied whatever the check said: on a failure code connect() calls close(), which zeroes
    // these again.
    m_capacity = info.capacity;
    m_window = info.window;
    m_version = info.version;
    m_blockSize = info.blockSize;
    return code;
}

// Returns as soon as the thread is started. Errors in the file come back from this call and leave
// the previous progress and result as they were; errors in the transfer show up later in result().
int DfuConnection::upgrade(const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connected)
        return HID_DFU_ERR_NOT_CONNECTED;
    if (m_running)
        return HID_DFU_ERR_BUSY;
    if (!path)
        return HID_DFU_ERR_INVALID_ARGUMENT;
    // A finished thread stays joinable, and assigning to a joinable std::thread ends the process.
    // m_running is already false here, so the wait is short.
    if (m_thread.joinable())
        m_thread.join();

    std::vector<std::uint8_t> payload;
    std::uint16_t bcdDevice = 0;
    const int code = loadImage(path, payload, bcdDevice);
    if (code != HID_DFU_OK)
        return code;

    // All four are set before the thread exists. Set afterwards, they could overwrite what a
    // quickly failing transfer had stored, and m_running would stay true with nothing running.
    m_progress = 0;
    m_result = HID_DFU_OK;
    m_stop = false;
    m_running = true;
    try {
        m_thread = std::thread(&DfuConnection::run, this, std::move(payload), bcdDevice);
    } catch (const std::system_error&) {
        m_running = false;
        return HID_DFU_ERR_NO_RESOURCES;
    }
    return HID_DFU_OK;
}

int DfuConnection::loadImage(const char* path, std::vector<std::uint8_t>& payload,
                             std::uint16_t& bcdDevice)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::u8path(path);
    // Opening a pipe could block while the mutex is held, so anything but a regular file is turned
    // away first.
    if (!*path || !fs::is_regular_file(fs::status(file, error)) || error)
        return HID_DFU_ERR_FILE_UNREADABLE;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return HID_DFU_ERR_FILE_UNREADABLE;
    // Checked before reading so that a huge file is never loaded whole.
    if (size > std::uintmax_t(m_capacity) + DfuImage::kSuffixSize)
        return HID_DFU_ERR_FILE_TOO_LARGE;

    // Read with a bound, whatever the file does meanwhile. istream::read turns a failing read
    // into badbit (the stream buffer throws, read catches): the file's fault, not a lack of
    // resources.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return HID_DFU_ERR_FILE_UNREADABLE;
    const std::size_t limit = std::size_t(m_capacity) + DfuImage::kSuffixSize;
    // The spare byte lets the first read run into the end of the file: for 100 bytes the buffer
    // has 101, the read gets 100, and the stream's end state stops the loop.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    for (;;) {
        in.read(reinterpret_cast<char*>(bytes.data() + got), std::streamsize(bytes.size() - got));
        got += static_cast<std::size_t>(in.gcount());
        if (in.bad())
            return HID_DFU_ERR_FILE_UNREADABLE;
        if (!in || got > limit)
            break;
        // Reached only with a full buffer. One byte past the limit is enough to prove the file too
        // large, so growth stops there.
        bytes.resize(std::min(limit + 1, bytes.size() * 2)); // it grew after the size check
    }
    if (got > limit)
        return HID_DFU_ERR_FILE_TOO_LARGE;
    bytes.resize(got);

    DfuImage image = DfuImage::parse(std::move(bytes));
    // An empty payload is not reported yet: parse() has filled in the IDs by then, and a file for
    // another device is better named as such.
    if (image.error() == DfuImage::Error::NoSuffix || image.error() == DfuImage::Error::BadCrc)
        return imageError(image.error());
    if (image.idVendor() != m_vendorId)
        return HID_DFU_ERR_FILE_VENDOR;
    if (image.idProduct() != m_productId && image.idProduct() != DfuImage::kAnyProduct)
        return HID_DFU_ERR_FILE_PRODUCT;
    if (!image.isValid())
        return imageError(image.error());
    if (image.payload().size() > m_capacity)
        return HID_DFU_ERR_FILE_TOO_LARGE;
    bcdDevice = image.bcdDevice();
    payload = image.payload();
    return HID_DFU_OK;
}

// Body of the transfer thread. An exception leaving it would end the process, so running out of
// memory becomes a result code.
void DfuConnection::run(std::vector<std::uint8_t> payload, std::uint16_t bcdDevice)
{
    int code = HID_DFU_OK;
    try {
        code = transfer(payload, bcdDevice);
    } catch (const std::bad_alloc&) {
        code = HID_DFU_ERR_NO_RESOURCES;
    }
    // The result is in place before the progress says the transfer is over.
    m_result = code;
    m_progress = 100;
    // Cleared last, so that an upgrade() let in by it finds this transfer's result already stored
    // and cannot have its own overwritten.
    m_running = false;
}

// Goes through start, data and verify in turn, with `code` carrying the first failure past the
// remaining steps. The payload must not be empty, since its size is a divisor below; loadImage()
// sees to that.
int DfuConnection::transfer(const std::vector<std::uint8_t>& payload, std::uint16_t bcdDevice)
{
    using namespace Protocol;
    DfuChannel channel(m_device);
    const std::uint32_t size = static_cast<std::uint32_t>(payload.size());
    const std::uint32_t crc = DfuImage::crc32(payload.data(), payload.size());

    int code = channel.flush();
    Report report{};
    report[0] = CmdStart;
    putU32(&report[kStartSize], size);
    putU32(&report[kStartCrc], crc);
    putU16(&report[kStartBcdDevice], bcdDevice);
    if (code == HID_DFU_OK)
        code = channel.send(report);
    if (code == HID_DFU_OK)
        code = channel.await(AnsReady, kReadyTimeoutMs, report, &m_stop);
    // Every answer from here on is held against what has been sent (docs/dfu-protocol.md).
    DfuReportCheck check(size, crc, m_blockSize);
    if (code == HID_DFU_OK)
        code = check.ready(report);

    const std::size_t blockSize = m_blockSize;
    const bool compact = m_version == kVersion2;
    const std::size_t dataOffset = compact ? kCompactDataOffset : kDataOffset;
    // Rounded up: 130 bytes in blocks of 60 make 3 blocks, the last holding 10 bytes.
    const std::size_t blocks = (payload.size() + blockSize - 1) / blockSize;
    std::size_t next = 0;
    auto lastReport = Clock::now();
    auto lastMoved = lastReport;
    // Takes in one answer during the data phase.
    auto take = [&](const Report& answer) {
        const std::uint32_t before = check.confirmed();
        const int taken = check.dataPhase(answer);
        if (taken == HID_DFU_OK) {
            lastReport = Clock::now();
            // An accepted answer shows that the device is alive, but only newly confirmed bytes
            // count as movement. The two times feed the two limits at the end of the loop.
            if (check.confirmed() > before) {
                lastMoved = lastReport;
                // Stops at 99 because 100 is left for run() to set once the result is stored. The
                // product needs 64 bits: in 32 it would overflow from about 43 MB.
                m_progress = std::min(99, int(std::uint64_t(check.confirmed()) * 100 / size));
            }
        }
        return taken;
    };

    while (code == HID_DFU_OK && !check.allConfirmed()) {
        if (m_stop) {
            code = HID_DFU_ERR_CANCELED;
            break;
        }
        const std::uint32_t confirmed = check.confirmed();
        // With 10 blocks sent, 420 bytes confirmed and blocks of 60, 10 - 7 = 3 are outstanding.
        // The min() keeps the unsigned subtraction from wrapping.
        const std::size_t outstanding = next - std::min<std::size_t>(next, confirmed / blockSize);
        if (next < blocks && outstanding < m_window) {
            // Clears what the last answer left in the shared report, so a short final block is
            // padded with zeros.
            report.fill(0);
            if (compact) {
                // The compact form puts the low bits of the block number into the command byte,
                // which is why its data starts at an offset of its own.
                report[0] = std::uint8_t(CmdDataCompact | (next & kCompactSequenceMask));
            } else {
                report[0] = CmdData;
                // The number wraps at 16 bits: block 65536 is sent as 0.
                putU16(&report[kDataSequence], static_cast<std::uint16_t>(next));
            }
            const std::size_t at = next * blockSize;
            const std::size_t length = std::min(blockSize, payload.size() - at);
            std::copy_n(payload.begin() + std::ptrdiff_t(at), length,
                        report.begin() + std::ptrdiff_t(dataOffset));
            code = channel.send(report);
            if (code == HID_DFU_OK)
                check.sentBlock(next);
            ++next;
            // Takes in whatever has arrived without waiting, so the window can be refilled at
            // once. The loops here count on receive()'s 0 for no report being the same value as
            // HID_DFU_OK.
            while (code == HID_DFU_OK && (code = channel.receive(report, 0)) == 1)
                code = take(report);
            continue;
        }
        code = channel.receive(report, kIdleWaitMs);
        if (code == 1)
            code = take(report);
        // Silence past what the device said it needs, or a device that stays busy for ever.
        const auto now = Clock::now();
        // The first limit restarts with each accepted answer and stretches with the busy time the
        // device announced. The second restarts only when more bytes are confirmed, so busy
        // answers alone cannot hold it off.
        if (code == HID_DFU_OK
            && (now - lastReport > std::chrono::milliseconds(check.busyMs() + kSilenceMarginMs)
                || now - lastMoved > std::chrono::milliseconds(kStallLimitMs)))
            code = HID_DFU_ERR_TIMEOUT;
    }

    if (code == HID_DFU_OK) {
        report.fill(0);
        report[0] = CmdVerify;
        code = channel.send(report);
        if (code == HID_DFU_OK)
            check.sentVerify();
        // Fixed once: answers that arrive during verification do not extend it.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kVerifyTimeoutMs);
        bool verified = false;
        while (code == HID_DFU_OK && !verified) {
            if (m_stop) {
                code = HID_DFU_ERR_CANCELED;
                break;
            }
            if (Clock::now() >= deadline) {
                code = HID_DFU_ERR_TIMEOUT;
                break;
            }
            code = channel.receive(report, kIdleWaitMs);
            if (code == 1)
                code = check.verifyPhase(report, verified);
        }
    }
    // A stop noticed while waiting for the ready answer comes through here too. The abort leaves
    // `code` alone, so the result stays canceled.
    if (code == HID_DFU_ERR_CANCELED) {
        report.fill(0);
        report[0] = CmdAbort;
        channel.send(report); // best effort: the device also drops the transfer on the next Start
    }
    return code;
}

int DfuConnection::progress() const
{
    // Taking no mutex lets a caller poll even while disconnect() holds it to wait for the thread.
    return m_connected ? m_progress.load() : 0;
}

int DfuConnection::result() const
{
    return m_connected ? m_result.load() : HID_DFU_ERR_NOT_CONNECTED;
}

// Ends a running transfer first, since two readers on one handle would take each other's answers.
// The connection stays open whatever the outcome, so disconnect() is still needed.
int DfuConnection::resetDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connected)
        return HID_DFU_ERR_NOT_CONNECTED;
    stopTransfer();
    DfuChannel channel(m_device);
    int code = channel.flush();
    Report report{};
    report[0] = Protocol::CmdReset;
    if (code == HID_DFU_OK)
        code = channel.send(report);
    if (code == HID_DFU_OK)
        code = channel.await(Protocol::AnsResetAck, Protocol::kResetTimeoutMs, report);
    return code;
}

int DfuConnection::disconnect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connected)
        return HID_DFU_ERR_NOT_CONNECTED;
    // The thread uses m_device until it is joined, so the handle may be closed only after this.
    stopTransfer();
    close();
    m_connected = false;
    m_progress = 0;
    m_result = HID_DFU_OK;
    return HID_DFU_OK;
}

// Waiting with the mutex held cannot deadlock, because run() never takes it. The flag is lowered
// again for the next transfer.
void DfuConnection::stopTransfer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
}

// Also called after a failed open(), when there is no handle. It leaves m_connected to the caller,
// and no thread may be running.
void DfuConnection::close()
{
    if (m_device)
        hid_close(m_device);
    m_device = nullptr;
    m_capacity = 0;
    m_window = 0;
    m_version = 0;
    m_blockSize = 0;
}

} // namespace HidDfu
