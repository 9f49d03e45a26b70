#include "app/DisplayCheck.h"

#include "utils/UniqueFd.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace DisplayCheck {

namespace {

// How long a display server across the network may take to accept: one that does not answer in
// this time is left to the platform plugin rather than called absent.
constexpr int kTcpWaitMs = 1000;
constexpr int kX11TcpPortBase = 6000;

// The value after `option` ("-platform xcb" or "--platform xcb"); empty without it.
QString optionValue(const QStringList& arguments, const QString& option)
{
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1Char('-') + option
            || arguments[i] == QLatin1String("--") + option) {
            return arguments[i + 1];
        }
    }
    return QString();
}

// Whether a server accepts on the local socket `path`; `abstract` for Linux's abstract namespace,
// which has no file.
bool unixSocketAnswers(const QByteArray& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.isEmpty() || size_t(path.size()) + offset >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size())
                                  + (abstract ? 0 : 1));
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.get() >= 0
        && ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

enum class Answer { Accepts, Refuses, Unknown };

// Whether a server accepts at `host`:`port`. A name that does not resolve, or every address
// refusing, is Refuses; an address that keeps silent is Unknown.
Answer tcpAnswers(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found)
        != 0) {
        return Answer::Refuses;
    }
    Answer answer = Answer::Refuses;
    for (const addrinfo* a = found; a != nullptr && answer != Answer::Accepts; a = a->ai_next) {
        const UniqueFd socket(::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socket.get() < 0
            || ::fcntl(socket.get(), F_SETFL, ::fcntl(socket.get(), F_GETFL) | O_NONBLOCK) != 0) {
            continue;
        }
        if (::connect(socket.get(), a->ai_addr, a->ai_addrlen) == 0) {
            answer = Answer::Accepts;
            break;
        }
        if (errno != EINPROGRESS) {
            continue;
        }
        pollfd waiting{socket.get(), POLLOUT, 0};
        const int ready = ::poll(&waiting, 1, kTcpWaitMs);
        int error = 0;
        socklen_t size = sizeof(error);
        if (ready == 0) {
            answer = Answer::Unknown;
        } else if (ready > 0 && ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0
                   && error == 0) {
            answer = Answer::Accepts;
        }
    }
    ::freeaddrinfo(found);
    return answer;
}

// The X display `name` as the X client library reads it: an absolute socket path (with an
// optional ".screen"), or [protocol/][host]:number[.screen], where no host or "unix" is this
// machine's socket and any other host is reached over TCP first. Some builds of the library take
// no path at all; one that answers is left to it.
bool x11Reachable(const QString& name)
{
    if (name.startsWith(QLatin1Char('/'))) {
        const QByteArray path = QFile::encodeName(name);
        if (unixSocketAnswers(path, false)) {
            return true;
        }
        const int dot = path.lastIndexOf('.');
        const int slash = path.lastIndexOf('/');
        return dot > slash && unixSocketAnswers(path.left(dot), false);
    }
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        return false;
    }
    QString host = name.left(colon);
    QString protocol;
    const int slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        protocol = host.left(slash);
        host = host.mid(slash + 1);
    }
    bool ok = false;
    const int number = name.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok || number < 0) {
        return false;
    }
    if (!host.isEmpty() && host != QLatin1String("unix") && protocol != QLatin1String("unix")) {
        // DECnet's "host::number" is not spoken here: Qt's X connection would not reach it either.
        if (host.endsWith(QLatin1Char(':'))) {
            return false;
        }
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
            host = host.mid(1, host.size() - 2);
        }
        const Answer answer = tcpAnswers(host.toLocal8Bit(), kX11TcpPortBase + number);
        if (answer != Answer::Refuses || !protocol.isEmpty()) {
            return answer != Answer::Refuses;
        }
        // With no protocol named, the X library falls back on this machine's socket.
    }
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
    return unixSocketAnswers(path, true) || unixSocketAnswers(path, false);
}

// The Wayland compositor's socket: WAYLAND_DISPLAY (wayland-0 without it), in the runtime folder
// unless it is an absolute path.
bool waylandReachable()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
        return true; // a connection handed over by whoever started the program
    }
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty()) {
        name = QStringLiteral("wayland-0");
    }
    if (!name.startsWith(QLatin1Char('/'))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return false;
        }
        name = QDir(runtime).filePath(name);
    }
    return unixSocketAnswers(QFile::encodeName(name), false);
}

bool platformUsable(const QString& platform, const QStringList& arguments)
{
    if (platform.startsWith(QLatin1String("xcb"))) {
        QString display = optionValue(arguments, QStringLiteral("display"));
        if (display.isEmpty()) {
            display = qEnvironmentVariable("DISPLAY");
        }
        return !display.isEmpty() && x11Reachable(display);
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        return waylandReachable();
    }
    // The offscreen and minimal platforms, a frame buffer, VNC...: no display to look for.
    return true;
}

} // namespace

bool displayReachable(const QStringList& arguments)
{
    QString platforms = optionValue(arguments, QStringLiteral("platform"));
    if (platforms.isEmpty()) {
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    }
    if (platforms.trimmed().isEmpty()) {
        platforms = QStringLiteral("xcb"); // Qt's own choice on this system
    }
    // "wayland;xcb": Qt tries each in turn.
    for (const QString& platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (platformUsable(platform.trimmed(), arguments)) {
            return true;
        }
    }
    return false;
}

} // namespace DisplayCheck
