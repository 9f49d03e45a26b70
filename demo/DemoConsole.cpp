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
    : QObject(parent), devices_(devices), fd_(fd), interactive_(isatty(fd) == 1)
{
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) {
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DemoConsole::readInput);
    if (interactive_) {
        std::fprintf(stdout, "Simulated devices: type \"help\" for the commands.\n");
        std::fflush(stdout);
    }
}

DemoConsole::~DemoConsole() = default;

bool DemoConsole::isActive() const
{
    return notifier_ && notifier_->isEnabled();
}

void DemoConsole::stop()
{
    if (notifier_) {
        notifier_->setEnabled(false);
    }
}

void DemoConsole::readInput()
{
    char chunk[kReadChunk];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (n <= 0) {
        stop();
        return;
    }
    pending_.append(chunk, int(n));
    for (;;) {
        const int end = pending_.indexOf('\n');
        if (end < 0) {
            if (pending_.size() > kMaxLineLength) {
                pending_.clear();
                overlong_ = true;
            }
            return;
        }
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        if (overlong_ || line.size() > kMaxLineLength) {
            overlong_ = false;
            reply(QStringLiteral("line too long"));
        } else if (!line.trimmed().isEmpty()) {
            reply(devices_.execute(QString::fromUtf8(line)));
        }
    }
}

void DemoConsole::reply(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}
