#include "BenchmarkGoal.h"
#include "SimulatedBus.h"

#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

using HidSim::Event;
using UIMediator::UIFirmwareUpdateMediator;
using DeviceType = UIFirmwareUpdateMediator::DeviceType;

namespace {

constexpr int kUnrelatedInterfaces = 30;
// USB full speed: one interrupt report per millisecond each way.
constexpr int kLinkIntervalUs = 1000;
constexpr int kPolls = 200;

// What a device page asks every 200 ms.
void poll(UIFirmwareUpdateMediator& mediator, DeviceType type)
{
    mediator.count(type);
    mediator.isDFU(type, true);
    mediator.getVersionString(type, true);
    mediator.getAvailableVersionString(type);
    mediator.canUpdate(type, true);
}

} // namespace

// Prints the cost of one poll of the interface with both devices and a realistic number of other
// HID interfaces present. The time is a figure to watch; the goal is that a poll answered from
// the watched list never enumerates or opens a device (the GUI thread never calls into hidapi).
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SimulatedBus bus;
    bus.setLinkTiming(HidSim::LinkTiming{kLinkIntervalUs, kLinkIntervalUs});
    bus.plugUnrelated(kUnrelatedInterfaces / 2);
    if (!bus.plug({QStringLiteral("R1.40"), QStringLiteral("H1.40")})) {
        std::fprintf(stderr, "could not plug the devices\n");
        return 1;
    }
    bus.plugUnrelated(kUnrelatedInterfaces - kUnrelatedInterfaces / 2);
    UIFirmwareUpdateMediator mediator(bus.context, bus.scanner);
    BenchmarkGoal goal;

    // First as a scanner without its watch answers (an enumeration and a version exchange per
    // poll), then as the program's does: from the watched list and the versions read beforehand.
    for (const bool watching : {false, true})
        for (const DeviceType type : {DeviceType::TessolinReceiver, DeviceType::TessolinHeadset}) {
            if (watching && !bus.scanner->isWatching()) {
                bus.scanner->startWatching();
                QElapsedTimer ready;
                ready.start();
                while (mediator.getVersionString(type).isEmpty() && ready.elapsed() < 10000)
                    QThread::msleep(1);
            }
            poll(mediator, type); // warm-up
            SimulatedBus::sim().clearEvents();
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < kPolls; ++i) {
                poll(mediator, type);
            }
            const double ms = double(clock.nsecsElapsed()) / 1e6 / kPolls;
            const double enumerations = double(SimulatedBus::sim().count(Event::Enumerate))
                / kPolls;
            const double opens = double(SimulatedBus::sim().count(Event::Open)) / kPolls;
            std::printf("%s poll, %s, %d unrelated interfaces, 1 ms USB link: %.3f ms, %.2f "
                        "enumerations, %.2f opens\n",
                        type == DeviceType::TessolinReceiver ? "receiver" : "headset",
                        watching ? "watched list" : "no watch", kUnrelatedInterfaces, ms,
                        enumerations, opens);
            if (watching) {
                const QString device = type == DeviceType::TessolinReceiver
                    ? QStringLiteral("receiver")
                    : QStringLiteral("headset");
                goal.check(QStringLiteral("%1 poll from the watched list: enumerations per poll")
                               .arg(device),
                           enumerations, BenchmarkGoal::Bound::AtMost, 0, 0);
                goal.check(
                    QStringLiteral("%1 poll from the watched list: opens per poll").arg(device),
                    opens, BenchmarkGoal::Bound::AtMost, 0, 0);
            }
        }
    return goal.exitCode();
}
