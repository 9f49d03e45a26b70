/*
 * Turns a scenario's device list into simulated USB devices and answers the console's text
 * commands about them. Construction makes one entry per scenario device, configures its simulator
 * object before plugging it in, and keeps the entries in the scenario's order. execute() splits a
 * line into words, looks the device up with find(), acts on it, and answers with the line
 * describe() builds from the device's current state. Construction and the plug command both go
 * through plugIn(), whose accessApplied flag makes the access faults a one-time step per device.
 */
#include "demo/DemoDevices.h"

#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"

DemoDevices::DemoDevices(const DemoScenario& scenario)
{
    for (const DemoScenario::Device& d : scenario.devices()) {
        Entry entry;
        entry.name = d.name;
        entry.kind = d.kind;
        // The model of the family's dialect, under the family's own identities.
        if (familyById(static_cast<int>(d.kind))->dialect == ReportDialect::Receiver) {
            auto receiver = std::make_unique<HidSim::SimReceiver>(d.serialNumber, d.firmware,
                                                                  d.mode, d.kind);
            receiver->setPairing(d.pairing);
            entry.device = std::move(receiver);
        } else {
            entry.device = std::make_unique<HidSim::SimHeadset>(d.serialNumber, d.firmware, d.mode,
                                                                d.kind);
        }
        entry.device->setModeSwitchDelayMs(d.modeSwitchDelayMs);
        entry.device->dfuTarget().setFaults(d.updateFaults);
        // Full-speed interrupt endpoints: one report per millisecond each way.
        entry.device->setLinkTiming(HidSim::LinkTiming{d.linkIntervalUs, d.linkIntervalUs});
        entry.device->setUpdateLinkTiming(HidSim::LinkTiming{d.linkIntervalUs, d.linkIntervalUs});
        // A quick run takes no time in the device's memory either.
        if (d.linkIntervalUs == 0) {
            entry.device->dfuTarget().setFlashTiming(HidSim::kInstantFlash);
        }
        entry.access = d.access;
        // Comes after the faults and timings are set, so the device does not appear half
        // configured.
        if (d.plugged) {
            plugIn(entry);
        }
        // The move leaves the device at its heap address and carries accessApplied along, so a
        // later replug still knows the faults are in place.
        m_entries.push_back(std::move(entry));
    }
}

DemoDevices::~DemoDevices() = default;

void DemoDevices::plugIn(Entry& entry)
{
    entry.device->plug();
    // A replug comes through here again; without the flag each one would register another set of
    // faults for the same device.
    if (entry.accessApplied || entry.access == DemoScenario::Access::Ok) {
        return;
    }
    entry.accessApplied = true;
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    const HidSim::DeviceId id = entry.device->id();
    if (entry.access == DemoScenario::Access::Denied) {
        // Like a hidraw node without the udev rule's access: listed, but it does not open.
        const int interfaces = qMax(entry.device->spec(HidSim::Mode::Normal).interfaces.size(),
                                    entry.device->spec(HidSim::Mode::Update).interfaces.size());
        // Faults are registered per interface number and the two modes may differ in their count,
        // so the larger count is covered. With 2 interfaces in normal mode and 1 in update mode,
        // both 0 and 1 get the fault, and a mode change needs no further step.
        for (int i = 0; i < interfaces; ++i) {
            sim.addFault(id, i, {HidSim::Fault::OpenFails, 0, -1});
        }
    } else {
        // Opens, and takes no request on the interface that answers the version.
        sim.addFault(id, 0, {HidSim::Fault::WriteFails, 0, -1});
    }
}

// Written by hand: a command added to execute() has to be added to this text too.
QString DemoDevices::help()
{
    return QStringLiteral(
        "commands:\n"
        "  list                        the simulated devices\n"
        "  plug DEVICE                 plug a device in\n"
        "  unplug DEVICE               pull it out\n"
        "  mode DEVICE normal|update   re-enumerate it in that mode after its delay\n"
        "  help                        this text\n"
        "DEVICE is a device's name, or \"receiver\"/\"headset\" when there is one of that kind.");
}

