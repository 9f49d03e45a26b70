#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// One of our programs started for a benchmark that watches it idle: in a runtime folder of its own
// (its instance marker and channel), its output dropped, its errors passed on, and on the
// offscreen platform when there is no X server. Reads its processor time and resident memory from
// /proc; stops it when it goes.
class IdleProgram {
public:
    explicit IdleProgram(const QString& program);
    // Terminates it, and kills it if it does not end.
    ~IdleProgram();

    IdleProgram(const IdleProgram&) = delete;
    IdleProgram& operator=(const IdleProgram&) = delete;

    // False when the runtime folder could not be made or the program did not start.
    bool isStarted() const { return m_started; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    // User and system processor time so far in seconds, or -1.
    double processorSeconds() const;
    // Resident memory in MiB, or -1: all of it (VmRSS), and its anonymous part (RssAnon), the
    // memory the program itself allocated, without the pages of its files (code, fonts), which the
    // system reads in and drops as it needs room.
    struct Memory {
        double residentMiB = -1;
        double anonymousMiB = -1;
    };
    Memory memory() const;
    // Waits, at most `limitMs`, until a whole second has passed in which it used (almost) no
    // processor time: start-up and the first page are not idle time.
    void waitUntilQuiet(int limitMs);

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
    bool m_started = false;
};
