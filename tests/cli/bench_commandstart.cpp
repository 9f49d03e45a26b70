// Command benchmark: the start-up time and peak memory of `--version` and `list --json`, of the
// production program and of the demonstration program, against a program on Qt Core alone that
// the suite builds (command_floor) and that runs in the same rounds, alternately. Each round starts
// every program once, in the order of the round, and takes from the start of the process to its
// end (wall clock) and its peak resident memory (getrusage of the child). For each command the
// per-round ratios to the reference give the median and the noise (half the spread between the
// first and third quartile). Goal: at most 1.5 times the reference, in time and in memory. Exits
// 1 when a command misses its goal by more than the noise, or when a program fails.
//
// bench_commandstart <command_floor> <pellora> <pellora-demo> <demo scenario>

#include "BenchmarkGoal.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoal = 1.5;

int rounds()
{
    return qEnvironmentVariableIsSet("CI") ? 11 : 31;
}

struct Run {
    bool ok = false;
    double ms = 0;
    double mib = 0;
};

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> ms;
    std::vector<double> mib;
};

// Starts `argv` with standard input, output and error on /dev/null and waits for it.
Run runOnce(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    Run run;
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    const auto ended = std::chrono::steady_clock::now();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.ms = std::chrono::duration<double, std::milli>(ended - started).count();
    run.mib = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const auto below = std::size_t(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

struct Figure {
    double median = 0;
    double noise = 0;
    double low = 0;
    double high = 0;
};

Figure ratios(const std::vector<double>& own, const std::vector<double>& reference)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < own.size(); ++i) {
        r.push_back(own[i] / reference[i]);
    }
    return {quantile(r, 0.5), (quantile(r, 0.75) - quantile(r, 0.25)) / 2,
            *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end())};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <command_floor> <pellora> <pellora-demo> <scenario>\n",
                     argv[0]);
        return 2;
    }
    // What a command needs of the session: a runtime folder of its own (the instance markers), no
    // display; the demonstration program's machine in a state file it writes back.
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        std::fprintf(stderr, "bench_commandstart: no temporary folder\n");
        return 1;
    }
    const QString state = runtime.filePath(QStringLiteral("state.json"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[4]), state)) {
        std::fprintf(stderr, "bench_commandstart: cannot copy %s\n", argv[4]);
        return 1;
    }
    chmod(runtime.path().toLocal8Bit().constData(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    setenv("PELLORA_DEMO_STATE", state.toLocal8Bit().constData(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    std::vector<Program> programs = {
        {"Qt Core only", {argv[1]}, {}, {}},
        {"pellora --version", {argv[2], "--version"}, {}, {}},
        {"pellora list --json", {argv[2], "list", "--json"}, {}, {}},
        {"pellora-demo --version", {argv[3], "--version"}, {}, {}},
        {"pellora-demo list --json", {argv[3], "list", "--json"}, {}, {}},
    };
    // One round first to fill the page cache, not counted.
    for (Program& p : programs) {
        if (!runOnce(p.argv).ok) {
            std::fprintf(stderr, "bench_commandstart: %s fails\n", p.name.c_str());
            return 1;
        }
    }
    const int n = rounds();
    for (int round = 0; round < n; ++round) {
        // The order turns each round, so that no program always follows the same one.
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Program& p = programs[(i + std::size_t(round)) % programs.size()];
            const Run run = runOnce(p.argv);
            if (!run.ok) {
                std::fprintf(stderr, "bench_commandstart: %s fails\n", p.name.c_str());
                return 1;
            }
            p.ms.push_back(run.ms);
            p.mib.push_back(run.mib);
        }
    }

    const Program& floor = programs.front();
    std::printf("%d rounds; medians; ratio to the Qt Core-only program: median (min-max), noise "
                "+-; goal <= %.1f\n",
                n, kGoal);
    std::printf("%-26s %8.1f ms %6.1f MiB\n", floor.name.c_str(), quantile(floor.ms, 0.5),
                quantile(floor.mib, 0.5));
    BenchmarkGoal goal;
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& p = programs[i];
        const Figure time = ratios(p.ms, floor.ms);
        const Figure memory = ratios(p.mib, floor.mib);
        std::printf("%-26s %8.1f ms %6.1f MiB   time %.2f (%.2f-%.2f) +-%.2f; memory %.2f "
                    "(%.2f-%.2f) +-%.2f\n",
                    p.name.c_str(), quantile(p.ms, 0.5), quantile(p.mib, 0.5), time.median,
                    time.low, time.high, time.noise, memory.median, memory.low, memory.high,
                    memory.noise);
        const QString name = QString::fromStdString(p.name);
        goal.check(name + QStringLiteral(": time against the Qt Core-only program"), time.median,
                   BenchmarkGoal::Bound::AtMost, kGoal, time.noise);
        goal.check(name + QStringLiteral(": memory against the Qt Core-only program"),
                   memory.median, BenchmarkGoal::Bound::AtMost, kGoal, memory.noise);
    }
    return goal.exitCode();
}
