// The longest stall of the GUI thread while the receiver page is shown for a receiver that does
// not answer: its version request gets no answer ever (every read waits out its time-out), and it
// comes back under a new path every few seconds, which asks it again. A timer on the GUI thread
// beats every few milliseconds; the gap between two beats, less the interval, is a stall.
//
// On a loaded machine most of a long gap can be the system running other threads while ours was
// ready to run: the kernel counts that time for each thread (its run-queue wait,
// /proc/thread-self/schedstat). So each gap is also taken without that wait, which leaves what
// the program itself spent: running, or waiting for something of its own (a lock, a device, the X
// server); the processor time within it is printed too. The goal is for that figure; the wall
// figures are printed beside it, the longest and the 99th percentile. Fails only when the window
// cannot be brought up.

#include "WindowApp.h"
#include "WindowRig.h"

#include "app/Application.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimReceiver.h"

#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kBeatMs = 2;
constexpr int kPageTimeoutMs = 20000;
constexpr int kReplugMs = 2500;

// The calling thread's time on the processor and its time spent ready to run but not run, in
// nanoseconds, from the kernel's scheduler statistics.
class SchedulerTimes {
public:
    struct Times {
        qint64 runningNs = -1; // -1: no statistics
        qint64 waitingNs = -1;
    };

    SchedulerTimes()
        : m_fd(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {
    }
    ~SchedulerTimes()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SchedulerTimes(const SchedulerTimes&) = delete;
    SchedulerTimes& operator=(const SchedulerTimes&) = delete;

    Times now() const
    {
        char text[96] = {};
        if (m_fd < 0 || ::pread(m_fd, text, sizeof text - 1, 0) <= 0)
            return {};
        // "<time on the processor> <time waiting to run> <time slices>"
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2)
            return {};
        return {qint64(running), qint64(waiting)};
    }

private:
    int m_fd;
};

double stallMs(qint64 gapNs)
{
    return std::max(0.0, double(gapNs) / 1e6 - kBeatMs);
}

} // namespace

int main(int argc, char** argv)
{
    WindowApp run(argc, argv);
    if (!run.isValid())
        return 1;

    const int windowMs = qEnvironmentVariableIsSet("CI") ? 5000 : 30000;
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    HidSim::SimReceiver receiver(QStringLiteral("RX-SILENT"),
                                 Version(Version::makeNumber(1, 40, 0), 0));
    receiver.plug();
    // From its next appearance on, the receiver takes requests and never answers them.
    sim.addFault(receiver.id(), HidSim::SimReceiver::kMainInterface,
                 {HidSim::Fault::ReadTimeout, 0, -1});
    receiver.unplug();
    receiver.plug();

    WindowRig window(run.app());
    if (!window.open()
        || !window.openPage("receiverButton", QStringLiteral("receiverPage"), kPageTimeoutMs))
        return 1;

    const SchedulerTimes scheduler;
    const bool counted = scheduler.now().runningNs >= 0;
    std::vector<qint64> gapsNs;
    gapsNs.reserve(size_t(windowMs / kBeatMs) + 1);
    qint64 longestOwnNs = 0;
    qint64 longestOwnRunningNs = 0;
    SchedulerTimes::Times last = scheduler.now();
    QElapsedTimer beat;
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    heart.setInterval(kBeatMs);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        const qint64 gap = beat.nsecsElapsed();
        beat.restart();
        const SchedulerTimes::Times times = scheduler.now();
        gapsNs.push_back(gap);
        const qint64 own = gap - (counted ? times.waitingNs - last.waitingNs : 0);
        if (own > longestOwnNs) {
            longestOwnNs = own;
            longestOwnRunningNs = times.runningNs - last.runningNs;
        }
        last = times;
    });
    beat.start();
    heart.start();
    // Every few seconds the receiver goes and comes back at once (one change for the device
    // watch): each new appearance is asked for its version again, and waits out the time-out.
    // The bus is the system's, not the window's: the plugging runs on a thread of its own, so
    // that its waits for the simulator are not counted as the GUI thread's.
    std::mutex stopMutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread replug([&] {
        std::unique_lock<std::mutex> guard(stopMutex);
        while (!stopped.wait_for(guard, std::chrono::milliseconds(kReplugMs),
                                 [&] { return stopping; })) {
            receiver.unplug();
            receiver.plug();
        }
    });
    QTimer::singleShot(windowMs, &run.app(), &QCoreApplication::quit);
    run.app().exec();
    heart.stop();
    {
        const std::lock_guard<std::mutex> guard(stopMutex);
        stopping = true;
    }
    stopped.notify_all();
    replug.join();
    if (gapsNs.empty()) {
        std::fprintf(stderr, "the GUI thread never beat\n");
        return 1;
    }

    std::sort(gapsNs.begin(), gapsNs.end());
    const qint64 p99 = gapsNs[std::min(gapsNs.size() - 1, gapsNs.size() * 99 / 100)];
    // Without the scheduler's statistics the program's own share cannot be told: the wall figure.
    if (counted) {
        std::printf("longest GUI-thread stall of the program's own %.1f ms in %d s with a receiver "
                    "that does not answer (goal: under 20 ms): a gap of %.1f ms between two beats "
                    "less the system's wait, %.1f ms of it on the processor and the rest waiting "
                    "(for a lock, the X server, the disk)\n",
                    stallMs(longestOwnNs), windowMs / 1000, double(longestOwnNs) / 1e6,
                    double(longestOwnRunningNs) / 1e6);
    } else {
        std::printf(
            "longest GUI-thread stall %.1f ms (wall clock: no scheduler statistics) in %d s "
            "with a receiver that does not answer (goal: under 20 ms)\n",
            stallMs(gapsNs.back()), windowMs / 1000);
    }
    std::printf("wall clock, including time the system ran other threads: longest %.1f ms, 99th "
                "percentile %.1f ms, %zu beats of %d ms; page at the end: %s\n",
                stallMs(gapsNs.back()), stallMs(p99), gapsNs.size(), kBeatMs,
                qPrintable(window.pageName()));
    return 0;
}
