#pragma once

#include <QByteArray>

namespace Common {

// Tells, within a time limit, whether the system bus answers at all: it connects to the bus's
// socket and starts the authentication that every client starts, and waits for any answer. The
// bus library itself waits without a limit for a bus that accepts and never answers; asking this
// first keeps such a bus from holding anyone up for longer than the limit.
class SystemBusProbe {
public:
    // `address` is a bus address as in DBUS_SYSTEM_BUS_ADDRESS; empty means that variable, or
    // the standard system bus socket when it is unset.
    explicit SystemBusProbe(const QByteArray& address = QByteArray());

    enum class Result {
        Answers,     // it answered the authentication request in time
        Silent,      // it took the connection but said nothing in time, or broke it off
        Unreachable, // no socket there, or it refused the connection
        Unknown,     // an address this probe cannot try (not a Unix socket): nothing was tried
    };
    Result probe(int timeoutMs) const;

    // The socket the address names: a path, or an abstract name with a leading '\0'. Empty when
    // the address names no Unix socket.
    QByteArray socketName() const { return m_socket; }

private:
    QByteArray m_socket;
};

} // namespace Common
