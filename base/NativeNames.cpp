/*
 * Turns names decoded by NativeNameCodec into text for people: both functions look for its escaped
 * bytes, one hiding their value, the other spelling it out.
 */
#include "base/NativeNames.h"

#include "base/NativeNameCodec.h"

namespace NativeNames {

QString readable(const QString& name)
{
    QString text = name;
    for (QChar& c : text) {
        if (NativeNameCodec::isEscapedByte(c)) {
            c = QChar::ReplacementCharacter;
        }
    }
    return text;
}

QString escaped(const QString& name)
{
    QString text;
    text.reserve(name.size());
    for (const QChar c : name) {
        if (NativeNameCodec::isEscapedByte(c)) {
            // A signed char would go in negative; as uchar, byte 0xE9 gives \xe9.
            text += QStringLiteral("\\x%1").arg(uchar(NativeNameCodec::byteOf(c)), 2, 16,
                                                QLatin1Char('0'));
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace NativeNames
