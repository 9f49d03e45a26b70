/*
 * Converts versions between text and the packed number: fromText splits the text and has
 * parseField check both parts, while toString fills a pattern's letters.
 */
#include "base/Version.h"

#include <QStringList>

namespace {

// One field of a version text: decimal digits only, at most 255.
bool parseField(const QString& field, quint8* value)
{
    // Three digits at most keep toInt() far from overflow. Leading zeros pass: "007" is 7.
    if (field.isEmpty() || field.size() > 3) {
        return false;
    }
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    const int number = field.toInt();
    if (number > 255) {
        return false;
    }
    *value = quint8(number);
    return true;
}

} // namespace

Version Version::fromText(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('.'));
    quint8 major = 0;
    quint8 minor = 0;
    // The size is tested first, so both fields exist when they are read. "0.0" parses but packs to
    // number 0, the invalid version.
    if (fields.size() != 2 || !parseField(fields[0], &major) || !parseField(fields[1], &minor)) {
        return Version();
    }
    return Version(makeNumber(major, minor, 0), 0);
}

QString Version::toString(const QString& pattern, quint8 base) const
{
    if (!isValid()) {
        return QString();
    }
    QString text = pattern;
    text.replace(QLatin1Char('M'), QString::number(major(), base));
    text.replace(QLatin1Char('m'), QString::number(minor(), base));
    text.replace(QLatin1Char('p'), QString::number(patch(), base));
    text.replace(QLatin1Char('b'), QString::number(m_build, base));
    return text;
}
