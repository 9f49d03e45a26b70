/*
 * Sends one Notify call to the freedesktop notification service on the session bus and waits for
 * the answer, so the result tells whether the service accepted the notice.
 */
#include "cli/DesktopNotice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace Cli {
namespace DesktopNotice {

namespace {

// The call blocks its thread, so this bounds the wait for a service that hangs.
constexpr int kCallTimeoutMs = 2000;
constexpr int kServerDecidesTimeout = -1;

// The desktop entry's name: the organisation domain reversed, then the program.
QString applicationId()
{
    QStringList parts = QCoreApplication::organizationDomain().split(QLatin1Char('.'),
                                                                     Qt::SkipEmptyParts);
    // With the domain example.org the result is org.example.pellora; an empty domain leaves just
    // pellora.
    std::reverse(parts.begin(), parts.end());
    parts << QStringLiteral("pellora");
    return parts.join(QLatin1Char('.'));
}

} // namespace

bool show(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString id = applicationId();
    // Order and types must match Notify's signature: 0u is sent as an unsigned integer and means
    // that no earlier notice is replaced.
    call << QCoreApplication::applicationName() << 0u << id << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), id}} << kServerDecidesTimeout;
    return bus.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace DesktopNotice
} // namespace Cli
