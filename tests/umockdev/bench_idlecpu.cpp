// Idle cost of the production program over the real hidapi backend: the program is started on its
// welcome page while the emulated kernel shows 0, 30 and 300 HID interfaces of devices it does not
// know, and its processor time is sampled over a window. Prints the share of one core for each;
// fails only when the program does not run. Runs under umockdev-wrapper; the program started here
// inherits the emulated /sys and /dev.

#include "KernelHidTestbed.h"
#include "ReceiverDescriptors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kInterfacesPerDevice = 3;
constexpr int kStopWaitMs = 10000;
// Start-up and the first page are not idle time: the window begins once a second has passed with
// (almost) no processor time, or after this at most.
constexpr int kSettleLimitMs = 60000;
constexpr double kQuietSeconds = 0.02;

// utime + stime of a process in seconds, or -1.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it are counted from its closing bracket.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kStopWaitMs)) {
        process.kill();
        process.waitForFinished(kStopWaitMs);
    }
}

// The share of one core the program used while idle, in percent; -1 when it did not run.
double measure(const QString& program, int interfaces, int windowMs)
{
    KernelHidTestbed testbed;
    const int devices = interfaces / kInterfacesPerDevice;
    for (int i = 0; i < devices; ++i) {
        QList<QByteArray> descriptors;
        for (int n = 0; n < kInterfacesPerDevice; ++n)
            descriptors.append(ReceiverDescriptors::other());
        if (testbed.plug(0x04D9, quint16(0x1000 + i), QStringLiteral("K%1").arg(i), descriptors)
            < 0)
            return -1;
    }

    QTemporaryDir runtime;
    if (!runtime.isValid())
        return -1;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(program, QStringList());
    if (!app.waitForStarted(kStopWaitMs))
        return -1;
    QElapsedTimer settle;
    settle.start();
    double last = processorSeconds(app.processId());
    while (settle.elapsed() < kSettleLimitMs && app.state() == QProcess::Running) {
        QThread::msleep(1000);
        const double now = processorSeconds(app.processId());
        const bool quiet = now - last < kQuietSeconds;
        last = now;
        if (quiet)
            break;
    }
    const double before = processorSeconds(app.processId());
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(windowMs);
    const double after = processorSeconds(app.processId());
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const bool running = app.state() == QProcess::Running;
    stop(app);
    if (!running || before < 0 || after < 0)
        return -1;
    return 100.0 * (after - before) / elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: bench_idlecpu <pellora>\n");
        return 2;
    }
    if (!KernelHidTestbed::isPreloaded()) {
        std::fprintf(stderr, "not running under umockdev-wrapper\n");
        return 1;
    }
    // The full window on a developer's machine, a shorter one in CI.
    const int windowMs = qEnvironmentVariableIsSet("CI") ? 10000 : 60000;
    const QString program = app.arguments().at(1);
    for (const int interfaces : {0, 30, 300}) {
        const double percent = measure(program, interfaces, windowMs);
        if (percent < 0) {
            std::printf("%3d unrelated HID interfaces: the program did not run\n", interfaces);
            return 1;
        }
        std::printf("%3d unrelated HID interfaces: idle processor use %.2f %% of a core over %d s "
                    "(goal: at most 0.2 %%)\n",
                    interfaces, percent, windowMs / 1000);
        std::fflush(stdout);
    }
    return 0;
}
