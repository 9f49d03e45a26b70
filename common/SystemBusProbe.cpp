/*
 * Finds the bus socket in an address list and tests whether something there talks. The constructor
 * settles the socket name once; probe() then makes a new non-blocking connection on each call,
 * sends the opening of a client's authentication and reads until one line has come back. A single
 * deadline, fixed before connecting, is shared by the steps through waitFor(), so a slow step
 * leaves less time for the next.
 */
#include "common/SystemBusProbe.h"

#include "utils/UniqueFd.h"

#include <QList>
#include <QtGlobal>

#include <chrono>
#include <cstring>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Common {

namespace {

constexpr char kDefaultAddress[] = "unix:path=/var/run/dbus/system_bus_socket";

// Undoes the %XX escapes of a bus address value.
QByteArray unescape(const QByteArray& value)
{
    return QByteArray::fromPercentEncoding(value);
}

// The first Unix socket of a list of addresses separated by ';'.
QByteArray unixSocketOf(const QByteArray& addresses)
{
    // Splitting comes before unescaping, so an escaped separator (%3b, %2c) stays part of the
    // value: "unix:path=/tmp/a%2cb,guid=1" gives "/tmp/a,b".
    for (const QByteArray& address : addresses.split(';')) {
        if (!address.startsWith("unix:")) {
            continue;
        }
        for (const QByteArray& pair : address.mid(5).split(',')) {
            if (pair.startsWith("path=")) {
                return unescape(pair.mid(5));
            }
            if (pair.startsWith("abstract=")) {
                return QByteArray(1, '\0') + unescape(pair.mid(9));
            }
        }
    }
    return QByteArray();
}

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative: poll() takes a negative time-out as no limit at all, while 0 only looks and
    // returns.
    return left > 0 ? int(left) : 0;
}

// Waits for `events` until the deadline; false on time-out or error.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, msLeft(deadline));
        // A signal cuts the wait short; the next turn asks only for the time still left.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n > 0 && (entry.revents & events) != 0;
    }
}

} // namespace

SystemBusProbe::SystemBusProbe(const QByteArray& address)
{
    QByteArray addresses = address;
    if (addresses.isEmpty()) {
        addresses = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    if (addresses.isEmpty()) {
        addresses = kDefaultAddress;
    }
    m_socket = unixSocketOf(addresses);
}

SystemBusProbe::Result SystemBusProbe::probe(int timeoutMs) const
{
    sockaddr_un target{};
    // The name must be strictly shorter than sun_path, so that the zeroed structure keeps a
    // terminating zero after a path.
    if (m_socket.isEmpty() || std::size_t(m_socket.size()) >= sizeof target.sun_path) {
        return Result::Unknown;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    target.sun_family = AF_UNIX;
    std::memcpy(target.sun_path, m_socket.constData(), std::size_t(m_socket.size()));
    // A path counts its terminating zero; an abstract name must not, since each of its bytes is
    // significant. On Linux the 31-character default path gives 2 + 31 + 1 = 34.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path)
                                       + std::size_t(m_socket.size())
                                       + (m_socket.startsWith('\0') ? 0 : 1));

    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) {
        return Result::Unreachable;
    }
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&target), length) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) {
            return Result::Unreachable;
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (!waitFor(socket.get(), POLLOUT, deadline)
            || ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            return Result::Silent;
        }
    }

    // A client's first bytes: a zero byte, then its authentication request.
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    // The user id goes as the hex of its decimal digits: 1000 is sent as 31303030.
    const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid.toHex() + "\r\n";
    qsizetype sent = 0;
    while (sent < hello.size()) {
        if (!waitFor(socket.get(), POLLOUT, deadline)) {
            return Result::Silent;
        }
        // With MSG_NOSIGNAL a bus that hangs up gives an error here rather than a SIGPIPE, which
        // by default ends the process.
        const ssize_t n = ::send(socket.get(), hello.constData() + sent,
                                 std::size_t(hello.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return Result::Silent;
        }
        sent += n;
    }
    // Any line back ("OK ...", "REJECTED ...") shows a bus that talks.
    QByteArray answer;
    while (!answer.contains("\r\n")) {
        if (!waitFor(socket.get(), POLLIN, deadline)) {
            return Result::Silent;
        }
        char buffer[256];
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        // The size limit stops a long answer without a line break before the deadline does.
        if (n <= 0 || answer.size() > 4096) {
            return Result::Silent;
        }
        answer.append(buffer, int(n));
    }
    return Result::Answers;
}

} // namespace Common
