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
        : m_vendorId(vendorId)
        , m_productId(productId)
        , m_usagePage(usagePage)
        , m_usage(usage)
    {
    }

    constexpr quint16 vendorId() const { return m_vendorId; }
    constexpr quint16 productId() const { return m_productId; }
    constexpr quint16 usagePage() const { return m_usagePage; }
    constexpr quint16 usage() const { return m_usage; }

    // Usage page and usage play no part: an interface is named by its device first.
    constexpr bool isValid() const { return m_vendorId != 0 && m_productId != 0; }

    // "vid.pid.usagepage.usage" in lower-case hexadecimal, or "null" for an invalid identity.
    QString toString() const;

    constexpr bool operator==(const IoDeviceId& other) const
    {
        return m_vendorId == other.m_vendorId && m_productId == other.m_productId
            && m_usagePage == other.m_usagePage && m_usage == other.m_usage;
    }
    constexpr bool operator!=(const IoDeviceId& other) const { return !(*this == other); }

private:
    quint16 m_vendorId = 0;
    quint16 m_productId = 0;
    quint16 m_usagePage = 0;
    quint16 m_usage = 0;
};

// Hashes the text form, so every invalid identity lands in the same bucket.
uint qHash(const IoDeviceId& id, uint seed = 0);

Q_DECLARE_METATYPE(IoDeviceId)
