/*
 * Measures how quickly pages open and how long the GUI thread stalls while another thread keeps
 * calling a replug function. measure() records an idle reference, times a series of page openings,
 * leaves the receiver's page shown for a while and hands the figures to the goal. The heartbeat is
 * a timer on the GUI thread, so it beats during waits that run the event loop, and whatever blocks
 * that loop appears as a long gap.
 */
#include "GuiStallRun.h"

#include "BenchmarkGoal.h"

#include "tests/support/WindowPages.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kBeatMs = 2;
constexpr int kPageTimeoutMs = 20000;
constexpr int kReplugMs = 2500;
constexpr int kOpenings = 9;
// How long the receiver's page stays shown after the openings: the idle reference before them
// takes a third of it. With CI set the window still takes in one of the receiver's returns.
constexpr int kShownMs = 30000;
constexpr int kShownCiMs = 2500;
constexpr double kGoalMs = 20;

// The GUI thread's heartbeat: every gap between two beats, on the wall clock.
class Heartbeat {
public:
    Heartbeat()
    {
        // The default coarse timer may shift its timeouts, which would look like stalls at an
        // interval of 2 ms.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kBeatMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_beat.nsecsElapsed();
            m_beat.restart();
            // Only the delay beyond the interval counts: a gap of 14.5 ms is a stall of 12.5 ms. A
            // beat that comes early counts as 0 instead of a negative value.
            m_gapsMs.push_back(std::max(0.0, double(gap) / 1e6 - kBeatMs));
        });
    }
    void start()
    {
        // Drops the earlier series, so one object can measure the idle reference and then the busy
        // part.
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

// Takes a copy because it sorts; the caller's series keeps its order.
double percentile99(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Of 1000 values this picks index 990. With 50 values the index is 49, so in a short series
    // the result is simply the longest.
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

// Runs the event loop for `ms`.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Calls `replug` every few seconds on a thread of its own until it goes.
class Replugger {
public:
    explicit Replugger(const std::function<void()>& replug)
        : m_thread([this, replug] {
            std::unique_lock<std::mutex> guard(m_mutex);
            // wait_for() returns false when the time is up, which leads to a replug, and true once
            // stopping was requested, which ends the loop. The first replug therefore comes 2.5 s
            // after the start. The mutex is held while replug() runs, so the destructor waits for
            // a call in progress.
            while (!m_stopped.wait_for(guard, std::chrono::milliseconds(kReplugMs),
                                       [this] { return m_stopping; })) {
                replug();
            }
        })
    {
    }
    ~Replugger()
    {
        {
            // Setting the flag under the mutex keeps the request from slipping in between the
            // thread's test of the flag and its going to sleep, where the notification would be
            // lost.
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_stopping = true;
        }
        m_stopped.notify_all();
        // A std::thread destroyed while still joinable ends the program, and the thread uses the
        // members of this object until it returns.
        m_thread.join();
    }
    Replugger(const Replugger&) = delete;
    Replugger& operator=(const Replugger&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    // Has to stay the last member: members are built in the order of declaration, and the thread
    // uses the mutex, condition and flag as soon as it starts.
    std::thread m_thread;
};

} // namespace

GuiStallRun::GuiStallRun(WindowPages& window, QString setting, std::function<void()> replug)
    : m_window(window)
    , m_setting(std::move(setting))
    , m_replug(std::move(replug))
{
}

void GuiStallRun::measure(BenchmarkGoal& goal)
{
    // The idle reference takes a third of this: 10 s normally, 833 ms with CI set.
    const int windowMs = qEnvironmentVariableIsSet("CI") ? kShownCiMs : kShownMs;
    // Keeps the bytes alive that `setting` points to for the printf calls below.
    const QByteArray settingName = m_setting.toLocal8Bit();
    const char* setting = settingName.constData();
    WindowPages& window = m_window;
    if (!window.open()
        || !QTest::qWaitFor(
            [&] {
                return window.item("receiverButton") && window.item("receiverButton")->isEnabled();
            },
            kPageTimeoutMs)) {
        goal.notMeasured(QStringLiteral("the window with the receiver's tile, %1").arg(m_setting));
        return;
    }

    std::vector<double> idleGaps;
    std::vector<double> shownGaps;
    std::vector<double> toReceiver;
    std::vector<double> toWelcome;
    bool opened = true;
    QString lastPage;
    {
        // Lives only in this block, so its thread has been joined before the figures are printed
        // and checked.
        const Replugger replugger(m_replug);
        Heartbeat heart;
        // The reference: the idle welcome page.
        heart.start();
        idle(windowMs / 3);
        idleGaps = heart.stop();

        // From the click to the first frame swapped with the new page.
        QElapsedTimer clock;
        clock.start();
        qint64 swappedNs = -1;
        const QMetaObject::Connection swaps =
            QObject::connect(window.window(), &QQuickWindow::frameSwapped,
                             [&] { swappedNs = clock.nsecsElapsed(); });
        auto open = [&](const char* button, const QString& page, std::vector<double>& times) {
            if (!QTest::qWaitFor(
                    [&] { return window.item(button) && window.item(button)->isVisible(); },
                    kPageTimeoutMs))
                return false;
            // Nothing left to draw from before the click.
            idle(100);
            // Forgets the frames drawn before the click. -1 can never pass the test against
            // `clicked`, which is at least 0.
            swappedNs = -1;
            // Read before the click is sent, so the time the window spends handling the click is
            // part of the result.
            const qint64 clicked = clock.nsecsElapsed();
            window.click(window.item(button));
            if (!QTest::qWaitFor([&] { return window.pageName() == page && swappedNs > clicked; },
                                 kPageTimeoutMs))
                return false;
            times.push_back(double(swappedNs - clicked) / 1e6);
            return true;
        };
        heart.start();
        for (int i = 0; i < kOpenings && opened; ++i) {
            opened = open("receiverButton", QStringLiteral("receiverPage"), toReceiver)
                && open("backButton", QStringLiteral("welcomePage"), toWelcome);
        }
        // One more opening after the nine rounds, so that the run ends on the receiver's page. A
        // full run thus has ten times for that page and nine for the welcome page.
        opened = opened && open("receiverButton", QStringLiteral("receiverPage"), toReceiver);
        // The receiver's page shown while the receiver keeps coming back unanswered.
        idle(windowMs);
        shownGaps = heart.stop();
        // The connected lambda refers to variables of this block, so it must be cut off before
        // they go out of scope.
        QObject::disconnect(swaps);
        lastPage = window.pageName();
    }

    std::printf("%s: receiver's page opened from the click to its first frame: median %.1f ms "
                "(spread %.1f), longest %.1f ms, %zu times\n",
                setting, BenchmarkGoal::median(toReceiver), BenchmarkGoal::spread(toReceiver),
                longest(toReceiver), toReceiver.size());
    std::printf("%s: welcome page opened by the back arrow: median %.1f ms (spread %.1f), longest "
                "%.1f ms, %zu times\n",
                setting, BenchmarkGoal::median(toWelcome), BenchmarkGoal::spread(toWelcome),
                longest(toWelcome), toWelcome.size());
    std::printf(
        "%s: GUI-thread stalls (wall clock, beat of %d ms): idle welcome page longest %.1f "
        "ms, 99th percentile %.1f ms over %.1f s; with the pages opening and the receiver's "
        "page shown longest %.1f ms, 99th percentile %.1f ms over %.1f s; page at the end: "
        "%s\n",
        setting, kBeatMs, longest(idleGaps), percentile99(idleGaps), windowMs / 3000.0,
        longest(shownGaps), percentile99(shownGaps), windowMs / 1000.0, qPrintable(lastPage));
    std::fflush(stdout);
    // The figures are printed even when a page did not open, but then they are not held against
    // the goal, as the series would be incomplete.
    if (!opened) {
        goal.notMeasured(QStringLiteral("a page opening, %1").arg(m_setting));
        return;
    }
    // The machine's own noise: how late the idle beat already comes, at the 99th percentile.
    const double machineNoise = percentile99(idleGaps);
    // Both page openings pass the spread of their own times plus the machine's noise along with
    // the limit.
    goal.check(QStringLiteral("%1: receiver's page opening, median ms").arg(m_setting),
               BenchmarkGoal::median(toReceiver), BenchmarkGoal::Bound::AtMost, kGoalMs,
               BenchmarkGoal::spread(toReceiver) + machineNoise);
    goal.check(QStringLiteral("%1: welcome page opening, median ms").arg(m_setting),
               BenchmarkGoal::median(toWelcome), BenchmarkGoal::Bound::AtMost, kGoalMs,
               BenchmarkGoal::spread(toWelcome) + machineNoise);
    // A single longest value has no spread, so the longest stall of the idle page is passed
    // instead.
    goal.check(QStringLiteral("%1: longest GUI-thread stall while shown, ms").arg(m_setting),
               longest(shownGaps), BenchmarkGoal::Bound::AtMost, kGoalMs, longest(idleGaps));
}
