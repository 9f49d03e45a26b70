#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

namespace Cli {

// Speed and time left of a transfer whose progress comes as percentages of a known size.
class ProgressMeter {
public:
    // `totalBytes` may be 0 when the size is not known: then there is no speed to tell.
    explicit ProgressMeter(qint64 totalBytes);

    // The transfer starts now.
    void start();
    void update(int percent);

    int percent() const { return m_percent; }
    // Both -1 until they can be told: no size, or nothing measured yet.
    qint64 bytesPerSecond() const;
    qint64 secondsLeft() const;
    // "42%  61.0 kB/s  12 s left", as far as it is known.
    QString text() const;

    // For tests: the figures after `elapsedMs` at `percent`.
    static qint64 bytesPerSecond(qint64 totalBytes, int percent, qint64 elapsedMs);
    static qint64 secondsLeft(qint64 totalBytes, int percent, qint64 elapsedMs);
    static QString formatRate(qint64 bytesPerSecond);
    static QString formatDuration(qint64 seconds);

private:
    qint64 m_total;
    int m_percent = 0;
    qint64 m_elapsedMs = 0;
    QElapsedTimer m_clock;
};

} // namespace Cli
