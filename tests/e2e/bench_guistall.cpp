// How long the GUI thread is held when a page opens, and the longest stall while a page is shown,
// both on the wall clock, with a receiver that does not answer: its version request gets no answer
// ever (every read waits out its time-out), and it comes back under a new path every few seconds,
// which asks it again.
//
// A page's opening is measured from the click (the mouse press and release sent to the window) to
// the first frame the window swaps after it, with the page in it: the time the user waits to see
// it, all of it on the GUI thread. The welcome page's tile opens the receiver's page and its back
// arrow goes back, several times; the median of each is the figure, its spread the noise. A timer
// on the GUI thread beats every few milliseconds meanwhile and for a while afterwards with the
// receiver's page shown: the longest gap between two beats, less the interval, is the longest
// stall. The reference measured beside it is the same beat on the idle welcome page before any
// click: what this machine's load adds to a gap by itself. Goals: every page opens in under 20 ms,
// and no stall reaches 20 ms; a goal missed by more than the noise fails (BenchmarkGoal).

#include "BenchmarkGoal.h"
#include "WindowApp.h"
#include "WindowRig.h"

#include "app/Application.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimReceiver.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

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
constexpr int kOpenings = 9;
constexpr double kGoalMs = 20;

// The GUI thread's heartbeat: every gap between two beats, on the wall clock.
class Heartbeat {
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kBeatMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_beat.nsecsElapsed();
            m_beat.restart();
            m_gapsMs.push_back(std::max(0.0, double(gap) / 1e6 - kBeatMs));
        });
    }
    void start()
    {
        m_gapsMs.clear();
        m_beat.start();
        m_timer.start();
    }
    // The gaps since start(), as stalls (the gap less the interval), in milliseconds.
    std::vector<double> stop()
    {
        m_timer.stop();
        return m_gapsMs;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_beat;
    std::vector<double> m_gapsMs;
};

double longest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double percentile99(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

// Runs the event loop for `ms`.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
    BenchmarkGoal goal;
    if (!window.open()
        || !QTest::qWaitFor(
            [&] {
                return window.item("receiverButton") && window.item("receiverButton")->isEnabled();
            },
            kPageTimeoutMs)) {
        goal.notMeasured(QStringLiteral("the window with the receiver's tile"));
        return goal.exitCode();
    }

    // Every few seconds the receiver goes and comes back at once (one change for the device
    // watch): each new appearance is asked for its version again, and waits out the time-out.
    // The bus is the system's, not the window's: the plugging runs on a thread of its own.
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

    Heartbeat heart;
    // The reference: the idle welcome page.
    heart.start();
    idle(windowMs / 3);
    const std::vector<double> idleGaps = heart.stop();

    // From the click to the first frame swapped with the new page.
    QElapsedTimer clock;
    clock.start();
    qint64 swappedNs = -1;
    QObject::connect(window.window(), &QQuickWindow::frameSwapped,
                     [&] { swappedNs = clock.nsecsElapsed(); });
    auto open = [&](const char* button, const QString& page, std::vector<double>& times) {
        if (!QTest::qWaitFor(
                [&] { return window.item(button) && window.item(button)->isVisible(); },
                kPageTimeoutMs))
            return false;
        // Nothing left to draw from before the click.
        idle(100);
        swappedNs = -1;
        const qint64 clicked = clock.nsecsElapsed();
        window.click(window.item(button));
        if (!QTest::qWaitFor([&] { return window.pageName() == page && swappedNs > clicked; },
                             kPageTimeoutMs))
            return false;
        times.push_back(double(swappedNs - clicked) / 1e6);
        return true;
    };
    std::vector<double> toReceiver;
    std::vector<double> toWelcome;
    heart.start();
    bool opened = true;
    for (int i = 0; i < kOpenings && opened; ++i) {
        opened = open("receiverButton", QStringLiteral("receiverPage"), toReceiver)
            && open("backButton", QStringLiteral("welcomePage"), toWelcome);
    }
    opened = opened && open("receiverButton", QStringLiteral("receiverPage"), toReceiver);
    // The receiver's page shown while the receiver keeps coming back unanswered.
    idle(windowMs);
    const std::vector<double> shownGaps = heart.stop();
    const QString lastPage = window.pageName();

    {
        const std::lock_guard<std::mutex> guard(stopMutex);
        stopping = true;
    }
    stopped.notify_all();
    replug.join();

    std::printf("receiver's page opened from the click to its first frame: median %.1f ms (spread "
                "%.1f), longest %.1f ms, %zu times\n",
                BenchmarkGoal::median(toReceiver), BenchmarkGoal::spread(toReceiver),
                longest(toReceiver), toReceiver.size());
    std::printf(
        "welcome page opened by the back arrow: median %.1f ms (spread %.1f), longest %.1f ms, %zu "
        "times\n",
        BenchmarkGoal::median(toWelcome), BenchmarkGoal::spread(toWelcome), longest(toWelcome),
        toWelcome.size());
    std::printf("GUI-thread stalls (wall clock, beat of %d ms): idle welcome page longest %.1f ms, "
                "99th percentile %.1f ms over %d s; with the pages opening and the receiver's page "
                "shown longest %.1f ms, 99th percentile %.1f ms over %d s; page at the end: %s\n",
                kBeatMs, longest(idleGaps), percentile99(idleGaps), windowMs / 3000,
                longest(shownGaps), percentile99(shownGaps), windowMs / 1000, qPrintable(lastPage));
    if (!opened) {
        goal.notMeasured(QStringLiteral("a page opening"));
        return goal.exitCode();
    }
    // The machine's own noise: how late the idle beat already comes, at the 99th percentile.
    const double machineNoise = percentile99(idleGaps);
    goal.check(QStringLiteral("receiver's page opening, median ms"),
               BenchmarkGoal::median(toReceiver), BenchmarkGoal::Bound::AtMost, kGoalMs,
               BenchmarkGoal::spread(toReceiver) + machineNoise);
    goal.check(QStringLiteral("welcome page opening, median ms"), BenchmarkGoal::median(toWelcome),
               BenchmarkGoal::Bound::AtMost, kGoalMs,
               BenchmarkGoal::spread(toWelcome) + machineNoise);
    goal.check(QStringLiteral("longest GUI-thread stall while shown, ms"), longest(shownGaps),
               BenchmarkGoal::Bound::AtMost, kGoalMs, longest(idleGaps));
    return goal.exitCode();
}
