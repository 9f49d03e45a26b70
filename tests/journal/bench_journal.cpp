// What the journal costs an update, on a real file on the disk the build tree is on:
//  - the time an update waits for its record's start to be committed, plus the time its end takes
//    to be written (the program waits for it before it exits), against a goal of 5 ms; next to it,
//    as the disk's floor, one durable append of the same size to a plain file;
//  - the time the calls take on the calling thread (the GUI thread in the window) while another
//    process holds the journal's write lock for two seconds: a call that waited for the file would
//    take that long.
// Prints the figures and whether each goal is met; exits 1 on a miss beyond the measured noise
// (only printed with PELLORA_BENCHMARK_GOALS=report, as every benchmark does).
#include "journal/JournalService.h"

#include "BenchmarkGoal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kAddedGoalMs = 5.0;
constexpr double kCallGoalMs = 5.0;
constexpr int kLockMs = 2000;

struct Spread {
    double median = 0;
    double p95 = 0;
    double max = 0;
    double mad = 0; // median absolute deviation: the noise
};

Spread spreadOf(std::vector<double> samples)
{
    Spread s;
    if (samples.empty()) {
        return s;
    }
    std::sort(samples.begin(), samples.end());
    s.median = samples[samples.size() / 2];
    s.p95 = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    s.max = samples.back();
    std::vector<double> deviations;
    for (double v : samples) {
        deviations.push_back(std::fabs(v - s.median));
    }
    std::sort(deviations.begin(), deviations.end());
    s.mad = deviations[deviations.size() / 2];
    return s;
}

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

Journal::Record recordFor(int i)
{
    Journal::Record r;
    r.command = QStringLiteral("update");
    r.device = QStringLiteral("receiver");
    r.serial = QStringLiteral("RX-BENCH-%1").arg(i % 4);
    r.mode = QStringLiteral("normal");
    r.firmwareBefore = QStringLiteral("1.40");
    r.firmwareAsked = QStringLiteral("1.41");
    r.image = QStringLiteral("built-in");
    return r;
}

Journal::Ending endingFor()
{
    Journal::Ending e;
    e.result = QStringLiteral("updated");
    e.firmwareAfter = QStringLiteral("1.41");
    e.durationMs = 21834;
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = qEnvironmentVariableIsSet("CI") ? 40 : 200;
    // Beside the benchmark, on the build tree's disk: a temporary folder may be in memory.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no folder for the journal\n");
        return 1;
    }
    const Journal::JournalFolders folders{dir.filePath(QStringLiteral("machine")),
                                          dir.filePath(QStringLiteral("user"))};
    QDir().mkpath(folders.machine);

    // The disk's floor: one append of a record's size made durable.
    std::vector<double> floor;
    {
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("floor")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const QByteArray bytes(512, 'r');
        for (int i = 0; i < rounds && fd >= 0; ++i) {
            QElapsedTimer clock;
            clock.start();
            if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
                || ::fdatasync(fd) != 0) {
                break;
            }
            floor.push_back(msSince(clock));
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }

    std::vector<double> added;
    std::vector<double> startWait;
    {
        Journal::JournalService journal(folders);
        journal.flush(10000);
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            const Journal::JournalService::Started started = journal.begin(recordFor(i));
            if (!started.committed.get()) {
                std::fprintf(stderr, "a record could not be written\n");
                return 1;
            }
            const double wait = msSince(clock);
            clock.restart();
            journal.end(started.id, endingFor());
            journal.flush(10000);
            startWait.push_back(wait);
            added.push_back(wait + msSince(clock));
        }
    }

    // Another process takes the write lock and keeps it; the calls must not wait for it.
    std::vector<double> calls;
    bool locked = false;
    double flushMs = 0;
    {
        Journal::JournalService journal(folders);
        journal.flush(10000);
        QProcess holder;
        holder.start(QStringLiteral(PELLORA_PYTHON3),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sqlite3, sys, time\n"
                                     "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('BEGIN EXCLUSIVE')\n"
                                     "print('locked', flush=True)\n"
                                     "time.sleep(%1)\n"
                                     "c.execute('COMMIT')\n")
                          .arg(kLockMs / 1000.0),
                      journal.path()});
        locked = holder.waitForReadyRead(10000) && holder.readLine().startsWith("locked");
        QElapsedTimer held;
        held.start();
        for (int i = 0; locked && i < 20; ++i) {
            QElapsedTimer clock;
            clock.start();
            const auto started = journal.begin(recordFor(i));
            journal.end(started.id, endingFor());
            calls.push_back(msSince(clock));
        }
        journal.flush(kLockMs * 5);
        flushMs = double(held.elapsed());
        holder.waitForFinished(10000);
    }

    const Spread f = spreadOf(floor);
    const Spread s = spreadOf(startWait);
    const Spread a = spreadOf(added);
    const Spread c = spreadOf(calls);
    std::printf("journal on %s, %d records\n", qPrintable(QDir::currentPath()), rounds);
    std::printf("disk floor (512 B appended and made durable): median %.2f ms, 95th %.2f ms\n",
                f.median, f.p95);
    std::printf("update waits for its record's start: median %.2f ms, 95th %.2f ms, max %.2f ms\n",
                s.median, s.p95, s.max);
    std::printf("added to an update (start and end written): median %.2f ms (noise %.2f), 95th "
                "%.2f ms, max %.2f ms\n",
                a.median, a.mad, a.p95, a.max);
    BenchmarkGoal goal;
    goal.check(QStringLiteral("added to an update, median (ms)"), a.median,
               BenchmarkGoal::Bound::AtMost, kAddedGoalMs, a.mad);
    if (!locked) {
        std::printf("the journal could not be locked from another process: not measured\n");
        return goal.exitCode();
    }
    std::printf("calls on the caller's thread while another process holds the journal for %d "
                "ms: median %.3f ms, max %.3f ms (the writes waited %.0f ms)\n",
                kLockMs, c.median, c.max, flushMs);
    goal.check(QStringLiteral("longest call on the caller's thread while the journal is held (ms)"),
               c.max, BenchmarkGoal::Bound::AtMost, kCallGoalMs, 0.0);
    return goal.exitCode();
}
