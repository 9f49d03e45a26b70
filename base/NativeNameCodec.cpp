#include "base/NativeNameCodec.h"

namespace {

// The length of the well-formed sequence that `lead` starts and the range its second byte must
// fall in (which excludes overlong forms, surrogates and code points above U+10FFFF); 0 when
// `lead` starts none.
int sequenceOf(uchar lead, uchar* low, uchar* high)
{
    *low = 0x80;
    *high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        *low = lead == 0xE0 ? 0xA0 : 0x80;
        *high = lead == 0xED ? 0x9F : 0xBF;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        *low = lead == 0xF0 ? 0x90 : 0x80;
        *high = lead == 0xF4 ? 0x8F : 0xBF;
        return 4;
    }
    return 0;
}

// How many bytes at `in` (of the `available` ones) begin a well-formed sequence of `length` bytes:
// 1 for the lead byte alone, `length` for a whole sequence.
int wellFormed(const uchar* in, int available, int length, uchar low, uchar high)
{
    int good = 1;
    for (; good < length && good < available; ++good) {
        const uchar lo = good == 1 ? low : 0x80;
        const uchar hi = good == 1 ? high : 0xBF;
        if (in[good] < lo || in[good] > hi) {
            break;
        }
    }
    return good;
}

QChar escapedByte(uchar byte)
{
    return QChar(ushort(0xDC00 + byte));
}

} // namespace

QByteArray NativeNameCodec::name() const
{
    return QByteArrayLiteral("x-pellora-native-names");
}

int NativeNameCodec::mibEnum() const
{
    // Outside the registered numbers: asking for UTF-8 by number still finds Qt's own.
    return -106;
}

QString NativeNameCodec::convertToUnicode(const char* in, int length, ConverterState* state) const
{
    // A sequence cut off at the end of the previous chunk is kept in the state.
    QByteArray bytes;
    if (state && state->remainingChars > 0) {
        for (int k = 0; k < state->remainingChars; ++k) {
            bytes.append(char(state->state_data[k]));
        }
        state->remainingChars = 0;
    }
    bytes.append(in, length);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int size = bytes.size();

    QString text;
    text.reserve(size);
    int i = 0;
    while (i < size) {
        const uchar lead = data[i];
        if (lead < 0x80) {
            text.append(QChar(ushort(lead)));
            ++i;
            continue;
        }
        uchar low = 0;
        uchar high = 0;
        const int want = sequenceOf(lead, &low, &high);
        const int good = want == 0 ? 0 : wellFormed(data + i, size - i, want, low, high);
        if (want > 0 && good == want) {
            uint code = lead & (want == 2 ? 0x1F : want == 3 ? 0x0F : 0x07);
            for (int k = 1; k < want; ++k) {
                code = (code << 6) | (data[i + k] & 0x3F);
            }
            if (QChar::requiresSurrogates(code)) {
                text.append(QChar(QChar::highSurrogate(code)));
                text.append(QChar(QChar::lowSurrogate(code)));
            } else {
                text.append(QChar(ushort(code)));
            }
            i += want;
            continue;
        }
        if (state && want > 0 && i + good == size) {
            // Well formed as far as it goes: the next chunk may end it.
            for (int k = 0; k < good; ++k) {
                state->state_data[k] = data[i + k];
            }
            state->remainingChars = good;
            break;
        }
        // Not UTF-8: the lead byte alone is escaped, and what follows is decoded afresh.
        text.append(escapedByte(lead));
        ++i;
    }
    return text;
}

QByteArray NativeNameCodec::convertFromUnicode(const QChar* in, int length,
                                               ConverterState* state) const
{
    // A high surrogate that ended the previous chunk goes first.
    QString chars;
    if (state && state->remainingChars > 0) {
        chars.append(QChar(ushort(state->state_data[0])));
        state->remainingChars = 0;
    }
    chars.append(in, length);
    const int size = chars.size();

    QByteArray bytes;
    bytes.reserve(size * 3);
    int run = 0; // where the current run of ordinary text (whole pairs included) began
    int i = 0;
    const auto flush = [&] { bytes.append(QStringView(chars).mid(run, i - run).toUtf8()); };
    while (i < size) {
        const QChar c = chars.at(i);
        if (!c.isSurrogate()) {
            ++i;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < size && chars.at(i + 1).isLowSurrogate()) {
            i += 2;
            continue;
        }
        flush();
        if (isEscapedByte(c)) {
            bytes.append(byteOf(c));
        } else if (c.isHighSurrogate() && i + 1 == size && state) {
            state->state_data[0] = c.unicode();
            state->remainingChars = 1;
        } else {
            bytes.append('?');
            if (state) {
                ++state->invalidChars;
            }
        }
        run = ++i;
    }
    flush();
    return bytes;
}
