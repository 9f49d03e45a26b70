/*
 * Turns the program's arguments into one decided action with its values, or into a usage error
 * with its sentence. The constructor does this work: it drops the window's own options, registers
 * the remaining ones with the parser, and has decide() parse the line and check which options go
 * together. The getters then just return what was stored. The printing methods come later, once an
 * application object exists, and use the same stored arguments and parser.
 */
#include "cli/CommandLine.h"

#include <QCoreApplication>

#include <cstdio>

namespace Cli {

namespace {

// Options that the window's application object takes out of the arguments itself before the
// parser sees them; the decision must not take them for options it does not know.
const QStringList kWindowOptionsWithValue{QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("icon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("title"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("name"),
                                          QStringLiteral("visual")};
// These take no value, so the argument after them stays.
const QStringList kWindowFlags{QStringLiteral("reverse"), QStringLiteral("testability"),
                               QStringLiteral("nograb"), QStringLiteral("dograb"),
                               QStringLiteral("sync")};

// The name without its one or two dashes, so that `-platform` and `--platform` compare alike. A
// plain word gives an empty string, as does a bare "--"; neither matches an entry of the lists
// above.
QString optionName(const QString& argument)
{
    // Two dashes are tested first: "--sync" also starts with one dash and would come out as
    // "-sync".
    if (argument.startsWith(QLatin1String("--"))) {
        return argument.mid(2);
    }
    if (argument.startsWith(QLatin1Char('-'))) {
        return argument.mid(1);
    }
    return QString();
}

// Copies the arguments without the window's options. From `pellora -platform offscreen list
// --json` it drops indexes 1 and 2 and leaves `pellora list --json`. Index 0, the program's name,
// is kept whatever it looks like.
QStringList withoutWindowOptions(const QStringList& arguments)
{
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString name = optionName(arguments[i]);
        // An option that ends the line has no value to skip. It is kept, and the parser, which
        // does not know it, refuses the line.
        if (i > 0 && kWindowOptionsWithValue.contains(name) && i + 1 < arguments.size()) {
            ++i; // and its value
            continue;
        }
        // The debugger option carries its value in the same argument, hence the match by prefix.
        if (i > 0
            && (kWindowFlags.contains(name) || name.startsWith(QLatin1String("qmljsdebugger=")))) {
            continue;
        }
        // After "--" nothing is an option, even if it looks like one of the window's. The rest is
        // copied as it is, with the "--" itself, which the parser needs to see too.
        if (arguments[i] == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        kept << arguments[i];
    }
    return kept;
}

// A date (its midnight) or a date and time, in ISO 8601; without a zone in local time.
QDateTime parseDate(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!when.isValid()) {
        const QDate day = QDate::fromString(t, Qt::ISODate);
        if (day.isValid()) {
            when = QDateTime(day, QTime(0, 0));
        }
    }
    // Kept in UTC: where local time is one hour ahead, 2026-12-01 becomes 2026-11-30T23:00Z. Text
    // that is neither form gives an invalid time, which decide() refuses.
    return when.isValid() ? when.toUTC() : QDateTime();
}

// Whether --json is among the options (before a "--"), for a line the parser refuses: its usage
// error is still reported as JSON.
bool asksForJson(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--")) {
            break;
        }
        if (argument == QLatin1String("--json")) {
            return true;
        }
    }
    return false;
}

// Looks texts up under the class's name as context. Before the application object exists there is
// no translator to ask, and the text comes back as written here.
QString tr(const char* text)
{
    return QCoreApplication::translate("Cli::CommandLine", text);
}

// The words the families are named by on the command line, in the table's order, joined by
// `separator` ("receiver|headset").
QString familyNames(const QString& separator)
{
    QStringList names;
    // Read from the table, so a family added there appears in the help and in update's refusal
    // without a change here.
    for (const DeviceFamily& family : kDeviceFamilies) {
        names << QString::fromLatin1(family.name);
    }
    return names.join(separator);
}

} // namespace

// The action is settled when construction ends; a bad line gives Action::Usage, not an exception
// or an exit. The help and version options start as placeholders, which addOptions() replaces with
// the ones the parser makes.
CommandLine::CommandLine(const QStringList& arguments)
    : m_arguments(withoutWindowOptions(arguments))
    , m_parser(std::make_unique<QCommandLineParser>())
    , m_closeOption(QStringList{QStringLiteral("c"), QStringLiteral("close")},
                    QStringLiteral("Close application instance."))
    , m_jsonOption(QStringLiteral("json"),
                   tr("With a command: machine-readable output, one JSON object per line."))
    , m_yesOption(QStringList{QStringLiteral("y"), QStringLiteral("yes")},
                  tr("With update or repair: start without asking."))
    , m_fileOption(QStringLiteral("file"),
                   tr("With update: install this .dfu file instead of the built-in image."),
                   QStringLiteral("FILE"))
    , m_serialOption(QStringLiteral("serial"),
                     tr("With update or repair: the device with this serial number (pellora list "
                        "shows them), when several of its kind are plugged in."),
                     QStringLiteral("SERIAL"))
    , m_sinceOption(QStringLiteral("since"),
                    tr("With history: only what started at DATE or later (2026-12-01, or "
                       "2026-12-01T08:00:00Z; without a zone, local time)."),
                    QStringLiteral("DATE"))
    , m_helpOption(QStringLiteral("help"))
    , m_versionOption(QStringLiteral("version"))
{
    // The options must be added before decide() parses, as the parser refuses those it does not
    // know.
    addOptions();
    decide();
}

