#pragma once

#include "base/Version.h"

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace UIMediator {

// The output reports sent to the two devices outside the firmware transfer. The first byte is the
// report ID as the HID access library expects it: 0 on the headset, which has no numbered reports.
// Each report is written with its own length; the library pads it to the interface's full length.
namespace Reports {

inline constexpr std::array<quint8, 3> kReceiverLeadIn{0x02, 0x01, 0x00};
inline constexpr std::array<quint8, 3> kReceiverVersionRequest{0x02, 0x00, 0x80};
inline constexpr std::array<quint8, 3> kReceiverEnterUpdateMode{0x02, 0x02, 0x00};
inline constexpr std::array<quint8, 3> kReceiverPairingStart{0x02, 0x08, 0x00};
inline constexpr std::array<quint8, 3> kReceiverPairingStatusRequest{0x02, 0x80, 0x00};
// Goes to the receiver's second interface, not to the one the pairing reports use.
inline constexpr std::array<quint8, 5> kReceiverPairingEnd{0x03, 0xCE, 0x02, 0x22, 0x00};
inline constexpr std::array<quint8, 3> kHeadsetVersionRequest{0x00, 0x01, 0x00};
inline constexpr std::array<quint8, 5> kHeadsetEnterUpdateMode{0x00, 0xCE, 0x02, 0x02, 0x00};
inline constexpr std::array<quint8, 5> kHeadsetPostUpdate{0x00, 0xCE, 0x02, 0x2D, 0x00};

// Where the version answers carry major and minor, counted from the first byte a read delivers.
inline constexpr int kReceiverMajorOffset = 1;
inline constexpr int kReceiverMinorOffset = 2;
inline constexpr int kHeadsetMajorOffset = 3;
inline constexpr int kHeadsetMinorOffset = 4;

inline constexpr int kReadTimeoutMs = 1000;
inline constexpr int kWaitPollIntervalMs = 100;

// The length of every answer a read delivers on the two interfaces, report ID included.
inline constexpr std::size_t kReceiverAnswerSize = 7;
inline constexpr std::size_t kHeadsetAnswerSize = 63;

// The pairing status answer: its byte 2.
inline constexpr std::size_t kPairingStateOffset = 2;
inline constexpr quint8 kPaired = 0x40;
inline constexpr quint8 kPairingFailed = 0x08;
inline constexpr quint8 kPairingFailedToo = 0x20;

// Binary-coded decimal as the devices send it; nibbles above 9 are taken as they are (0x1A is 20).
constexpr int decodeBcd(quint8 value)
{
    return (value & 0x0F) + (value >> 4) * 10;
}

// The version in a version answer of `size` bytes; the invalid version for an answer of another
// length. The other bytes, the report ID included, are not looked at.
inline Version versionFromAnswer(bool receiver, const quint8* answer, std::size_t size)
{
    if (size != (receiver ? kReceiverAnswerSize : kHeadsetAnswerSize)) {
        return Version();
    }
    const int major = decodeBcd(answer[receiver ? kReceiverMajorOffset : kHeadsetMajorOffset]);
    const int minor = decodeBcd(answer[receiver ? kReceiverMinorOffset : kHeadsetMinorOffset]);
    return Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
}

enum class PairingState {
    NoAnswer, // not a pairing status answer: another length
    Pairing,  // any other value: still pairing
    Paired,
    Failed,
};

inline PairingState pairingStateFromAnswer(const quint8* answer, std::size_t size)
{
    if (size != kReceiverAnswerSize) {
        return PairingState::NoAnswer;
    }
    const quint8 state = answer[kPairingStateOffset];
    if (state == kPairingFailed || state == kPairingFailedToo) {
        return PairingState::Failed;
    }
    return state == kPaired ? PairingState::Paired : PairingState::Pairing;
}

} // namespace Reports

} // namespace UIMediator
