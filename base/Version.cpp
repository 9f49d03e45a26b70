#include "base/Version.h"

QString Version::toString(const QString& pattern, quint8 base) const
{
    if (!isValid()) {
        return QString();
    }
    QString text = pattern;
    text.replace(QLatin1Char('M'), QString::number(major(), base));
    text.replace(QLatin1Char('m'), QString::number(minor(), base));
    text.replace(QLatin1Char('p'), QString::number(patch(), base));
    text.replace(QLatin1Char('b'), QString::number(build_, base));
    return text;
}
