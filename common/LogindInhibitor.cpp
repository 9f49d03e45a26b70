#include "common/LogindInhibitor.h"

#include "common/SystemBusProbe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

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
// The bus library waits without a limit for a bus that takes the connection and never answers:
// it is only asked once the bus has answered a first request within this time.
constexpr int kProbeTimeoutMs = 1000;
// A bus that answers but whose logind does not must not keep the request for the library's
// default 25 s either.
constexpr int kCallTimeoutMs = 3000;
// The destructor waits this long for a request under way, so that none outlives the program.
constexpr int kShutdownWaitMs = kProbeTimeoutMs + kCallTimeoutMs + 1000;

// Asks logind for the lock; a descriptor of ours, or -1.
int requestLock(const QString& who)
{
    if (SystemBusProbe().probe(kProbeTimeoutMs) != SystemBusProbe::Result::Answers) {
        return -1;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()
        || !(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        return -1;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QStringLiteral("Inhibit"));
    call << QLatin1String(kWhat) << (who.isEmpty() ? QLatin1String(kFallbackWho) : who)
         << QLatin1String(kWhy) << QLatin1String(kMode);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return -1;
    }
    const QVariant argument = reply.arguments().constFirst();
    if (!argument.canConvert<QDBusUnixFileDescriptor>()) {
        return -1;
    }
    const auto descriptor = argument.value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) {
        return -1;
    }
    // The descriptor object closes its copy when it goes; the lock lives on in ours.
    return ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

} // namespace

struct LogindInhibitor::State {
    std::mutex mutex;
    std::condition_variable answered;
    bool wanted = false;  // hold() was called and release() not since
    bool pending = false; // a request is under way
    int fd = -1;
};

LogindInhibitor::LogindInhibitor()
    : m_state(std::make_shared<State>())
{
}

LogindInhibitor::~LogindInhibitor()
{
    release();
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->answered.wait_for(lock, std::chrono::milliseconds(kShutdownWaitMs),
                               [this] { return !m_state->pending; });
}

bool LogindInhibitor::hold(const QString& who)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (m_state->fd >= 0) {
        return true;
    }
    m_state->wanted = true;
    if (!m_state->pending) {
        m_state->pending = true;
        try {
            // The request keeps the state alive: it may end after this object has gone.
            std::thread([state = m_state, who] {
                const int fd = requestLock(who);
                std::lock_guard<std::mutex> guard(state->mutex);
                state->pending = false;
                if (fd >= 0 && state->wanted && state->fd < 0) {
                    state->fd = fd;
                } else if (fd >= 0) {
                    ::close(fd); // released while it was being asked for
                }
                state->answered.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            m_state->pending = false;
            return false;
        }
    }
    m_state->answered.wait_for(lock, std::chrono::milliseconds(kAnswerWaitMs),
                               [this] { return !m_state->pending; });
    return m_state->fd >= 0;
}

void LogindInhibitor::release()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->wanted = false;
    if (m_state->fd >= 0) {
        ::close(m_state->fd);
        m_state->fd = -1;
    }
}

bool LogindInhibitor::isHeld() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->fd >= 0;
}

} // namespace Common
