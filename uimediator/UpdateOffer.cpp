#include "uimediator/UpdateOffer.h"

#include <QStringList>
#include <QSysInfo>

namespace UIMediator {

namespace {

// The build of a Windows kernel version ("10.0.19045"): its third field; 0 when it has none.
quint32 windowsBuild(const QString& kernelVersion)
{
    const QStringList fields = kernelVersion.split(QLatin1Char('.'));
    bool ok = false;
    const uint build = fields.size() >= 3 ? fields[2].toUInt(&ok) : 0;
    return ok ? build : 0;
}

} // namespace

UpdateOffer::System UpdateOffer::System::current()
{
    const QString kernel = QSysInfo::kernelType();
    return {QSysInfo::productType(), QSysInfo::kernelVersion(),
            kernel == QLatin1String("winnt") ? QStringLiteral("windows") : kernel};
}

bool UpdateOffer::systemAllows(const DeviceFamily& family, const System& system)
{
    if (system.osType == QLatin1String("windows")) {
        return windowsBuild(system.kernelVersion) >= family.minimumWindowsBuild;
    }
    return system.platform == QLatin1String("linux");
}

bool UpdateOffer::isOffered(const DeviceFamily& family, const Facts& facts, const System& system)
{
    if (!systemAllows(family, system) || !facts.reachable || !facts.available.isValid()) {
        return false;
    }
    // A device in update mode has no version, so any image is offered to it.
    return facts.updateMode || facts.available > facts.current;
}

} // namespace UIMediator
