#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// The identity of one HID interface: USB vendor and product ID, and the usage page and usage of
// its top-level collection.
class IoDeviceId {
public:
    constexpr IoDeviceId() = default;
    constexpr IoDeviceId(quint16 vendorId, quint16 productId, quint16 usagePage, quint16 usage)
        : vendorId_(vendorId), productId_(productId), usagePage_(usagePage), usage_(usage) {}

    constexpr quint16 vendorId() const { return vendorId_; }
    constexpr quint16 productId() const { return productId_; }
    constexpr quint16 usagePage() const { return usagePage_; }
    constexpr quint16 usage() const { return usage_; }

    // Usage page and usage play no part: an interface is named by its device first.
    constexpr bool isValid() const { return vendorId_ != 0 && productId_ != 0; }

    // "vid.pid.usagepage.usage" in lower-case hexadecimal, or "null" for an invalid identity.
    QString toString() const;

    constexpr bool operator==(const IoDeviceId& other) const
    {
        return vendorId_ == other.vendorId_ && productId_ == other.productId_
            && usagePage_ == other.usagePage_ && usage_ == other.usage_;
    }
    constexpr bool operator!=(const IoDeviceId& other) const { return !(*this == other); }

private:
    quint16 vendorId_ = 0;
    quint16 productId_ = 0;
    quint16 usagePage_ = 0;
    quint16 usage_ = 0;
};

// Hashes the text form, so every invalid identity lands in the same bucket.
uint qHash(const IoDeviceId& id, uint seed = 0);

Q_DECLARE_METATYPE(IoDeviceId)
