#include "io/DeviceMonitor.h"

#include <libudev.h>

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Io {

// udev's monitor on the hidraw subsystem: the events come after udev has applied its rules, so a
// node announced here already carries the access the rules give. An eventfd carries wake().
struct DeviceMonitor::State {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    int monitorFd = -1;
    int wakeFd = -1;

    ~State()
    {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    bool subscribe()
    {
        context = udev_new();
        if (!context)
            return false;
        monitor = udev_monitor_new_from_netlink(context, "udev");
        if (!monitor
            || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
            || udev_monitor_enable_receiving(monitor) < 0)
            return false;
        monitorFd = udev_monitor_get_fd(monitor);
        return monitorFd >= 0;
    }

    // Takes in every event already queued.
    void drain()
    {
        // The monitor's socket does not block: the loop ends when the queue is empty.
        while (udev_device* device = udev_monitor_receive_device(monitor))
            udev_device_unref(device);
    }
};

DeviceMonitor::DeviceMonitor()
    : m_state(std::make_unique<State>())
{
    m_state->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

DeviceMonitor::~DeviceMonitor() = default;

bool DeviceMonitor::start()
{
    if (m_state->monitorFd >= 0)
        return true;
    if (m_state->subscribe())
        return true;
    if (m_state->monitor)
        udev_monitor_unref(m_state->monitor);
    m_state->monitor = nullptr;
    m_state->monitorFd = -1;
    return false;
}

DeviceMonitor::Wait DeviceMonitor::wait(int timeoutMs)
{
    pollfd fds[2] = {{m_state->wakeFd, POLLIN, 0}, {m_state->monitorFd, POLLIN, 0}};
    const nfds_t count = m_state->monitorFd >= 0 ? 2 : 1;
    int ready = 0;
    do {
        ready = ::poll(fds, count, timeoutMs < 0 ? 0 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return Wait::TimedOut;
    if (fds[0].revents & POLLIN) {
        std::uint64_t value = 0;
        const ssize_t got = ::read(m_state->wakeFd, &value, sizeof value);
        static_cast<void>(got);
        return Wait::Woken;
    }
    if (count == 2 && fds[1].revents != 0) {
        // Also when the queue overflowed and events were lost: the caller enumerates either way.
        m_state->drain();
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            // A broken socket would wake every poll: from now on the caller polls instead.
            udev_monitor_unref(m_state->monitor);
            m_state->monitor = nullptr;
            m_state->monitorFd = -1;
        }
        return Wait::Changed;
    }
    return Wait::TimedOut;
}

bool DeviceMonitor::isActive() const
{
    return m_state->monitorFd >= 0;
}

std::uint64_t DeviceMonitor::fingerprint() const
{
    // One directory read, no call per node: sysfs numbers every node it creates afresh (on 64-bit
    // systems the number carries a generation and is not given out twice in a boot), so a node
    // that went and came back under the same name shows with another inode number.
    std::vector<std::pair<std::string, ino_t>> nodes;
    DIR* dir = ::opendir("/sys/class/hidraw");
    if (!dir) {
        // No hidraw node at all (the class appears with the first one), or no answer to be had.
        return errno == ENOENT ? 1 : 0;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            nodes.emplace_back(entry->d_name, entry->d_ino);
    }
    ::closedir(dir);
    std::sort(nodes.begin(), nodes.end());
    std::string all;
    for (const auto& node : nodes)
        all += node.first + '>' + std::to_string(node.second) + '\n';
    // Never 0, which means "no fingerprint".
    return std::uint64_t(std::hash<std::string>()(all)) | 1;
}

void DeviceMonitor::wake()
{
    const std::uint64_t one = 1;
    const ssize_t put = ::write(m_state->wakeFd, &one, sizeof one);
    static_cast<void>(put);
}

} // namespace Io
