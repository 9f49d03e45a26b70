// Resident memory of an idle window over time: the demonstration program (simulated devices, its
// default receiver and headset) and the production program (the machine's own HID devices), each
// on its welcome page in fresh folders, sampled at an even interval. Prints the slope of a least-
// squares line through the samples in MiB per hour (goal: about 0); fails only when a program does
// not stay up.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kStopWaitMs = 10000;

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Watched {
    QString name;
    std::unique_ptr<QTemporaryDir> runtime = std::make_unique<QTemporaryDir>();
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    std::vector<double> seconds;
    std::vector<double> mib;
};

// Slope of the least-squares line through the samples, per hour.
double slopePerHour(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d > 0 ? (n * sxy - sx * sy) / d * 3600.0 : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 3) {
        std::fprintf(stderr, "usage: bench_idlememory <pellora-demo> <pellora>\n");
        return 2;
    }
    // A few minutes on a developer's machine, half a minute in CI.
    const int windowMs = qEnvironmentVariableIsSet("CI") ? 30000 : 240000;
    const int intervalMs = qEnvironmentVariableIsSet("CI") ? 1000 : 5000;

    std::vector<Watched> programs(2);
    programs[0].name = QStringLiteral("pellora-demo");
    programs[1].name = QStringLiteral("pellora");
    for (int i = 0; i < 2; ++i) {
        Watched& w = programs[size_t(i)];
        if (!w.runtime->isValid())
            return 1;
        QFile::setPermissions(w.runtime->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), w.runtime->path());
        if (!env.contains(QStringLiteral("DISPLAY")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        w.process->setProcessEnvironment(env);
        w.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w.process->setStandardOutputFile(QProcess::nullDevice());
        // The demonstration program's console waits on a terminal that never types.
        w.process->start(app.arguments().at(1 + i), QStringList());
        if (!w.process->waitForStarted(kStopWaitMs)) {
            std::printf("%s did not start\n", qPrintable(w.name));
            return 1;
        }
    }
    // Start-up and the script engine's first collections are not idle growth.
    QThread::msleep(qEnvironmentVariableIsSet("CI") ? 5000 : 30000);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= windowMs) {
        for (Watched& w : programs) {
            const double mib = residentMiB(w.process->processId());
            if (w.process->state() != QProcess::Running || mib < 0) {
                std::printf("%s stopped while idle\n", qPrintable(w.name));
                return 1;
            }
            w.seconds.push_back(double(clock.elapsed()) / 1000.0);
            w.mib.push_back(mib);
        }
        QThread::msleep(intervalMs);
    }
    for (Watched& w : programs) {
        std::printf(
            "%-12s idle resident memory %.1f -> %.1f MiB over %d s, slope %+.2f MiB per hour "
            "(goal: about 0)\n",
            qPrintable(w.name), w.mib.front(), w.mib.back(), windowMs / 1000,
            slopePerHour(w.seconds, w.mib));
        w.process->terminate();
        if (!w.process->waitForFinished(kStopWaitMs))
            w.process->kill();
        w.process->waitForFinished(kStopWaitMs);
    }
    return 0;
}
