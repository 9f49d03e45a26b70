// Start-up benchmark: the production program against the floor (one Rectangle in a Qt Quick window
// on the same renderer) and, as a yardstick, a desktop firmware tool, each started under the X
// server of the test command, alternately, in an empty home and runtime folder with a private bus
// of its own. For each run: the time from the start of the process until its first frame is
// painted (the Qt programs' render loop reports each frame it swapped, right after frameSwapped;
// the other program only until it has a viewable top-level window), and its peak resident memory a
// moment later. Medians of the runs; the goals are ratios to the floor measured in the same run:
// time and memory at most 1.3 times the floor's. Fails when a goal is missed by more than the
// runs' own spread (see BenchmarkGoal), or when the production program paints no frame at all.

#include "BenchmarkGoal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr double kGoalRatio = 1.3;
// Every frame the render loop of a Qt Quick window swapped, on its error output.
const QByteArray kFrameLog = "Frame rendered with";
const QString kFrameLogRules =
    QStringLiteral("QT_LOGGING_RULES=qt.scenegraph.time.renderloop=true");
constexpr int kWindowWaitMs = 60000;
constexpr int kPollMs = 2;
// Long enough for a first page to be drawn and its data read, the same for both programs.
constexpr int kSettleMs = 1500;
constexpr int kStopWaitMs = 10000;

struct Sample {
    bool shown = false;
    double ms = 0;       // to the first painted frame, or to the viewable window without frame log
    double mappedMs = 0; // to the viewable window
    double peakMiB = 0;
};

class XServer {
public:
    XServer()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0) {
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
            const char name[] = "_NET_WM_PID";
            std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
                xcb_intern_atom_reply(m_connection,
                                      xcb_intern_atom(m_connection, 0, sizeof(name) - 1, name),
                                      nullptr),
                &free);
            m_pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }
    ~XServer() { xcb_disconnect(m_connection); }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool isConnected() const
    {
        return xcb_connection_has_error(m_connection) == 0 && m_pidAtom != XCB_ATOM_NONE;
    }

    // A mapped and viewable top-level window that names `pid` as its owner.
    bool hasViewableWindow(qint64 pid) const
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr),
            &free);
        if (!tree) {
            return false;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr),
                &free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
                continue;
            }
            std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
                xcb_get_property_reply(m_connection,
                                       xcb_get_property(m_connection, 0, children[i], m_pidAtom,
                                                        XCB_ATOM_CARDINAL, 0, 1),
                                       nullptr),
                &free);
            if (property && xcb_get_property_value_length(property.get()) == 4
                && *static_cast<const quint32*>(xcb_get_property_value(property.get()))
                    == quint32(pid)) {
                return true;
            }
        }
        return false;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

double peakResidentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(kStopWaitMs)) {
        process.kill();
        process.waitForFinished(kStopWaitMs);
    }
}

