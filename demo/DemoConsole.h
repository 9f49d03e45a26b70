#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class DemoDevices;
class QSocketNotifier;

// Reads console commands from a file descriptor (standard input) without blocking the event
// loop and writes the answers to standard output. Stops quietly at end of input or on an error.
class DemoConsole : public QObject {
    Q_OBJECT

public:
    DemoConsole(DemoDevices& devices, int fd, QObject* parent = nullptr);
    ~DemoConsole() override;

    DemoConsole(const DemoConsole&) = delete;
    DemoConsole& operator=(const DemoConsole&) = delete;

    bool isActive() const;

private:
    void readInput();
    void stop();
    void reply(const QString& text);

    DemoDevices& m_devices;
    int m_fd;
    bool m_interactive;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
    bool m_overlong = false; // the line being read is past the limit and is dropped
};
