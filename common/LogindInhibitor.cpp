#include "common/LogindInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

namespace Common {

namespace {
constexpr char kService[] = "org.freedesktop.login1";
constexpr char kPath[] = "/org/freedesktop/login1";
constexpr char kInterface[] = "org.freedesktop.login1.Manager";
constexpr char kWhat[] = "sleep:idle";
constexpr char kMode[] = "block";
constexpr char kWhy[] = "A firmware update or re-pairing is in progress";
constexpr char kFallbackWho[] = "Pellora";
// A bus that does not answer must not freeze the window for the library's default 25 s.
constexpr int kCallTimeoutMs = 3000;
} // namespace

LogindInhibitor::~LogindInhibitor()
{
    release();
}

bool LogindInhibitor::hold(const QString& who)
{
    if (m_fd >= 0) {
        return true;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()
        || !(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface),
                                                       QStringLiteral("Inhibit"));
    call << QLatin1String(kWhat) << (who.isEmpty() ? QLatin1String(kFallbackWho) : who)
         << QLatin1String(kWhy) << QLatin1String(kMode);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return false;
    }
    const QVariant argument = reply.arguments().constFirst();
    if (!argument.canConvert<QDBusUnixFileDescriptor>()) {
        return false;
    }
    const auto descriptor = argument.value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) {
        return false;
    }
    // The descriptor object closes its copy when it goes; the lock lives on in ours.
    m_fd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    return m_fd >= 0;
}

void LogindInhibitor::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool LogindInhibitor::isHeld() const
{
    return m_fd >= 0;
}

} // namespace Common