QString DemoDevices::describe(const Entry& entry) const
{
    const HidSim::SimDevice& d = *entry.device;
    // Tests for null, not for empty: a null string stands for a device without a serial number.
    const QString serial = d.serialNumber().isNull() ? QStringLiteral("(no serial number)")
                                                     : d.serialNumber();
    const QString firmware = d.firmware().isValid()
        ? d.firmware().toString(QStringLiteral("M.m"), 10)
        : QStringLiteral("(none)");
    const QString access = entry.access == DemoScenario::Access::Denied
        ? QStringLiteral(", cannot be opened")
        : entry.access == DemoScenario::Access::NoAnswer ? QStringLiteral(", does not answer")
                                                         : QString();
    // A single arg() call fills all the places in one pass, so a "%1" inside a serial number stays
    // as it is; chained calls would substitute it. The access text brings its own comma, so
    // nothing trails when it is empty.
    return QStringLiteral("%1: %2 %3, firmware %4, %5 mode, %6%7")
        .arg(entry.name, DemoScenario::kindName(entry.kind), serial, firmware,
             d.mode() == HidSim::Mode::Normal ? QStringLiteral("normal") : QStringLiteral("update"),
             d.isPlugged() ? QStringLiteral("plugged in") : QStringLiteral("not plugged in"),
             access);
}

// The states carry no names: position is the only link to a device, and it follows the scenario's
// order.
QVector<DemoStateFile::DeviceState> DemoDevices::states() const
{
    QVector<DemoStateFile::DeviceState> states;
    for (const Entry& entry : m_entries) {
        const HidSim::SimDevice& d = *entry.device;
        states << DemoStateFile::DeviceState{d.firmware(), d.mode(), d.isPlugged()};
    }
    return states;
}

QStringList DemoDevices::describe() const
{
    QStringList lines;
    for (const Entry& entry : m_entries) {
        lines << describe(entry);
    }
    return lines;
}

// An exact, case-sensitive name wins over a kind. `why` is written only when null is returned, and
// the pointer stays valid as long as m_entries is not changed.
DemoDevices::Entry* DemoDevices::find(const QString& what, QString* why)
{
    for (Entry& entry : m_entries) {
        if (entry.name == what) {
            return &entry;
        }
    }
    Entry* found = nullptr;
    int matches = 0;
    for (Entry& entry : m_entries) {
        if (DemoScenario::kindName(entry.kind) == what) {
            found = &entry;
            ++matches;
        }
    }
    // Two receivers named "left" and "right" make "receiver" ambiguous, with matches at 2. With
    // the default names "receiver" and "receiver2" the same word has already matched by name
    // above.
    if (matches == 1) {
        return found;
    }
    *why = matches > 1 ? QStringLiteral("more than one %1: name it (see \"list\")").arg(what)
                       : QStringLiteral("no device \"%1\" (see \"list\")").arg(what.left(32));
    return nullptr;
}

QString DemoDevices::execute(const QString& line)
{
    // Runs of blanks collapse, so a blank line has no words and gets the help text.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return help();
    }
    const QString command = words[0].toLower();
    if (command == QLatin1String("help") || command == QLatin1String("?")) {
        return help();
    }
    if (command == QLatin1String("list")) {
        const QStringList lines = describe();
        return lines.isEmpty() ? QStringLiteral("no simulated devices")
                               : lines.join(QLatin1Char('\n'));
    }
    const bool plug = command == QLatin1String("plug");
    const bool unplug = command == QLatin1String("unplug");
    const bool mode = command == QLatin1String("mode");
    if (!plug && !unplug && !mode) {
        return QStringLiteral("unknown command \"%1\"; try \"help\"").arg(words[0].left(32));
    }
    if (words.size() != (mode ? 3 : 2)) {
        return mode ? QStringLiteral("usage: mode DEVICE normal|update")
                    : QStringLiteral("usage: %1 DEVICE").arg(command);
    }
    QString why;
    Entry* entry = find(words[1], &why);
    if (!entry) {
        return why;
    }
    HidSim::SimDevice& device = *entry->device;
    if (plug) {
        if (device.isPlugged()) {
            return QStringLiteral("%1 is already plugged in").arg(entry->name);
        }
        // Not device.plug() directly: a device that started unplugged receives its access faults
        // on this first plug.
        plugIn(*entry);
    } else if (unplug) {
        if (!device.isPlugged()) {
            return QStringLiteral("%1 is not plugged in").arg(entry->name);
        }
        device.unplug();
    } else {
        const QString target = words[2].toLower();
        // Checked before the switch, so that anything other than "normal" can be taken as "update"
        // below.
        if (target != QLatin1String("normal") && target != QLatin1String("update")) {
            return QStringLiteral("usage: mode DEVICE normal|update");
        }
        device.switchMode(target == QLatin1String("normal") ? HidSim::Mode::Normal
                                                            : HidSim::Mode::Update);
    }
    // Shows the device right after the command; a mode switch still waiting for its delay may not
    // be visible yet.
    return describe(*entry);
}
