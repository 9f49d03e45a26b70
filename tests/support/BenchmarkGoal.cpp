/*
 * Judges measured figures against their goals and prints a line for each. check() and
 * notMeasured() each set a flag of their own that nothing here clears, and exitCode() turns the
 * two into the process result at the end. The static helpers derive the noise that a caller can
 * pass to check().
 */
#include "BenchmarkGoal.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>

bool BenchmarkGoal::check(const QString& what, double figure, Bound bound, double goal,
                          double noise)
{
    const bool met = bound == Bound::AtMost ? figure <= goal : figure >= goal;
    // With a goal of at most 100 and a noise of 5, a figure of 104 misses by 4 and passes; 106
    // misses by 6 and sets m_missed.
    const double miss = std::abs(figure - goal);
    const bool withinNoise = !met && miss <= noise;
    const char* verdict = met ? "met"
        : withinNoise         ? "missed within the noise"
        : goalsEnforced()     ? "MISSED"
                              : "MISSED (reported only: PELLORA_BENCHMARK_GOALS=report)";
    std::printf("goal: %s %.3g, %s %.3g (noise %.2g): %s\n", qPrintable(what), figure,
                bound == Bound::AtMost ? "at most" : "at least", goal, noise, verdict);
    std::fflush(stdout);
    if (!met && !withinNoise) {
        // Set also when goals are only reported: exitCode() looks at the environment again before
        // it counts a miss.
        m_missed = true;
        return false;
    }
    return true;
}

void BenchmarkGoal::notMeasured(const QString& what)
{
    std::printf("goal: %s: NOT MEASURED\n", qPrintable(what));
    std::fflush(stdout);
    m_unmeasured = true;
}

bool BenchmarkGoal::goalsEnforced() const
{
    return qEnvironmentVariable("PELLORA_BENCHMARK_GOALS") != QLatin1String("report");
}

int BenchmarkGoal::exitCode() const
{
    return m_unmeasured || (m_missed && goalsEnforced()) ? 1 : 0;
}

double BenchmarkGoal::median(std::vector<double> values)
{
    // The middle index below needs at least one value.
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double BenchmarkGoal::spread(const std::vector<double>& values)
{
    // For 10, 12 and 20 the centre is 12 and the deviations 2, 0 and 8, so the spread is 2: one
    // outlier hardly moves it.
    const double centre = median(values);
    std::vector<double> deviations;
    deviations.reserve(values.size());
    for (const double value : values) {
        deviations.push_back(std::abs(value - centre));
    }
    return median(deviations);
}

double BenchmarkGoal::ratioNoise(const std::vector<double>& numerator,
                                 const std::vector<double>& denominator)
{
    const double top = median(numerator);
    const double bottom = median(denominator);
    if (top <= 0 || bottom <= 0) {
        return 0;
    }
    const double relativeTop = spread(numerator) / top;
    const double relativeBottom = spread(denominator) / bottom;
    // Relative spreads add as independent errors do: 3% and 4% give 5% of the ratio.
    return top / bottom * std::sqrt(relativeTop * relativeTop + relativeBottom * relativeBottom);
}
