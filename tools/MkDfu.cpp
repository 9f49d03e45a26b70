// pellora-mkdfu: writes a firmware image file with a deterministic payload, for the built-in
// images and for tests.
//
//   pellora-mkdfu --size BYTES --bcd-device N --vendor N --product N [--seed N] OUTPUT
//
// BYTES is the size of the whole file, suffix included. Numbers may be decimal or 0x-hexadecimal.
// The payload depends only on the arguments, so the same arguments always give the same file.

#include "hiddfu/DfuImage.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: pellora-mkdfu --size BYTES --bcd-device N --vendor N --product N [--seed N] OUTPUT\n";

// Parses the whole of `text` or fails. Base 0 lets strtoull take the base from the prefix, so "10"
// is ten and "0x10" is sixteen. On failure `value` may already be overwritten; main() then exits
// without using it.
bool parseNumber(const char* text, unsigned long long max, unsigned long long& value)
{
    if (!text || !*text || *text == '-' || *text == '+')
        return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it, so an error left from earlier would
    // fail a good number.
    errno = 0;
    value = std::strtoull(text, &end, 0);
    // `end` must reach the terminator: "12k" stops at the k and is refused.
    return errno == 0 && end && *end == '\0' && value <= max;
}

std::vector<std::uint8_t> makePayload(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> payload(size);
    // Shifts and XORs turn a zero state into zero again, so a zero seed would give nothing but
    // zero bytes; a nonzero constant takes its place.
    std::uint32_t state = seed ? seed : 0x9E3779B9u;
    for (std::size_t i = 0; i < size; ++i) {
        // xorshift32: cheap, and every byte value occurs
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        payload[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return payload;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long long size = 0, bcd = 0, vendor = 0, product = 0, seed = 0;
    bool haveSize = false, haveBcd = false, haveVendor = false, haveProduct = false;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null when the option is the last argument; parseNumber() refuses that, which leads to
        // the message below.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--size")
            ok = haveSize = parseNumber(value, 0xFFFFFFFFull, size);
        else if (arg == "--bcd-device")
            ok = haveBcd = parseNumber(value, 0xFFFF, bcd);
        else if (arg == "--vendor")
            ok = haveVendor = parseNumber(value, 0xFFFF, vendor);
        else if (arg == "--product")
            ok = haveProduct = parseNumber(value, 0xFFFF, product);
        else if (arg == "--seed")
            ok = parseNumber(value, 0xFFFFFFFFull, seed);
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!output && !arg.empty() && arg[0] != '-') {
            output = argv[i];
            continue;
        } else {
            std::fprintf(stderr, "pellora-mkdfu: unexpected argument \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "pellora-mkdfu: %s needs a number in range\n", arg.c_str());
            return 2;
        }
        ++i;
    }
    if (!haveSize || !haveBcd || !haveVendor || !haveProduct || !output) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Leaves at least one payload byte and keeps the unsigned subtraction below from wrapping.
    if (size <= HidDfu::DfuImage::kSuffixSize) {
        std::fprintf(stderr, "pellora-mkdfu: --size must exceed the %zu-byte suffix\n",
                     HidDfu::DfuImage::kSuffixSize);
        return 2;
    }

    // Vendor fills the upper 16 bits and product the lower: 0x1209 and 0x0A90 give 0x12090A90
    // before seed and bcd go in. The multiplier is odd, so two different bcd values cannot give
    // the same product modulo 2^32, and images that differ only there get different seeds.
    const std::uint32_t mixed = static_cast<std::uint32_t>(seed) ^ std::uint32_t(vendor << 16)
        ^ std::uint32_t(product) ^ std::uint32_t(bcd * 0x9E3779B1u);
    const std::vector<std::uint8_t> file = HidDfu::DfuImage::build(
        makePayload(std::size_t(size) - HidDfu::DfuImage::kSuffixSize, mixed), std::uint16_t(bcd),
        std::uint16_t(product), std::uint16_t(vendor));

    std::FILE* out = std::fopen(output, "wb");
    if (!out) {
        std::fprintf(stderr, "pellora-mkdfu: cannot write %s: %s\n", output, std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose() comes first so that it runs even after a short write. Buffered bytes may be written
    // only here, so its result counts too.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "pellora-mkdfu: writing %s failed\n", output);
        std::remove(output);
        return 1;
    }
    return 0;
}
