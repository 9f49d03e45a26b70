#pragma once

#include <QtGlobal>

#include <array>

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

// Binary-coded decimal as the devices send it; nibbles above 9 are taken as they are (0x1A is 20).
constexpr int decodeBcd(quint8 value)
{
    return (value & 0x0F) + (value >> 4) * 10;
}

} // namespace Reports

} // namespace UIMediator
