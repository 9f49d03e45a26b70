#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A private D-Bus daemon standing in for the system bus, with python3-dbusmock's logind template on
// it. startBus() points this process's system bus at the private one, so it must run before the
// process first uses the system bus (Qt connects to it once per process).
class MockLogind {
public:
    MockLogind() = default;
    ~MockLogind();

    MockLogind(const MockLogind&) = delete;
    MockLogind& operator=(const MockLogind&) = delete;

    // Each returns false with the reason in `error` when its process did not come up in time.
    bool startBus(QString* error);
    bool startLogind(QString* error); // does nothing while logind runs
    // A new logind, with the template's policy again.
    bool restartLogind(QString* error);
    // From now on logind refuses every lock whose "what" contains `part`, as a policy that is not
    // the caller's to change does ("org.freedesktop.DBus.Error.AccessDenied").
    bool refuseLocks(const QString& part, QString* error);

    static constexpr char kService[] = "org.freedesktop.login1";

    // The locks logind holds now, asked on the system bus: "what mode" each ("sleep:idle block"),
    // with `withWho` "what mode who"; {"<no answer>"} when logind does not answer.
    static QStringList inhibitors(bool withWho = false);

private:
    QProcess m_bus;
    QProcess m_logind;
};
