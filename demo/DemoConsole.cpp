/*
 * Turns bytes arriving on a descriptor into command lines for DemoDevices and prints the replies.
 * The notifier calls readInput(), which takes one chunk, adds it to m_pending and handles each
 * whole line there, keeping an unfinished tail for the next call. End of input or a lasting read
 * error disables the notifier, which isActive() then shows.
 */
#include "demo/DemoConsole.h"

#include "demo/DemoDevices.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxLineLength = 1024;
constexpr int kReadChunk = 4096;

} // namespace

DemoConsole::DemoConsole(DemoDevices& devices, int fd, QObject* parent)
    : QObject(parent)
    , m_devices(devices)
    , m_fd(fd)
    , m_interactive(isatty(fd) == 1)
{
    const int flags = fcntl(m_fd, F_GETFL);
    // A closed or write-only descriptor gets no notifier, so the console stays inactive.
    if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) {
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DemoConsole::readInput);
    if (m_interactive) {
        std::fprintf(stdout, "Simulated devices: type \"help\" for the commands.\n");
        std::fflush(stdout);
    }
}

DemoConsole::~DemoConsole() = default;

bool DemoConsole::isActive() const
{
    return m_notifier && m_notifier->isEnabled();
}

void DemoConsole::stop()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
}

void DemoConsole::readInput()
{
    char chunk[kReadChunk];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (n <= 0) {
        stop();
        return;
    }
    m_pending.append(chunk, int(n));
    for (;;) {
        const int end = m_pending.indexOf('\n');
        if (end < 0) {
            // A line that passes 1024 bytes without its end is dropped at once to bound the
            // memory; m_overlong makes the rest, up to the next newline, give one "line too long"
            // instead of running as a command.
            if (m_pending.size() > kMaxLineLength) {
                m_pending.clear();
                m_overlong = true;
            }
            return;
        }
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (m_overlong || line.size() > kMaxLineLength) {
            m_overlong = false;
            reply(QStringLiteral("line too long"));
        } else if (!line.trimmed().isEmpty()) {
            reply(m_devices.execute(QString::fromUtf8(line)));
        }
    }
}

void DemoConsole::reply(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}
