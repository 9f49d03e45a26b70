#include "BenchmarkGoal.h"

#include <QtTest>

Q_DECLARE_METATYPE(BenchmarkGoal::Bound)

// The benchmarks' verdict: a goal met, missed within the noise measured beside it, or missed; and
// the test command's report mode, in which a miss fails nothing but an unmeasured figure still
// does.
class TestBenchmarkGoal : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void verdict_data();
    void verdict();
    void notMeasuredAlwaysFails();
    void noiseOfRepeats();
};

void TestBenchmarkGoal::cleanup()
{
    qunsetenv("PELLORA_BENCHMARK_GOALS");
}

void TestBenchmarkGoal::verdict_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<BenchmarkGoal::Bound>("bound");
    QTest::addColumn<double>("noise");
    QTest::addColumn<bool>("reportOnly");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<int>("exitCode");

    const auto most = BenchmarkGoal::Bound::AtMost;
    const auto least = BenchmarkGoal::Bound::AtLeast;
    // Against a goal of 20.
    QTest::newRow("under a bound from above") << 19.0 << most << 0.0 << false << true << 0;
    QTest::newRow("on the bound") << 20.0 << most << 0.0 << false << true << 0;
    QTest::newRow("over it within the noise") << 21.0 << most << 1.5 << false << true << 0;
    QTest::newRow("over it beyond the noise") << 22.0 << most << 1.5 << false << false << 1;
    QTest::newRow("above a bound from below") << 21.0 << least << 0.0 << false << true << 0;
    QTest::newRow("under it beyond the noise") << 18.0 << least << 1.0 << false << false << 1;
    QTest::newRow("missed, reported only") << 30.0 << most << 0.0 << true << false << 0;
}

void TestBenchmarkGoal::verdict()
{
    QFETCH(double, figure);
    QFETCH(BenchmarkGoal::Bound, bound);
    QFETCH(double, noise);
    QFETCH(bool, reportOnly);
    QFETCH(bool, passes);
    QFETCH(int, exitCode);
    if (reportOnly)
        qputenv("PELLORA_BENCHMARK_GOALS", "report");
    BenchmarkGoal goal;
    QCOMPARE(goal.check(QStringLiteral("figure"), figure, bound, 20.0, noise), passes);
    QCOMPARE(goal.exitCode(), exitCode);
    // A later goal that is met does not undo a miss.
    goal.check(QStringLiteral("another"), 1.0, BenchmarkGoal::Bound::AtMost, 20.0, 0.0);
    QCOMPARE(goal.exitCode(), exitCode);
}

void TestBenchmarkGoal::notMeasuredAlwaysFails()
{
    qputenv("PELLORA_BENCHMARK_GOALS", "report");
    BenchmarkGoal goal;
    goal.notMeasured(QStringLiteral("the window"));
    QCOMPARE(goal.exitCode(), 1);
}

void TestBenchmarkGoal::noiseOfRepeats()
{
    // Median 10, deviations {0, 1, 1, 2, 8}: their median is 1, the outlier weighs nothing.
    const std::vector<double> repeats{10, 9, 11, 8, 18};
    QCOMPARE(BenchmarkGoal::median(repeats), 10.0);
    QCOMPARE(BenchmarkGoal::spread(repeats), 1.0);
    // The ratio 20 / 10 of two medians with relative spreads 3 / 20 and 1 / 10.
    const std::vector<double> top{20, 17, 23};
    const std::vector<double> bottom{10, 9, 11};
    QVERIFY(qAbs(BenchmarkGoal::ratioNoise(top, bottom) - 2.0 * std::sqrt(0.15 * 0.15 + 0.1 * 0.1))
            < 1e-9);
}

QTEST_GUILESS_MAIN(TestBenchmarkGoal)
#include "tst_benchmarkgoal.moc"
