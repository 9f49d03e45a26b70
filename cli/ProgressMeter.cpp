/*
 * Estimates the speed and the time left from a percentage, the total size and the time since
 * start(). update() stores percentage and time together, so text() called between two updates does
 * not show a falling speed.
 */
#include "cli/ProgressMeter.h"

#include <QCoreApplication>

namespace Cli {

namespace {

constexpr int kComplete = 100;

QString tr(const char* text)
{
    return QCoreApplication::translate("Cli::ProgressMeter", text);
}

} // namespace

ProgressMeter::ProgressMeter(qint64 totalBytes)
    : m_total(totalBytes)
{
}

void ProgressMeter::start()
{
    m_clock.start();
    m_percent = 0;
    m_elapsedMs = 0;
}

void ProgressMeter::update(int percent)
{
    m_percent = qBound(0, percent, kComplete);
    // Without start() the clock is invalid and the time stays 0, so no rate is shown.
    m_elapsedMs = m_clock.isValid() ? m_clock.elapsed() : 0;
}

qint64 ProgressMeter::bytesPerSecond(qint64 totalBytes, int percent, qint64 elapsedMs)
{
    // -1 stands for unknown; the test also keeps a zero time out of the division.
    if (totalBytes <= 0 || percent <= 0 || elapsedMs <= 0) {
        return -1;
    }
    // For 1,000,000 bytes at 45 percent after 4500 ms, 450,000 bytes are done, which gives 100,000
    // per second.
    return totalBytes * percent / kComplete * 1000 / elapsedMs;
}

qint64 ProgressMeter::secondsLeft(qint64 totalBytes, int percent, qint64 elapsedMs)
{
    const qint64 rate = bytesPerSecond(totalBytes, percent, elapsedMs);
    // Whole-number division can turn a very slow rate into 0, which must not become the divisor
    // below.
    if (rate <= 0) {
        return -1;
    }
    // In the same example 550,000 bytes are left, or 5.5 seconds, which becomes 6.
    const qint64 left = totalBytes - totalBytes * percent / kComplete;
    return (left + rate - 1) / rate; // rounded up: "0 s left" only at the end
}

qint64 ProgressMeter::bytesPerSecond() const
{
    return bytesPerSecond(m_total, m_percent, m_elapsedMs);
}

qint64 ProgressMeter::secondsLeft() const
{
    return secondsLeft(m_total, m_percent, m_elapsedMs);
}

QString ProgressMeter::formatRate(qint64 bytesPerSecond)
{
    if (bytesPerSecond >= 1000 * 1000) {
        return tr("%1 MB/s").arg(double(bytesPerSecond) / 1e6, 0, 'f', 1);
    }
    if (bytesPerSecond >= 1000) {
        return tr("%1 kB/s").arg(double(bytesPerSecond) / 1e3, 0, 'f', 1);
    }
    return tr("%1 B/s").arg(bytesPerSecond);
}

QString ProgressMeter::formatDuration(qint64 seconds)
{
    // There is no step for hours: 3600 seconds read as 60 min 0 s.
    if (seconds >= 60) {
        return tr("%1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
    }
    return tr("%1 s left").arg(seconds);
}

QString ProgressMeter::text() const
{
    QString line = tr("%1%").arg(m_percent, 3);
    const qint64 rate = bytesPerSecond();
    // A positive rate also means that secondsLeft() does not return -1.
    if (rate > 0) {
        line += QStringLiteral("  ") + formatRate(rate);
        line += QStringLiteral("  ") + formatDuration(secondsLeft());
    }
    return line;
}

} // namespace Cli
