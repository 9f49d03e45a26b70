// Idle cost of the production program over the real hidapi backend: the program is started on its
// welcome page while the emulated kernel shows 0, 30 and 300 HID interfaces of devices it does not
// know, and its processor time is sampled over a window. Prints the share of one core for each.
// Everything runs on an X server of its own (no other test's windows on it), and the control, an
// idle Qt Quick window with one Rectangle (the start-up floor), is sampled the same way in the
// same run: what an idle window costs here by itself, the noise of the figure. Goal: at most
// 0.2 % of a core in each case; a miss by more than the control's own use fails (BenchmarkGoal).
// Runs under umockdev-wrapper; the programs started here inherit the emulated /sys and /dev.

#include "BenchmarkGoal.h"
#include "IdleProgram.h"
#include "KernelHidTestbed.h"
#include "ReceiverDescriptors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kInterfacesPerDevice = 3;
// Start-up and the first page are not idle time: the window begins once a second has passed with
// (almost) no processor time, or after this at most.
constexpr int kSettleLimitMs = 60000;
constexpr double kGoalPercent = 0.2;
constexpr int kServerWaitMs = 10000;

// An X server of the benchmark's own, for its programs only.
class OwnXServer {
public:
    OwnXServer()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (m_server.waitForStarted(kServerWaitMs) && m_server.waitForReadyRead(kServerWaitMs))
            m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~OwnXServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(kServerWaitMs))
            m_server.kill();
        m_server.waitForFinished(kServerWaitMs);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Empty when it did not start.
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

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

    IdleProgram app(program);
    if (!app.isStarted())
        return -1;
    app.waitUntilQuiet(kSettleLimitMs);
    const double before = app.processorSeconds();
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(windowMs);
    const double after = app.processorSeconds();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    if (before < 0 || after < 0)
        return -1;
    return 100.0 * (after - before) / elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 3) {
        std::fprintf(stderr, "usage: bench_idlecpu <pellora> <control program>\n");
        return 2;
    }
    if (!KernelHidTestbed::isPreloaded()) {
        std::fprintf(stderr, "not running under umockdev-wrapper\n");
        return 1;
    }
    // The full window on a developer's machine, a shorter one in CI.
    const int windowMs = qEnvironmentVariableIsSet("CI") ? 10000 : 60000;
    const QString program = app.arguments().at(1);
    const QString control = app.arguments().at(2);
    BenchmarkGoal goal;
    const OwnXServer x;
    if (x.display().isEmpty()) {
        goal.notMeasured(QStringLiteral("an X server of its own (Xvfb)"));
        return goal.exitCode();
    }
    qputenv("DISPLAY", x.display().toLocal8Bit());
    for (const int interfaces : {0, 30, 300}) {
        const double percent = measure(program, interfaces, windowMs);
        const double controlPercent = measure(control, interfaces, windowMs);
        if (percent < 0 || controlPercent < 0) {
            std::printf("%3d unrelated HID interfaces: %s did not run\n", interfaces,
                        percent < 0 ? "the program" : "the control");
            goal.notMeasured(QStringLiteral("idle processor use"));
            return goal.exitCode();
        }
        std::printf("%3d unrelated HID interfaces: idle processor use %.2f %% of a core over %d s; "
                    "the control (an idle Qt Quick window) %.2f %%\n",
                    interfaces, percent, windowMs / 1000, controlPercent);
        goal.check(
            QStringLiteral("idle processor use with %1 unrelated interfaces, %").arg(interfaces),
            percent, BenchmarkGoal::Bound::AtMost, kGoalPercent, controlPercent);
    }
    return goal.exitCode();
}