// One start of `program` in fresh folders with a private bus that serves as both session and
// system bus, so that no service of this machine is reached and no wait depends on one.
Sample measure(const XServer& x, const QString& program, const QString& busDaemon,
               const QStringList& extraEnvironment = QStringList())
{
    Sample sample;
    QTemporaryDir home;
    QTemporaryDir runtime;
    if (!home.isValid() || !runtime.isValid()) {
        return sample;
    }
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess bus;
    bus.start(busDaemon,
              {QStringLiteral("--session"), QStringLiteral("--nofork"),
               QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(kStopWaitMs) || !bus.waitForReadyRead(kStopWaitMs)) {
        stop(bus);
        return sample;
    }
    const QString address = QString::fromLocal8Bit(bus.readLine().trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    for (const QString& entry : extraEnvironment) {
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    }

    const bool frameLogged = extraEnvironment.contains(kFrameLogRules);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    app.start(program, QStringList());
    if (app.waitForStarted(kStopWaitMs)) {
        const qint64 pid = app.processId();
        bool painted = false;
        while (clock.elapsed() < kWindowWaitMs && app.state() == QProcess::Running
               && !(sample.mappedMs > 0 && (painted || !frameLogged))) {
            // Waits for the program's error output at most one poll interval.
            app.waitForReadyRead(kPollMs);
            while (app.canReadLine()) {
                const QByteArray line = app.readLine();
                if (line.contains(kFrameLog)) {
                    if (!painted) {
                        painted = true;
                        sample.ms = double(clock.nsecsElapsed()) / 1e6;
                    }
                } else {
                    std::fputs(line.constData(), stderr);
                }
            }
            if (sample.mappedMs == 0 && x.hasViewableWindow(pid)) {
                sample.mappedMs = double(clock.nsecsElapsed()) / 1e6;
            }
        }
        sample.shown = frameLogged ? painted : sample.mappedMs > 0;
        if (!frameLogged) {
            sample.ms = sample.mappedMs;
        }
        if (sample.shown) {
            QThread::msleep(kSettleMs);
            sample.peakMiB = peakResidentMiB(pid);
        }
    }
    stop(app);
    stop(bus);
    return sample;
}

double median(const std::vector<double>& values)
{
    return BenchmarkGoal::median(values);
}

struct Series {
    QString name;
    QString program;
    QStringList environment;
    std::vector<double> ms;
    std::vector<double> mappedMs;
    std::vector<double> mib;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(
            stderr,
            "usage: bench_startup <pellora> <dbus-daemon> <floor program> [other program]\n");
        return 2;
    }
    const QString busDaemon = args.at(2);
    const QString other = args.size() > 4 ? QStandardPaths::findExecutable(args.at(4)) : QString();

    XServer x;
    if (!x.isConnected()) {
        std::fprintf(stderr, "no X server (DISPLAY)\n");
        return 1;
    }

    // Like for like: Pellora draws in software, so the GTK program draws with its software
    // renderer (cairo) too, and the floor is a Qt Quick window on Pellora's renderer.
    std::vector<Series> series;
    series.push_back({QStringLiteral("pellora"), args.at(1), {kFrameLogRules}, {}, {}, {}});
    series.push_back({QStringLiteral("Qt Quick floor"), args.at(3), {kFrameLogRules}, {}, {}, {}});
    if (!other.isEmpty()) {
        series.push_back({QStringLiteral("gnome-firmware"),
                          other,
                          {QStringLiteral("GSK_RENDERER=cairo")},
                          {},
                          {},
                          {}});
    }

    // One start of each first, unmeasured, so that all find their files in the page cache.
    for (const Series& s : series) {
        measure(x, s.program, busDaemon, s.environment);
    }
    BenchmarkGoal goal;
    for (int run = 0; run < kRuns; ++run) {
        for (Series& s : series) {
            const Sample sample = measure(x, s.program, busDaemon, s.environment);
            if (!sample.shown) {
                std::printf("run %d: %s painted no frame within %d ms\n", run + 1,
                            qPrintable(s.name), kWindowWaitMs);
                if (&s == &series.front()) {
                    goal.notMeasured(QStringLiteral("pellora's first frame"));
                    return goal.exitCode();
                }
                continue;
            }
            s.ms.push_back(sample.ms);
            s.mappedMs.push_back(sample.mappedMs);
            s.mib.push_back(sample.peakMiB);
            std::printf("run %d: %-15s %8.1f ms %8.1f MiB (window viewable after %.1f ms)\n",
                        run + 1, qPrintable(s.name), sample.ms, sample.peakMiB, sample.mappedMs);
        }
        std::fflush(stdout);
    }

    for (const Series& s : series) {
        if (s.ms.empty()) {
            std::printf("%-15s not measured (no window)\n", qPrintable(s.name));
            continue;
        }
        const bool painted = s.environment.contains(kFrameLogRules);
        std::printf(
            "%-15s time to %s %.1f ms (spread %.1f), viewable window %.1f ms, peak resident "
            "memory %.1f MiB (spread %.2f); medians of %zu%s\n",
            qPrintable(s.name), painted ? "first painted frame" : "viewable window", median(s.ms),
            BenchmarkGoal::spread(s.ms), median(s.mappedMs), median(s.mib),
            BenchmarkGoal::spread(s.mib), s.ms.size(),
            painted ? ""
                    : qPrintable(QStringLiteral(", with ") + s.environment.join(QLatin1Char(' '))));
    }
    const Series& own = series[0];
    const Series& floor = series[1];
    if (series.size() > 2 && !series[2].ms.empty()) {
        std::printf("ratio pellora / gnome-firmware (GSK_RENDERER=cairo), viewable window: time "
                    "%.2f, memory %.2f\n",
                    median(own.mappedMs) / median(series[2].ms),
                    median(own.mib) / median(series[2].mib));
    } else if (other.isEmpty()) {
        std::printf("gnome-firmware: not installed\n");
    }
    if (floor.ms.empty()) {
        goal.notMeasured(QStringLiteral("the floor's first frame"));
        return goal.exitCode();
    }
    goal.check(QStringLiteral("time to first painted frame, pellora / floor"),
               median(own.ms) / median(floor.ms), BenchmarkGoal::Bound::AtMost, kGoalRatio,
               BenchmarkGoal::ratioNoise(own.ms, floor.ms));
    goal.check(QStringLiteral("peak resident memory, pellora / floor"),
               median(own.mib) / median(floor.mib), BenchmarkGoal::Bound::AtMost, kGoalRatio,
               BenchmarkGoal::ratioNoise(own.mib, floor.mib));
    return goal.exitCode();
}
