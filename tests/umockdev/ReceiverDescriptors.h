#pragma once

#include <QByteArray>

// HID report descriptors of the receiver's two vendor interfaces in normal mode, item by item.
// The report lengths include the report ID byte: 7 in / 3 out on the first interface, 63 in /
// 64 out on the second.
namespace ReceiverDescriptors {

inline QByteArray make(unsigned char usagePageLow, unsigned char reportId,
                       unsigned char inputDataBytes, unsigned char outputDataBytes)
{
    const unsigned char items[] = {
        0x06, usagePageLow,
        0xFF,           // Usage Page (vendor defined 0xFFxx)
        0x09, 0x01,     // Usage (1)
        0xA1, 0x01,     // Collection (Application)
        0x85, reportId, //   Report ID
        0x15, 0x00,     //   Logical Minimum (0)
        0x26, 0xFF,
        0x00,                  //   Logical Maximum (255)
        0x75, 0x08,            //   Report Size (8 bits)
        0x95, inputDataBytes,  //   Report Count
        0x09, 0x01,            //   Usage (1)
        0x81, 0x02,            //   Input (Data, Variable, Absolute)
        0x95, outputDataBytes, //   Report Count
        0x09, 0x01,            //   Usage (1)
        0x91, 0x02,            //   Output (Data, Variable, Absolute)
        0xC0,                  // End Collection
    };
    return QByteArray(reinterpret_cast<const char*>(items), sizeof items);
}

// Usage page 0xFFA0, report ID 2.
inline QByteArray receiver()
{
    return make(0xA0, 0x02, 6, 2);
}

// Usage page 0xFFA1, report ID 3.
inline QByteArray receiverAux()
{
    return make(0xA1, 0x03, 62, 63);
}

// A vendor-defined interface of some other device: usage page 0xFF00, report ID 1, 8 in / 8 out.
inline QByteArray other()
{
    return make(0x00, 0x01, 7, 7);
}

} // namespace ReceiverDescriptors
