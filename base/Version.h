#pragma once

#include <QString>
#include <QtGlobal>

// A firmware or application version: major, minor and patch packed into one number (8 bits each),
// plus a separate build number. The invalid version (number 0) stands for "no version".
class Version {
public:
    constexpr Version() = default;
    constexpr Version(quint32 number, quint32 build)
        : m_number(number & kNumberMask)
        , m_build(build)
    {
    }

    static constexpr quint32 makeNumber(quint8 major, quint8 minor, quint8 patch)
    {
        return (quint32(major) << 16) | (quint32(minor) << 8) | quint32(patch);
    }

    constexpr bool isValid() const { return m_number != 0; }
    constexpr quint32 number() const { return m_number; }
    constexpr quint32 build() const { return m_build; }

    constexpr quint8 major() const { return quint8(m_number >> 16); }
    constexpr quint8 minor() const { return quint8(m_number >> 8); }
    constexpr quint8 patch() const { return quint8(m_number); }

    // The number decides first, the build only between equal numbers.
    constexpr bool operator>(const Version& other) const
    {
        return m_number != other.m_number ? m_number > other.m_number : m_build > other.m_build;
    }

    // The version a text of the form "M.m" names, as toString writes it for the pages: two decimal
    // fields of 0 to 255. Any other text, the empty one included, is the invalid version.
    static Version fromText(const QString& text);

    // Replaces every 'M', then 'm', 'p' and 'b' in `pattern` by major, minor, patch and build
    // written in `base`. The invalid version formats as an empty string.
    QString toString(const QString& pattern, quint8 base) const;

private:
    static constexpr quint32 kNumberMask = 0x00FFFFFF;

    quint32 m_number = 0;
    quint32 m_build = 0;
};

// The application's own version, 1.0.0 build 135.
inline constexpr Version applicationVersion{Version::makeNumber(1, 0, 0), 135};
