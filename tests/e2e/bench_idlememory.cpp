// Resident memory of an idle window over time: the demonstration program (simulated devices, its
// default receiver and headset) and the production program (the machine's own HID devices), each
// on its welcome page in fresh folders. After start-up has gone quiet and a warm-up (the first
// pages, the script engine's first collections), resident memory is sampled at an even interval:
// its anonymous part, what the program allocated, without the pages of its files, which the
// system reads in and drops as it needs room (on a busy machine, by megabytes). Prints the slope of
// a least-squares line through the samples in MiB per hour with its standard error. The 200 ms
// ticks of an idle window leave nothing behind; a page whose tick makes garbage for the script
// engine shows as a saw instead, rising until a collection gives it back, minutes later, down to
// the same floor. Over a few minutes such teeth weigh on that slope, so the slope of the floor is
// printed too: of the line through the lowest sample of each segment of the window. Fails when a
// program does not stay up, or when the floor rises faster than its goal by more than twice its
// own standard error (BenchmarkGoal).

#include "BenchmarkGoal.h"
#include "IdleProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Goal: the floor of the memory stays flat; a rise of more than this would be a leak worth a look
// (about 24 MiB a day).
constexpr double kGoalMiBPerHour = 1.0;

constexpr int kSettleLimitMs = 60000;

struct Fit {
    double perHour = 0;
    double errorPerHour = 0;
};

// The least-squares line through (x, y), x in seconds: its slope per hour and that slope's
// standard error.
Fit fitLine(const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t n = x.size();
    if (n < 3)
        return {};
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= double(n);
    my /= double(n);
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    if (sxx <= 0)
        return {};
    const double slope = sxy / sxx;
    double residuals = 0;
    for (size_t i = 0; i < n; ++i) {
        const double r = y[i] - my - slope * (x[i] - mx);
        residuals += r * r;
    }
    const double error = std::sqrt(residuals / double(n - 2) / sxx);
    return {slope * 3600.0, error * 3600.0};
}

struct Watched {
    const char* name;
    std::unique_ptr<IdleProgram> program;
    std::vector<double> seconds;
    std::vector<double> mib; // anonymous
    double residentFirst = 0;
    double residentLast = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 3) {
        std::fprintf(stderr, "usage: bench_idlememory <pellora-demo> <pellora>\n");
        return 2;
    }
    // Five minutes after a minute of warm-up on a developer's machine; in CI, one after 30 s.
    const bool ci = qEnvironmentVariableIsSet("CI");
    const int warmUpMs = ci ? 30000 : 60000;
    const int windowMs = ci ? 60000 : 300000;
    const int intervalMs = ci ? 1000 : 2000;
    const int segmentMs = ci ? 15000 : 60000;

    std::vector<Watched> programs;
    programs.push_back(
        {"pellora-demo", std::make_unique<IdleProgram>(app.arguments().at(1)), {}, {}});
    programs.push_back({"pellora", std::make_unique<IdleProgram>(app.arguments().at(2)), {}, {}});
    for (Watched& w : programs) {
        if (!w.program->isStarted()) {
            std::printf("%s did not start\n", w.name);
            return 1;
        }
    }
    for (Watched& w : programs)
        w.program->waitUntilQuiet(kSettleLimitMs);
    BenchmarkGoal goal;
    QThread::msleep(unsigned(warmUpMs));

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= windowMs) {
        for (Watched& w : programs) {
            const IdleProgram::Memory memory = w.program->memory();
            if (memory.anonymousMiB < 0) {
                std::printf("%s stopped while idle\n", w.name);
                return 1;
            }
            w.seconds.push_back(double(clock.elapsed()) / 1000.0);
            w.mib.push_back(memory.anonymousMiB);
            if (w.seconds.size() == 1)
                w.residentFirst = memory.residentMiB;
            w.residentLast = memory.residentMiB;
        }
        QThread::msleep(unsigned(intervalMs));
    }
    for (const Watched& w : programs) {
        const Fit all = fitLine(w.seconds, w.mib);
        std::vector<double> floorSeconds;
        std::vector<double> floorMib;
        for (size_t i = 0; i < w.seconds.size(); ++i) {
            const size_t segment = size_t(w.seconds[i] * 1000.0) / size_t(segmentMs);
            if (segment >= floorMib.size()) {
                floorSeconds.push_back(w.seconds[i]);
                floorMib.push_back(w.mib[i]);
            } else if (w.mib[i] < floorMib.back()) {
                floorSeconds.back() = w.seconds[i];
                floorMib.back() = w.mib[i];
            }
        }
        const Fit floor = fitLine(floorSeconds, floorMib);
        // A floor that rises is memory kept for good; within twice its own standard error, noise.
        goal.check(QStringLiteral("%1 floor slope, MiB per hour").arg(QLatin1String(w.name)),
                   floor.perHour, BenchmarkGoal::Bound::AtMost, kGoalMiBPerHour,
                   2 * floor.errorPerHour);
        std::printf("%-12s idle, over %d s after %d s of warm-up (%zu samples): resident %.1f -> "
                    "%.1f MiB, of it anonymous %.1f -> %.1f MiB, slope %+.2f ± %.2f MiB per hour; "
                    "its floor (lowest of each %d s) slope %+.2f ± %.2f (goal: about 0)\n",
                    w.name, windowMs / 1000, warmUpMs / 1000, w.seconds.size(), w.residentFirst,
                    w.residentLast, w.mib.front(), w.mib.back(), all.perHour, all.errorPerHour,
                    segmentMs / 1000, floor.perHour, floor.errorPerHour);
    }
    return goal.exitCode();
}
