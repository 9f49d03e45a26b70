#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

// The programs run as a user runs them over ssh: no display (and a platform plugin that would
// abort without one, so that any window object shows at once), a runtime folder of its own, and
// the demonstration program's simulated machine in a state file.
class CommandProcess {
public:
    struct Result {
        int exitCode = -1;
        bool crashed = true;
        QByteArray out;
        QByteArray err;
        QVector<QJsonObject> json; // each line of standard output that is a JSON object
        QJsonObject last() const { return json.isEmpty() ? QJsonObject() : json.last(); }
        QStringList statuses() const; // the "status" of each status object, in order
    };

    // A fresh runtime folder and state file for each fixture.
    CommandProcess();

    // The state file the demonstration program reads its devices from and writes them back to.
    QString statePath() const;
    void writeState(const QByteArray& scenarioJson) const;
    QJsonObject readState() const;
    QString runtimeDir() const;
    // The fixture's own journal folders: the machine's (made, writable) and the user's (made by
    // the program when it needs it).
    QString machineJournalDir() const;
    QString userJournalDir() const;

    // The environment of every run.
    QProcessEnvironment environment() const;
    // For a window in the same session: the suite's X server (the offscreen platform leaks its
    // screen at exit, which the leak checker reports).
    QProcessEnvironment windowEnvironment() const;
    // Starts the demonstration program (or `program`) with `arguments`; does not wait.
    void start(QProcess& process, const QStringList& arguments,
               const QString& program = QString()) const;
    // Runs and waits for the end, at most `timeoutMs` in a usual build (TestTime::scaled()).
    Result run(const QStringList& arguments, const QString& program = QString(),
               int timeoutMs = 60000) const;
    // Waits for a started process as run() does.
    static Result collect(QProcess& process, int timeoutMs = 60000);

    static QString demoProgram();
    static QString productionProgram();

private:
    QTemporaryDir m_dir;
};