CommandLine::~CommandLine() = default;

QStringList CommandLine::argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // Decodes with Qt's local encoding, so NativeNames::install() has to come first if a file
        // name that is not UTF-8 is to reach file() with its bytes kept.
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void CommandLine::addOptions()
{
    m_parser->setApplicationDescription(
        QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    // addHelpOption() also registers --help-all, for which it returns no option object; decide()
    // therefore asks for that one by name.
    m_helpOption = m_parser->addHelpOption();
    m_versionOption = m_parser->addVersionOption();
    m_parser->addOption(m_closeOption);
    m_parser->addOption(m_jsonOption);
    m_parser->addOption(m_yesOption);
    m_parser->addOption(m_fileOption);
    m_parser->addOption(m_serialOption);
    m_parser->addOption(m_sinceOption);
    // This feeds the help text alone. The parser accepts any positional words; decide() checks
    // them.
    m_parser->addPositionalArgument(QStringLiteral("command"),
                                    tr("list, update %1, or repair (see Commands); "
                                       "without one the window opens.")
                                        .arg(familyNames(QStringLiteral("|"))),
                                    QStringLiteral("[command]"));
}

// Goes by the decided action, so a refused line is no command even if it names one: `pellora list
// extra` gives false.
bool CommandLine::isCommand() const
{
    return m_action == Action::List || m_action == Action::Update || m_action == Action::Repair
        || m_action == Action::History;
}

// Checks run from the general to the particular: parser errors, version and help, a missing
// command, --close, then the command's own rules. The first refusal ends them, so error() holds a
// single sentence.
void CommandLine::decide()
{
    // parse() reports a failure to its caller, where process() would print it and end the program.
    if (!m_parser->parse(m_arguments)) {
        // An option it does not know, or a value where none goes: a usage error like the others.
        m_action = Action::Usage;
        m_error = m_parser->errorText();
        m_json = asksForJson(m_arguments);
        return;
    }
    // Nothing about the command is checked before these, so `pellora update --help` shows the help
    // although the device is missing. With both --version and --help, the version wins.
    if (m_parser->isSet(m_versionOption) || m_parser->isSet(QStringLiteral("help-all"))) {
        m_action = Action::Standard;
        return;
    }
    if (m_parser->isSet(m_helpOption)) {
        m_action = Action::Help;
        return;
    }

    m_json = m_parser->isSet(m_jsonOption);
    m_yes = m_parser->isSet(m_yesOption);
    m_file = m_parser->value(m_fileOption);
    // value() is empty both without the option and for `--file=`; isSet() tells the two apart, so
    // that the second can be refused.
    const bool hasFile = m_parser->isSet(m_fileOption);
    m_serial = m_parser->value(m_serialOption);
    const bool hasSerial = m_parser->isSet(m_serialOption);
    const bool hasSince = m_parser->isSet(m_sinceOption);
    const QStringList words = m_parser->positionalArguments();

    // It records the refusal but does not leave decide(): the branch that calls it must still
    // reach a return.
    auto refuse = [this](const QString& why) {
        m_action = Action::Usage;
        m_error = why;
    };

    if (words.isEmpty()) {
        // Options that shape a command are refused without one, not ignored: `pellora --yes` opens
        // no window, and `pellora --close --json` ends here too.
        if (m_json || m_yes || hasFile || hasSerial || hasSince) {
            refuse(tr("--json, --yes, --file, --serial and --since go with a command: list, "
                      "update, repair or history."));
        } else {
            m_action = m_parser->isSet(m_closeOption) ? Action::Close : Action::Window;
        }
        return;
    }
    if (m_parser->isSet(m_closeOption)) {
        refuse(tr("--close takes no command."));
        return;
    }

    const QString command = words.first();
    // Tested ahead of the single commands, so their branches need not look at --since. An unknown
    // word with --since gets this refusal, not the one at the end.
    if (hasSince && command != QLatin1String("history")) {
        refuse(tr("--since goes with history."));
        return;
    }
    if (command == QLatin1String("history")) {
        if (words.size() > 1) {
            refuse(tr("history takes no argument."));
        } else if (m_yes || hasFile) {
            refuse(tr("history takes only --json, --serial and --since."));
        } else if (hasSerial && m_serial.isEmpty()) {
            // An empty serial() means that no --serial was given, so `--serial=` must not pass: it
            // would look like a line that picks no device.
            refuse(tr("--serial needs a serial number, as pellora list shows it."));
        } else if (hasSince && !(m_since = parseDate(m_parser->value(m_sinceOption))).isValid()) {
            // The condition has already stored the parse result in m_since; here it is invalid, as
            // it is for an empty `--since=`.
            refuse(tr("--since needs a date or a time, as in 2026-12-01 or 2026-12-01T08:00:00Z."));
        } else {
            m_action = Action::History;
        }
        return;
    }
    if (command == QLatin1String("list")) {
        if (words.size() > 1) {
            refuse(tr("list takes no argument."));
        } else if (m_yes || hasFile || hasSerial) {
            refuse(tr("list takes only --json."));
        } else {
            m_action = Action::List;
        }
        return;
    }
    if (command == QLatin1String("update")) {
        // value(1) gives an empty string for a lone `update`, where an index would read past the
        // end. The size test below refuses that line whatever familyNamed() answers, and also
        // `update receiver headset`.
        const DeviceFamily* target = familyNamed(words.value(1));
        if (words.size() != 2 || !target) {
            refuse(tr("update takes the device to update: %1.")
                       .arg(familyNames(QStringLiteral(" or "))));
        } else if (hasFile && m_file.isEmpty()) {
            // A missing name is caught here; whether the file exists or can be read is not looked
            // at.
            refuse(tr("--file needs the name of a .dfu file."));
        } else if (hasSerial && m_serial.isEmpty()) {
            refuse(tr("--serial needs a serial number, as pellora list shows it."));
        } else {
            m_action = Action::Update;
            // The one place that sets m_device: for other actions device() stays Device::None.
            m_device = target->id;
        }
        return;
    }
    if (command == QLatin1String("repair")) {
        if (words.size() > 1) {
            refuse(tr("repair takes no argument."));
        } else if (hasFile) {
            refuse(tr("--file goes with update."));
        } else if (hasSerial && m_serial.isEmpty()) {
            refuse(tr("--serial needs a serial number, as pellora list shows it."));
        } else {
            m_action = Action::Repair;
        }
        return;
    }
    // At most 64 characters of the word are quoted, which keeps the sentence short however long
    // the argument is.
    refuse(tr("Unknown command '%1'.").arg(command.left(64)));
}

// Parses the stored arguments again and so does not depend on what decide() left in the parser.
// For Action::Standard that parse has succeeded once already, which leaves --version or --help-all
// to answer.
int CommandLine::runStandard()
{
    const QString name = QCoreApplication::applicationName();
    // The parser's own texts and codes, returned rather than exit()ed past every destructor.
    if (!m_parser->parse(m_arguments)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(m_parser->errorText()));
        return 1;
    }
    if (m_parser->isSet(m_versionOption)) {
        std::printf("%s %s\n", qPrintable(name),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    // --help-all, with Qt's own options, which only the parser itself can print.
    m_parser->process(m_arguments);
    // For --help-all, process() prints and ends the program itself; this line serves arguments
    // without that option.
    return 0;
}

bool CommandLine::answersByItself() const
{
    return action() == Action::Standard || action() == Action::Help;
}

// Call it when answersByItself() is true: an action other than Standard prints the help, whatever
// it is.
int CommandLine::runByItself()
{
    if (action() == Action::Standard) {
        return runStandard();
    }
    const QByteArray help = helpText().toLocal8Bit();
    std::fwrite(help.constData(), 1, static_cast<std::size_t>(help.size()), stdout);
    std::fflush(stdout);
    return 0;
}

QString CommandLine::helpText() const
{
    // arg() applies to the tr() text alone, so a "%1" in the parser's part would stay as it is.
    // The exit codes are written out by hand: a change to ExitCode has to be repeated here.
    return m_parser->helpText()
        + tr("\n"
             "Commands:\n"
             "  list [--json]                 the devices plugged in, their firmware, and whether\n"
             "                                an update is offered\n"
             "  update %1 [--file FILE] [--yes] [--json] [--serial SERIAL]\n"
             "                                install firmware on the one device of that kind\n"
             "                                (with --serial: on the one with that number)\n"
             "  repair [--yes] [--json] [--serial SERIAL]\n"
             "                                pair the receiver with the headset again\n"
             "  history [--json] [--serial SERIAL] [--since DATE]\n"
             "                                the updates and re-pairs of this machine, newest\n"
             "                                first\n"
             "\n"
             "Exit codes: 0 done, 1 usage error, 2 no device or several, 3 file refused,\n"
             "4 failed, 5 device did not come back in time, 6 busy (another Pellora drives the\n"
             "devices), 7 stopped (Ctrl-C, --close, or answered no).\n")
              .arg(familyNames(QStringLiteral("|")));
}

} // namespace Cli
