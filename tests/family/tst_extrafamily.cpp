// In the build whose known-device table holds the third family of ExtraFamily.h (a speaker that
// speaks the headset's report protocol): nothing but that header names it, yet the mediator lists
// it, offers its built-in image, and `list --json` of the demonstration program shows it.
#include "../cli/CommandProcess.h"
#include "hidsim/SimHeadset.h"
#include "io/KnownDevices.h"
#include "tests/support/SimulatedHost.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

using UIMediator::UIFirmwareUpdateMediator;
using DeviceType = UIFirmwareUpdateMediator::DeviceType;

namespace {

// Finds the family by name at run time, so the tests do not depend on its position in the table.
// Check the pointer before using it: it is null when the table has no such row.
const DeviceFamily* speaker()
{
    return familyNamed(QStringLiteral("speaker"));
}

// The demonstration program over the speaker and a receiver of speaker.json.
CommandProcess::Result runDemo(const QStringList& arguments)
{
    // Each call makes its own fixture and writes the scenario again, so the update test does not
    // rely on what the list test left, or the reverse.
    CommandProcess fixture;
    QFile scenario(QStringLiteral(PELLORA_FAMILY_SCENARIO));
    if (!scenario.open(QIODevice::ReadOnly)) {
        return CommandProcess::Result();
    }
    fixture.writeState(scenario.readAll());
    return fixture.run(arguments);
}

} // namespace

// The tests work outwards from the table: first the row itself, then the mediator over a simulated
// device in this process, then the demonstration program run as a command.
class TestExtraFamily : public QObject {
    Q_OBJECT

private slots:
    void tableHasIt();
    void mediatorLists();
    void demoListsIt();
    void demoUpdatesIt();
};

void TestExtraFamily::tableHasIt()
{
    QVERIFY(speaker());
    // The division needs the real array, not a pointer to it. The expected 3 is two product
    // families plus the speaker, so it must change when the product gains a family.
    QCOMPARE(int(sizeof(kDeviceFamilies) / sizeof(kDeviceFamilies[0])), 3);
    // Compares addresses: the update-mode identity must lead back to the very same table entry,
    // not to an equal copy.
    QCOMPARE(familyOf(updateModeId(*speaker())), speaker());
    // The two families of the product are as they were.
    QCOMPARE(familyNamed(QStringLiteral("receiver"))->id, FamilyId::Receiver);
    QCOMPARE(familyNamed(QStringLiteral("headset"))->id, FamilyId::Headset);
}

void TestExtraFamily::mediatorLists()
{
    QVERIFY(speaker());
    // Older than the 1.41.0 image named in the family's row, which is what makes an update
    // available below.
    const Version firmware(Version::makeNumber(1, 40, 0), 0);
    SimulatedHost host;
    // The headset simulator can stand in for the speaker because the speaker's row selects the
    // headset report dialect; the last argument gives it the speaker's family.
    host.add(std::make_unique<HidSim::SimHeadset>(QStringLiteral("SP-1"), firmware,
                                                  HidSim::Mode::Normal, speaker()->id));
    UIFirmwareUpdateMediator mediator(host.context, host.scanner);
    // The cast relies on DeviceType and FamilyId sharing their numbers; the speaker's is 3.
    const auto type = static_cast<DeviceType>(speaker()->id);

    QCOMPARE(mediator.count(type), 1);
    // Speaking the headset's protocol must not get the speaker counted as a headset.
    QCOMPARE(mediator.count(DeviceType::TessolinHeadset, true), 0);
    const QVariantList devices = mediator.getDevices(type, true);
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices.first().toMap().value(QStringLiteral("serial")).toString(),
             QStringLiteral("SP-1"));
    QCOMPARE(devices.first().toMap().value(QStringLiteral("version")).toString(),
             QStringLiteral("1.40"));
    // Its built-in image, in the folder of its update-mode identity, is offered.
    QVERIFY(QFile::exists(mediator.availableImagePath(type)));
    // The folder follows the update-mode identity, product 0x0A95, and not the 0x0A94 of normal
    // use.
    QVERIFY(mediator.availableImagePath(type).contains(updateModeId(*speaker()).toString()));
    // A zero last part is left out of the text: 1.41.0 reads 1.41, and 1.40.0 reads 1.40.
    QCOMPARE(mediator.getAvailableVersionString(type), QStringLiteral("1.41"));
    QCOMPARE(mediator.getVersionString(type), QStringLiteral("1.40"));
    QVERIFY(mediator.canUpdate(type));
}

void TestExtraFamily::demoListsIt()
{
    const CommandProcess::Result r = runDemo({QStringLiteral("list"), QStringLiteral("--json")});
    QVERIFY2(!r.crashed && r.exitCode == 0, r.err.constData());
    QStringList devices;
    for (const QJsonValue& v : r.last().value(QStringLiteral("devices")).toArray()) {
        const QJsonObject o = v.toObject();
        // Folds each device into one line, so a failed comparison shows the whole entry. A missing
        // text field becomes an empty string, which still breaks the match.
        devices << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(o.value(QStringLiteral("kind")).toString(),
                            o.value(QStringLiteral("serial")).toString(),
                            o.value(QStringLiteral("firmware")).toString(),
                            o.value(QStringLiteral("available")).toString(),
                            o.value(QStringLiteral("updateOffered")).toBool()
                                ? QStringLiteral("offered")
                                : QStringLiteral("-"));
    }
    // The order counts too: speaker first, then receiver. The receiver already has 1.41, the
    // available version, so nothing is offered for it.
    QCOMPARE(devices,
             QStringList({QStringLiteral("speaker SP-0001 1.40 1.41 offered"),
                          QStringLiteral("receiver RX-0001 1.41 1.41 -")}));
}

void TestExtraFamily::demoUpdatesIt()
{
    const CommandProcess::Result r = runDemo({QStringLiteral("update"), QStringLiteral("speaker"),
                                              QStringLiteral("--yes"), QStringLiteral("--json")});
    // On failure, the program's error output becomes the test message.
    QVERIFY2(!r.crashed && r.exitCode == 0, r.err.constData());
    QCOMPARE(r.last().value(QStringLiteral("result")).toString(), QStringLiteral("updated"));
    QCOMPARE(r.last().value(QStringLiteral("version")).toString(), QStringLiteral("1.41"));
}

// Runs without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TestExtraFamily)
#include "tst_extrafamily.moc"
