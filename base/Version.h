#pragma once

#include <QString>
#include <QtGlobal>

// A firmware or application version: major, minor and patch packed into one number (8 bits each),
// plus a separate build number. The invalid version (number 0) stands for "no version".
class Version {
public:
    constexpr Version() = default;
    constexpr Version(quint32 number, quint32 build)
        : number_(number & kNumberMask), build_(build) {}

    static constexpr quint32 makeNumber(quint8 major, quint8 minor, quint8 patch)
    {
        return (quint32(major) << 16) | (quint32(minor) << 8) | quint32(patch);
    }

    constexpr bool isValid() const { return number_ != 0; }
    constexpr quint32 number() const { return number_; }
    constexpr quint32 build() const { return build_; }

    constexpr quint8 major() const { return quint8(number_ >> 16); }
    constexpr quint8 minor() const { return quint8(number_ >> 8); }
    constexpr quint8 patch() const { return quint8(number_); }

    // The number decides first, the build only between equal numbers.
    constexpr bool operator>(const Version& other) const
    {
        return number_ != other.number_ ? number_ > other.number_ : build_ > other.build_;
    }

    // Replaces every 'M', then 'm', 'p' and 'b' in `pattern` by major, minor, patch and build
    // written in `base`. The invalid version formats as an empty string.
    QString toString(const QString& pattern, quint8 base) const;

private:
    static constexpr quint32 kNumberMask = 0x00FFFFFF;

    quint32 number_ = 0;
    quint32 build_ = 0;
};

// The application's own version, 1.0.0 build 135.
inline constexpr Version applicationVersion{Version::makeNumber(1, 0, 0), 135};
