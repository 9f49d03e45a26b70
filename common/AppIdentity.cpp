/*
 * Fills in QCoreApplication's static identity fields. Qt classes such as a default-constructed
 * QSettings read the name and organisation from there, so this has to run before they are created.
 */
#include "common/AppIdentity.h"

#include "PelloraSettings.h"
#include "base/Version.h"

#include <QCoreApplication>
#include <QString>

namespace Common {

void AppIdentity::publish()
{
    QCoreApplication::setApplicationVersion(
        ::applicationVersion.toString(QStringLiteral("M.m.p.b"), 10));
    QCoreApplication::setApplicationName(
        QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(Settings::kOrganizationDomain));
}

} // namespace Common
