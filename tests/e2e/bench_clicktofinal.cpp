// End to end in the window: from the click on UPDATE to the final page, for the receiver with the
// built-in image over the modelled link, next to the parts of it that the devices take: the
// transfer itself (from the Updating status to the Rebooting status) and the simulated delays of
// the two mode switches. Prints what the program adds on top (goal: at most 1 s) and fails when it
// is more (one run: no noise is measured to allow for), or when the update does not succeed.

#include "BenchmarkGoal.h"
#include "WindowApp.h"
#include "WindowRig.h"

#include "app/Application.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimReceiver.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

namespace {

using Mediator = UIMediator::UIFirmwareUpdateMediator;
constexpr int kPageTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 300000;
// As in the demonstration program.
constexpr int kModeSwitchDelayMs = 1000;

} // namespace

int main(int argc, char** argv)
{
    WindowApp run(argc, argv);
    if (!run.isValid())
        return 1;
    auto* mediator = qobject_cast<Mediator*>(run.app().firmwareUpdateMediator());

    HidSim::SimReceiver receiver(QStringLiteral("RX-0001"),
                                 Version(Version::makeNumber(1, 40, 0), 0));
    receiver.setModeSwitchDelayMs(kModeSwitchDelayMs);
    receiver.plug();

    WindowRig window(run.app());
    if (!window.open()
        || !window.openPage("receiverButton", QStringLiteral("receiverPage"), kPageTimeoutMs))
        return 1;

    QElapsedTimer clock;
    qint64 updatingNs = -1;
    qint64 rebootingNs = -1;
    QObject::connect(mediator, &Mediator::updateStatusChanged, [&](Mediator::Status status) {
        if (status == Mediator::Status::Updating)
            updatingNs = clock.nsecsElapsed();
        if (status == Mediator::Status::Rebooting)
            rebootingNs = clock.nsecsElapsed();
    });
    clock.start();
    if (!window.clickWhenReady("updateButton", kPageTimeoutMs)) {
        std::fprintf(stderr, "no UPDATE button\n");
        return 1;
    }
    const bool ended = QTest::qWaitFor(
        [&] {
            return clock.elapsed() > 500 && window.pageName() != QLatin1String("progressPage")
                && window.pageName() != QLatin1String("receiverPage");
        },
        kRunTimeoutMs);
    const double totalS = double(clock.nsecsElapsed()) / 1e9;
    if (!ended || window.pageName() != QLatin1String("finalPage") || updatingNs < 0
        || rebootingNs < 0) {
        std::fprintf(stderr, "the update did not succeed (page %s)\n",
                     qPrintable(window.pageName()));
        return 1;
    }
    const double transferS = double(rebootingNs - updatingNs) / 1e9;
    const double switchesS = (kModeSwitchDelayMs + HidSim::SimDevice::kRebootDelayMs
                              + HidSim::SimDfuTarget::kRebootDelayMs)
        / 1000.0;
    std::printf(
        "click to final page %.2f s: transfer %.2f s + mode switches %.2f s + the program's "
        "own %.2f s (goal: at most 1 s)\n",
        totalS, transferS, switchesS, totalS - transferS - switchesS);
    // One run of the whole update: its noise is not measured, so a miss is a miss.
    BenchmarkGoal goal;
    goal.check(QStringLiteral("the program's own share of click to final page, s"),
               totalS - transferS - switchesS, BenchmarkGoal::Bound::AtMost, 1.0, 0.0);
    return goal.exitCode();
}
