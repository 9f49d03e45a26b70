#pragma once

#include "io/KnownDevices.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace Cli {

// What the command line asks for. It is read before any application object exists, so that only
// the window's path builds one that needs a display.
class CommandLine {
public:
    enum class Action {
        Window,   // no command: the window, or the running one brought to the front
        Close,    // -c / --close
        Standard, // --version, --help-all: the parser's standard handling
        Help,     // --help: the parser's help text and the commands
        Usage,    // options the parser refuses, or a command the commands refuse; error() says why
        List,
        Update,
        Repair,
        History,
    };
    // The device family an update names (the known-device table's family ids).
    using Device = FamilyId;

    // `arguments` as the program got them, the program's name first.
    explicit CommandLine(const QStringList& arguments);
    static QStringList argumentsOf(int argc, char** argv);
    ~CommandLine();

    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    Action action() const { return m_action; }
    bool isCommand() const;
    Device device() const { return m_device; }
    QString file() const { return m_file; }
    // --serial: the one device of several of a kind that update or repair drives; empty without.
    QString serial() const { return m_serial; }
    // --since, for history: invalid without.
    QDateTime since() const { return m_since; }
    bool assumeYes() const { return m_yes; }
    bool json() const { return m_json; }
    // For Usage: one sentence.
    QString error() const { return m_error; }

    // The rest needs the application object (its name and version are in the texts).
    // Standard: prints the parser's message and returns its exit code.
    int runStandard();
    // Help: the parser's help followed by the commands.
    QString helpText() const;
    // Standard and Help need nothing but this object and the application object: the program
    // answers them before it loads the layers that the other commands run on.
    bool answersByItself() const;
    // Standard or Help: prints what it asks for and returns the exit code.
    int runByItself();

private:
    void addOptions();
    void decide();

    QStringList m_arguments; // without the options the window's application object takes itself
    std::unique_ptr<QCommandLineParser> m_parser;
    QCommandLineOption m_closeOption;
    QCommandLineOption m_jsonOption;
    QCommandLineOption m_yesOption;
    QCommandLineOption m_fileOption;
    QCommandLineOption m_serialOption;
    QCommandLineOption m_sinceOption;
    QCommandLineOption m_helpOption{QString()};
    QCommandLineOption m_versionOption{QString()};

    Action m_action = Action::Window;
    Device m_device = Device::None;
    QString m_file;
    QString m_serial;
    QDateTime m_since;
    bool m_yes = false;
    bool m_json = false;
    QString m_error;
};

} // namespace Cli
