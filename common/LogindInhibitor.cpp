#include "common/LogindInhibitor.h"

#include "common/CommonLogging.h"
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
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

namespace {
constexpr char kService[] = "org.freedesktop.login1";
constexpr char kPath[] = "/org/freedesktop/login1";
constexpr char kInterface[] = "org.freedesktop.login1.Manager";
// Everything at once first; refused, the sleep lock alone and then each of the others alone.
constexpr char kAll[] = "sleep:idle:handle-lid-switch:handle-suspend-key";
const char* const kEach[] = {"sleep:idle", "handle-lid-switch", "handle-suspend-key"};
constexpr char kMode[] = "block";
constexpr char kWhy[] = "A firmware update or re-pairing is in progress";
constexpr char kFallbackWho[] = "Pellora";
// The bus library waits without a limit for a bus that takes the connection and never answers:
// it is only asked once the bus has answered a first request within this time.
constexpr int kProbeTimeoutMs = 1000;
// A bus that answers but whose logind does not must not keep the request for the library's
// default 25 s either.
constexpr int kCallTimeoutMs = 3000;
// The destructor (at the program's end) waits this long for a request under way, so that none
// outlives the program.
constexpr int kShutdownWaitMs = kProbeTimeoutMs + 4 * kCallTimeoutMs + 1000;

struct Lock {
    int fd = -1;
    QString what;
};

// Asks logind for one lock; fd -1 when refused or unanswered, with logind's reason in `error`
// and, in `refused`, whether logind itself said no (rather than not being there to answer).
Lock requestOne(QDBusConnection& bus, const QString& what, const QString& who, QString* error,
                bool* refused = nullptr)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QStringLiteral("Inhibit"));
    call << what << (who.isEmpty() ? QLatin1String(kFallbackWho) : who) << QLatin1String(kWhy)
         << QLatin1String(kMode);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1
        || !reply.arguments().constFirst().canConvert<QDBusUnixFileDescriptor>()) {
        *error = reply.type() == QDBusMessage::ErrorMessage
            ? reply.errorName() + QStringLiteral(": ") + reply.errorMessage()
            : QStringLiteral("no lock in the answer");
        if (refused) {
            const QString name = reply.errorName();
            *refused = reply.type() == QDBusMessage::ErrorMessage
                && !name.endsWith(QLatin1String(".ServiceUnknown"))
                && !name.endsWith(QLatin1String(".NoReply"))
                && !name.endsWith(QLatin1String(".NameHasNoOwner"))
                && !name.endsWith(QLatin1String(".Disconnected"));
        }
        return {};
    }
    const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) {
        *error = QStringLiteral("no lock in the answer");
        return {};
    }
    // The descriptor object closes its copy when it goes; the lock lives on in ours.
    return {::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0), what};
}

std::vector<Lock> requestLocks(const QString& who)
{
    if (SystemBusProbe().probe(kProbeTimeoutMs) != SystemBusProbe::Result::Answers) {
        qCWarning(lcSleep).noquote() << "the system bus does not answer: sleep is not held off";
        return {};
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()
        || !(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        qCWarning(lcSleep).noquote() << "no system bus connection: sleep is not held off";
        return {};
    }
    QString error;
    bool refused = false;
    Lock all = requestOne(bus, QLatin1String(kAll), who, &error, &refused);
    if (all.fd >= 0) {
        return {all};
    }
    if (!refused) {
        qCWarning(lcSleep).noquote()
            << "logind did not answer (" << error << "): sleep is not held off";
        return {};
    }
    qCWarning(lcSleep).noquote() << "logind refused" << kAll << "(" << error
                                 << "): asking for each lock alone";
    std::vector<Lock> locks;
    for (const char* what : kEach) {
        Lock one = requestOne(bus, QLatin1String(what), who, &error);
        if (one.fd >= 0) {
            locks.push_back(one);
        } else {
            qCWarning(lcSleep).noquote() << "logind refused" << what << "(" << error << ")";
        }
    }
    return locks;
}

QStringList namesOf(const std::vector<Lock>& locks)
{
    QStringList names;
    for (const Lock& lock : locks) {
        names += lock.what.split(QLatin1Char(':'));
    }
    return names;
}

// Whether there is a system bus to ask at all, told without waiting: its socket file is there.
bool busThere()
{
    const QByteArray socket = SystemBusProbe().socketName();
    if (socket.isEmpty() || socket.startsWith('\0')) {
        return true; // not a file to look at: the request will tell
    }
    struct stat info {};
    return ::stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

struct LogindInhibitor::State {
    mutable std::mutex mutex;
    std::condition_variable answered;
    bool wanted = false;  // hold() was called and release() not since
    bool pending = false; // a request is under way
    std::vector<Lock> locks;
};

LogindInhibitor::LogindInhibitor()
    : m_state(std::make_shared<State>())
{
}

LogindInhibitor::~LogindInhibitor()
{
    release();
    settle(kShutdownWaitMs);
}

bool LogindInhibitor::settle(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->answered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [this] { return !m_state->pending; });
}

bool LogindInhibitor::hold(const QString& who)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->locks.empty()) {
        return true;
    }
    if (!busThere()) {
        return false;
    }
    m_state->wanted = true;
    if (m_state->pending) {
        return true;
    }
    m_state->pending = true;
    try {
        // The request keeps the state alive: it may end after this object has gone.
        std::thread([state = m_state, who] {
            std::vector<Lock> locks = requestLocks(who);
            std::lock_guard<std::mutex> guard(state->mutex);
            state->pending = false;
            if (state->wanted && state->locks.empty()) {
                state->locks = std::move(locks);
                if (!state->locks.empty()) {
                    qCInfo(lcSleep).noquote()
                        << "logind holds off:" << namesOf(state->locks).join(QLatin1Char(' '));
                }
            } else {
                for (const Lock& unwanted : locks) {
                    ::close(unwanted.fd); // released while it was being asked for
                }
            }
            state->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        m_state->pending = false;
        return false;
    }
    return true;
}

void LogindInhibitor::release()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->wanted = false;
    for (const Lock& held : m_state->locks) {
        ::close(held.fd);
    }
    m_state->locks.clear();
}

bool LogindInhibitor::isHeld() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return !m_state->locks.empty();
}

QStringList LogindInhibitor::heldLocks() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return namesOf(m_state->locks);
}

} // namespace Common
