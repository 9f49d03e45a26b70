/*
 * Checks what the application sets up around device I/O: the meta-type names and the lifetime of
 * the HID context. The second test builds and destroys a real Application and reads the
 * simulator's event log.
 */
#include "app/Application.h"
#include "app/Registration.h"
#include "hidsim/HidSim.h"
#include "io/IIoDevice.h"
#include "io/IoDeviceInfo.h"

#include <QtTest>

#include <memory>

using HidSim::Event;
using HidSim::Simulator;

// Application is a QGuiApplication, so the test drives its own main instead of QTest's macros.
class TestIoWiring : public QObject {
    Q_OBJECT

private slots:
    void registration();
    void contextLivesWithApplication();
};

void TestIoWiring::registration()
{
    registerTypes();
    const int shared = QMetaType::type("IIoDevice::Shared");
    const int info = QMetaType::type("IoDeviceInfo");
    QVERIFY(shared != QMetaType::UnknownType);
    QVERIFY(info != QMetaType::UnknownType);
    // The short names must lead to the same ids as the namespaced types, because queued
    // connections look argument types up by name.
    QCOMPARE(shared, qMetaTypeId<Io::IIoDevice::Shared>());
    QCOMPARE(info, qMetaTypeId<Io::IoDeviceInfo>());
}

void TestIoWiring::contextLivesWithApplication()
{
    Simulator& sim = Simulator::instance();
    sim.reset();
    int argc = 1;
    // Qt keeps references to argc and argv, so these locals are declared outside the application's
    // scope and outlive it.
    char name[] = "tst_iowiring";
    char* argv[] = {name, nullptr};
    {
        Application app(argc, argv);
        QCOMPARE(sim.count(Event::Init), 1);
        QCOMPARE(sim.count(Event::Exit), 0);
    }
    QCOMPARE(sim.count(Event::Exit), 1);
    // Nothing reached hidapi after it was shut down.
    QCOMPARE(sim.events().last().type, Event::Exit);
}

int main(int, char**)
{
    TestIoWiring test;
    return QTest::qExec(&test);
}

#include "tst_iowiring.moc"
