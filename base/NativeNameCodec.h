#pragma once

#include <QTextCodec>

// UTF-8 that loses no byte: file names on Linux are bytes, and one that is not valid UTF-8 still
// names a file. Valid UTF-8 decodes as usual; each byte of an invalid sequence (a stray
// continuation byte, an overlong form, an encoded surrogate, a cut-off sequence) decodes to the
// lone surrogate U+DC80 + (byte − 0x80) and encodes back to that byte. Any byte string thus
// decodes and encodes back to itself. Other lone surrogates encode as '?'.
class NativeNameCodec : public QTextCodec {
public:
    QByteArray name() const override;
    int mibEnum() const override;

    // Whether `c` stands for one raw byte of a name, and which.
    static bool isEscapedByte(QChar c) { return c.unicode() >= kFirst && c.unicode() <= kLast; }
    static char byteOf(QChar c) { return char(c.unicode() - kFirst + 0x80); }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length,
                                  ConverterState* state) const override;

private:
    static constexpr ushort kFirst = 0xDC80;
    static constexpr ushort kLast = 0xDCFF;
};
