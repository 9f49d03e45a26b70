// The device monitor over the simulated bus, in place of the system's: every interface that a
// plug or an unplug adds or removes is one notification, as udev gives one per hidraw node.
#include "io/DeviceMonitor.h"

#include "hidsim/HidSim.h"

#include <QHash>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Io {

struct DeviceMonitor::State {
    std::mutex mutex;
    std::condition_variable changed;
    quint64 notifications = 0;
    quint64 seen = 0;
    bool woken = false;
    int listener = -1;
};

DeviceMonitor::DeviceMonitor()
    : m_state(std::make_unique<State>())
{
}

DeviceMonitor::~DeviceMonitor()
{
    if (m_state->listener >= 0)
        HidSim::Simulator::instance().removeNotificationListener(m_state->listener);
}

bool DeviceMonitor::start()
{
    if (m_state->listener >= 0)
        return true;
    State* state = m_state.get();
    m_state->listener = HidSim::Simulator::instance().addNotificationListener([state] {
        {
            const std::lock_guard<std::mutex> guard(state->mutex);
            ++state->notifications;
        }
        state->changed.notify_all();
    });
    return m_state->listener >= 0;
}

bool DeviceMonitor::isActive() const
{
    return m_state->listener >= 0;
}

DeviceMonitor::Wait DeviceMonitor::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_state->mutex);
    m_state->changed.wait_for(
        guard, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
        [this] { return m_state->woken || m_state->notifications != m_state->seen; });
    if (m_state->woken) {
        m_state->woken = false;
        return Wait::Woken;
    }
    if (m_state->notifications != m_state->seen) {
        m_state->seen = m_state->notifications;
        return Wait::Changed;
    }
    return Wait::TimedOut;
}

std::uint64_t DeviceMonitor::fingerprint() const
{
    // What a listing of the simulated bus's nodes would show: every path of every device.
    const HidSim::Simulator& sim = HidSim::Simulator::instance();
    QByteArray all;
    for (const HidSim::DeviceId id : sim.devices()) {
        for (int i = 0;; ++i) {
            const QByteArray path = sim.path(id, i);
            if (path.isEmpty())
                break;
            all += path + '\n';
        }
    }
    return std::uint64_t(qHash(all)) << 1 | 1;
}

void DeviceMonitor::wake()
{
    {
        const std::lock_guard<std::mutex> guard(m_state->mutex);
        m_state->woken = true;
    }
    m_state->changed.notify_all();
}

} // namespace Io
