#pragma once

#include <QString>

#include <vector>

// A benchmark's verdict: each figure against its goal, with the noise the benchmark measured in the
// same run (the spread of its repeats, of a reference it measured beside it). A figure that misses
// its goal by more than that noise fails the benchmark; one that misses by less is reported as
// within the noise and passes. With PELLORA_BENCHMARK_GOALS=report in the environment (the test
// command sets it, so that a loaded machine fails no run) a miss is printed all the same but does
// not fail.
class BenchmarkGoal {
public:
    enum class Bound {
        AtMost,
        AtLeast,
    };

    BenchmarkGoal() = default;

    // Prints one line: the figure, the goal, the noise and the verdict. Returns whether the goal
    // is met or missed by no more than the noise.
    bool check(const QString& what, double figure, Bound bound, double goal, double noise);
    // A figure that could not be measured at all: always a failure, also when goals are reported
    // only.
    void notMeasured(const QString& what);

    // 0 when every goal is met (or missed within the noise, or only reported); 1 otherwise.
    int exitCode() const;
    bool goalsEnforced() const;

    static double median(std::vector<double> values);
    // The median absolute deviation from the median: the noise of a median of repeats.
    static double spread(const std::vector<double>& values);
    // The noise of the ratio of two medians, from each one's own spread.
    static double ratioNoise(const std::vector<double>& numerator,
                             const std::vector<double>& denominator);

private:
    bool m_missed = false;
    bool m_unmeasured = false;
};
