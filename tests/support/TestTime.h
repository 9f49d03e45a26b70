#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

// How much longer than usual the tests' own waits may be: PELLORA_TEST_TIME_FACTOR, which CTest
// gives every test from the build's setting of that name (cmake/PelloraTesting.cmake), for a build
// whose every step is far slower. Unset, it is 1 and every wait is as written.
namespace TestTime {

// The factor: a whole number from 1 to 100; 1 when unset or anything else.
inline int factor()
{
    static const int value = [] {
        bool ok = false;
        const int read = qEnvironmentVariableIntValue("PELLORA_TEST_TIME_FACTOR", &ok);
        return ok && read >= 1 && read <= 100 ? read : 1;
    }();
    return value;
}

// A wait of `ms` milliseconds in a usual build, for this one.
inline int scaled(int ms)
{
    return ms * factor();
}

// For a program of ours that a test starts: its own waits for another of our programs (the
// instance channel's, PELLORA_INSTANCE_WAIT_FACTOR) grow by the factor too. Nothing when it is 1.
inline void extendProgramWaits(QProcessEnvironment& env)
{
    if (factor() > 1) {
        env.insert(QStringLiteral("PELLORA_INSTANCE_WAIT_FACTOR"), QString::number(factor()));
    }
}

} // namespace TestTime
