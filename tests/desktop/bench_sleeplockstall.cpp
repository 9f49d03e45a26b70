// How long the thread that holds off sleep is kept from its own work: the window's GUI thread
// asks for the sleep locks when an operation starts and lets them go when it ends. A timer beats
// every 2 ms on that thread while operations start and end every 100 ms; the longest gap between
// two beats, less the interval, is the stall. Measured with a system bus that takes connections
// and never answers (a hung bus daemon), and, as the reference in the same run, with no bus at
// all (nothing to ask). The goal: under 20 ms with the silent bus, within the reference's stall.

#include "common/AppExtension.h"

#include "BenchmarkGoal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kBeatMs = 2;
constexpr int kToggleMs = 100;
constexpr double kGoalMs = 20.0;

// The longest stall in `windowMs` of operations starting and ending, in milliseconds.
double longestStall(QCoreApplication& app, int windowMs)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Common::AppExtension extension(QStringLiteral("3c0f5f2e-52b4-4a57-9f55-bench0sleep0"));
    qint64 longestNs = 0;
    QElapsedTimer beat;
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    heart.setInterval(kBeatMs);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, beat.nsecsElapsed());
        beat.restart();
    });
    bool held = false;
    QTimer operations;
    operations.setInterval(kToggleMs);
    QObject::connect(&operations, &QTimer::timeout, [&] {
        held = !held;
        extension.setSystemSleepEnabled(!held);
    });
    beat.start();
    heart.start();
    operations.start();
    QTimer::singleShot(windowMs, &app, &QCoreApplication::quit);
    app.exec();
    extension.setSystemSleepEnabled(true);
    return std::max(0.0, double(longestNs) / 1e6 - kBeatMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int windowMs = qEnvironmentVariableIsSet("CI") ? 3000 : 10000;
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("silent-bus")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (listener < 0 || size_t(path.size()) >= sizeof address.sun_path) {
        return 1;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    // Connections complete in the backlog and are never read from.
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 128) != 0) {
        return 1;
    }

    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path + "-none");
    const double none = longestStall(app, windowMs);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path);
    const double silent = longestStall(app, windowMs);
    ::close(listener);

    std::printf("longest stall of the thread that holds off sleep, operations starting and ending "
                "every %d ms for %d s: %.1f ms with a system bus that never answers, %.1f ms "
                "without any bus (reference)\n",
                kToggleMs, windowMs / 1000, silent, none);
    // The reference's stall is what this machine gives any thread in the same window: the noise.
    BenchmarkGoal goal;
    goal.check(QStringLiteral("longest stall with a silent system bus (ms)"), silent,
               BenchmarkGoal::Bound::AtMost, kGoalMs, none);
    return goal.exitCode();
}
